#pragma once
// What a linked program reads from a member of one of its uniform blocks:
// the bytes of the buffer bound at the block's binding point, at the offset
// the driver gives the member. Reads back real GL state, so it checks the
// program's binding, the bound buffer and the layout together.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gl/Gl.h"

// Offset and block of an active block member ("spotLights[0].cutOff");
// nothing when the program has no active member of that name.
struct BlockMemberPlace {
    GLuint blockIndex = 0;
    GLint offset = 0;
};
std::optional<BlockMemberPlace> blockMemberPlace(GLuint program, const std::string& member);

// The block the member belongs to, as named in the GLSL ("Lights").
std::string blockNameOf(GLuint program, GLuint blockIndex);

// size bytes of the member as the program would read them now; empty when
// the member is not active or no buffer is bound for its block.
std::vector<unsigned char> blockMemberBytes(GLuint program, const std::string& member, std::size_t size);

// Sentinels (NaN, -99) when the member cannot be read, so a check fails.
float blockFloat(GLuint program, const std::string& member);
int blockInt(GLuint program, const std::string& member);
glm::vec3 blockVec3(GLuint program, const std::string& member);
glm::mat4 blockMat4(GLuint program, const std::string& member);

// Overwrites a member in the buffer bound for its block, as if the frame
// had written it; false when it cannot.
bool overwriteBlockMember(GLuint program, const std::string& member, const void* bytes, std::size_t size);
