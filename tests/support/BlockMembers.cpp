/*
 * Finds where a uniform block member lives in GPU memory, then copies bytes out of that place or
 * into it. A member name gives a block index and an offset, the block index leads through its
 * binding point to a buffer and the start of the bound range, and start plus offset is the byte
 * position. The typed readers share one template that swaps a failed read for a sentinel.
 */
#include "support/BlockMembers.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int missingInt = -99;

// The buffer and start of the range bound at the block's binding point.
bool boundRange(GLuint program, GLuint blockIndex, GLuint& buffer, GLint64& start)
{
    GLint binding = -1;
    glGetActiveUniformBlockiv(program, blockIndex, GL_UNIFORM_BLOCK_BINDING, &binding);
    // A failed query leaves the -1 in place, for instance when the program has no block at this
    // index.
    if (binding < 0)
        return false;
    GLint name = 0;
    glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, static_cast<GLuint>(binding), &name);
    start = 0;
    glGetInteger64i_v(GL_UNIFORM_BUFFER_START, static_cast<GLuint>(binding), &start);
    buffer = static_cast<GLuint>(name);
    return buffer != 0;
}

// T must be trivially copyable, since the value is filled by memcpy. The size check catches the
// empty vector that a failed read returns.
template <typename T>
T readAs(GLuint program, const std::string& member, T missing)
{
    const std::vector<unsigned char> bytes = blockMemberBytes(program, member, sizeof(T));
    if (bytes.size() != sizeof(T))
        return missing;
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

} // namespace

std::optional<BlockMemberPlace> blockMemberPlace(GLuint program, const std::string& member)
{
    const char* name = member.c_str();
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(program, 1, &name, &index);
    if (index == GL_INVALID_INDEX)
        return std::nullopt;
    GLint block = -1;
    GLint offset = -1;
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    // A uniform outside any block reports -1 here, so a plain uniform is turned away even though
    // its name was found.
    if (block < 0 || offset < 0)
        return std::nullopt;
    return BlockMemberPlace{static_cast<GLuint>(block), offset};
}

std::string blockNameOf(GLuint program, GLuint blockIndex)
{
    GLint length = 0;
    glGetActiveUniformBlockiv(program, blockIndex, GL_UNIFORM_BLOCK_NAME_LENGTH, &length);
    // The reported length counts the terminating null: "Lights" asks for 7 characters, and the
    // resize to the written count keeps 6. One character is kept at least, so there is a buffer to
    // write to.
    std::string name(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    GLsizei written = 0;
    glGetActiveUniformBlockName(program, blockIndex, static_cast<GLsizei>(name.size()), &written, name.data());
    name.resize(static_cast<std::size_t>(written));
    return name;
}

std::vector<unsigned char> blockMemberBytes(GLuint program, const std::string& member, std::size_t size)
{
    const std::optional<BlockMemberPlace> place = blockMemberPlace(program, member);
    GLuint buffer = 0;
    GLint64 start = 0;
    if (!place || !boundRange(program, place->blockIndex, buffer, start))
        return {};
    std::vector<unsigned char> bytes(size);
    // Through the copy-read binding: no direct state access on a 4.4 driver,
    // and the uniform-buffer binding is left as the frame set it.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer);
    // With a range that starts at 256 and a member at offset 16, reading begins at byte 272.
    glGetBufferSubData(GL_COPY_READ_BUFFER, static_cast<GLintptr>(start + place->offset),
                       static_cast<GLsizeiptr>(size), bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

bool overwriteBlockMember(GLuint program, const std::string& member, const void* bytes, std::size_t size)
{
    const std::optional<BlockMemberPlace> place = blockMemberPlace(program, member);
    GLuint buffer = 0;
    GLint64 start = 0;
    if (!place || !boundRange(program, place->blockIndex, buffer, start))
        return false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
    // This changes the buffer itself, so other programs reading the range see the new value too,
    // until these bytes are written again.
    glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(start + place->offset),
                    static_cast<GLsizeiptr>(size), bytes);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return true;
}

float blockFloat(GLuint program, const std::string& member)
{
    return readAs<float>(program, member, NAN);
}

int blockInt(GLuint program, const std::string& member)
{
    return readAs<int>(program, member, missingInt);
}

glm::vec3 blockVec3(GLuint program, const std::string& member)
{
    return readAs<glm::vec3>(program, member, glm::vec3(NAN));
}

// A std140 mat4 is four vec4 columns, 16 bytes apart: as glm keeps it.
glm::mat4 blockMat4(GLuint program, const std::string& member)
{
    return readAs<glm::mat4>(program, member, glm::mat4(NAN));
}
