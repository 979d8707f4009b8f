#include "support/SquareObject.h"

SquareObject::SquareObject(const glm::mat4& transform, std::vector<std::string>* log)
    : transform(transform), log(log)
{
    const float corners[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

SquareObject::~SquareObject()
{
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
}

void SquareObject::drawDepth(Shader& shader, const FrustumPlanes&, const glm::mat4&)
{
    if (log)
        log->push_back("depth:" + std::to_string(shader.programId));
    drawSquare(shader);
}

void SquareObject::drawGeometry(Shader& shader)
{
    if (log)
        log->push_back("geometry:" + std::to_string(shader.programId));
    drawSquare(shader);
}

void SquareObject::drawSquare(Shader& shader)
{
    shader.use();
    shader.setMat4("model", transform);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
}
