/*
 * Draws one placed square into either kind of shadow pass through a shared helper, first noting
 * the pass and program in the log if there is one. Entries such as "depth:3" keep the order of the
 * calls.
 */
#include "support/SquareObject.h"

#include "gl/FullScreenQuad.h"

// The log is borrowed and may be null; it must outlive the draws.
SquareObject::SquareObject(const glm::mat4& transform, std::vector<std::string>* log)
    : transform(transform), log(log)
{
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
    // The full-screen quad is the same square: side 2 in XY, facing +Z.
    FullScreenQuad().draw();
}
