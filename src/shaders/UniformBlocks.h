#pragma once
// The declarations every program that needs them shares with the C++ side,
// written once in the GLSL files they come from: the uniform blocks, each
// with its binding point ("uniform_blocks.txt": the frame's camera and the
// scene's lights; "drawing_block.txt": the drawing's look), and the texture
// units the samplers read ("texture_units.txt"). Those files are lists of
// macros; GLSL spells them as declarations ("shader_interface.txt"), this
// header as structs laid out as std140 lays the blocks out, and constants.
// Each field's offset is checked here against std140's rules and, against
// the driver's own layout, by the tests.

#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "shaders/Placeholder.h"

namespace std140 {

// The GLSL types the blocks use, as C++ holds them.
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using mat4 = glm::mat4;
// GLSL's bool in a block is 32 bits.
using bool32 = std::int32_t;

// Where std140 places a member of type T: at a multiple of this. Types the
// blocks do not use have none, so a new one is a compile error until it is
// added here (glm::mat3, for one, is not laid out as std140's).
template <typename T>
struct Alignment;
template <> struct Alignment<float> { static constexpr std::size_t value = 4; };
template <> struct Alignment<int> { static constexpr std::size_t value = 4; };
template <> struct Alignment<vec3> { static constexpr std::size_t value = 16; };
template <> struct Alignment<vec4> { static constexpr std::size_t value = 16; };
template <> struct Alignment<mat4> { static constexpr std::size_t value = 16; };

} // namespace std140

// The shared files name the light counts as GLSL does.
#define SPOT_LIGHT_COUNT static_cast<int>(spotLightCount)
#define POINT_LIGHT_COUNT static_cast<int>(pointLightCount)

// The blocks as structs. Every field starts value-initialised (glm's types
// as GLM_FORCE_CTOR_INIT makes them), padding included, so the bytes a
// buffer compares before sending are all defined.
#define OMBRAL_STRUCT_BEGIN(NAME) struct NAME {
#define OMBRAL_STRUCT_END(NAME) };
#define OMBRAL_BLOCK_BEGIN(NAME, BINDING) struct NAME { static constexpr unsigned binding = BINDING;
#define OMBRAL_BLOCK_END(NAME) };
#define OMBRAL_FIELD(TYPE, NAME) TYPE NAME{};
#define OMBRAL_ARRAY(TYPE, NAME, COUNT) TYPE NAME[COUNT]{};
#define OMBRAL_PADDING(NAME, FLOATS) float NAME[FLOATS]{};
namespace std140 {
#include "glsl/uniform_blocks.txt"
#include "glsl/drawing_block.txt"
} // namespace std140
#undef OMBRAL_STRUCT_BEGIN
#undef OMBRAL_STRUCT_END
#undef OMBRAL_BLOCK_BEGIN
#undef OMBRAL_BLOCK_END
#undef OMBRAL_FIELD
#undef OMBRAL_ARRAY
#undef OMBRAL_PADDING

// The same lists again, checking each struct against std140: a member
// starts where std140 puts it (C++ aligns no type more strictly, so a start
// at std140's multiple is std140's own start), an array's elements are 16
// bytes apart as std140 spaces them, and a struct is a whole number of
// 16-byte rows (its padding written out).
namespace std140 {
template <> struct Alignment<SpotLight> { static constexpr std::size_t value = 16; };
template <> struct Alignment<PointLight> { static constexpr std::size_t value = 16; };
template <> struct Alignment<SpotLightVolume> { static constexpr std::size_t value = 16; };
} // namespace std140
#define OMBRAL_STRUCT_BEGIN(NAME) namespace NAME##Check { using Checked = NAME;
#define OMBRAL_STRUCT_END(NAME) static_assert(sizeof(Checked) % 16 == 0, "std140 rounds " #NAME " up to 16 bytes: pad it"); }
#define OMBRAL_BLOCK_BEGIN(NAME, BINDING) OMBRAL_STRUCT_BEGIN(NAME)
#define OMBRAL_BLOCK_END(NAME) OMBRAL_STRUCT_END(NAME)
#define OMBRAL_FIELD(TYPE, NAME)                                                                   \
    static_assert(offsetof(Checked, NAME) % Alignment<TYPE>::value == 0,                           \
                  "std140 starts " #NAME " at the next multiple of its alignment: pad before it");
#define OMBRAL_ARRAY(TYPE, NAME, COUNT)                                                            \
    OMBRAL_FIELD(TYPE, NAME)                                                                       \
    static_assert(sizeof(TYPE) % 16 == 0, "std140 spaces the elements of " #NAME " 16 bytes apart");
#define OMBRAL_PADDING(NAME, FLOATS)
namespace std140 {
#include "glsl/uniform_blocks.txt"
#include "glsl/drawing_block.txt"
} // namespace std140
#undef OMBRAL_STRUCT_BEGIN
#undef OMBRAL_STRUCT_END
#undef OMBRAL_BLOCK_BEGIN
#undef OMBRAL_BLOCK_END
#undef OMBRAL_FIELD
#undef OMBRAL_ARRAY
#undef OMBRAL_PADDING

// The texture units, as constants of the same names.
#define OMBRAL_UNIT(NAME, UNIT) constexpr int NAME = UNIT;
namespace textureUnit {
#include "glsl/texture_units.txt"
} // namespace textureUnit
#undef OMBRAL_UNIT

#undef SPOT_LIGHT_COUNT
#undef POINT_LIGHT_COUNT

// The names the rest of the program knows the blocks by.
using CameraBlock = std140::Camera;
using LightsBlock = std140::Lights;
using DrawingBlock = std140::Drawing;
using SpotLightStd140 = std140::SpotLight;
using PointLightStd140 = std140::PointLight;
using SpotLightVolumeStd140 = std140::SpotLightVolume;
using Std140Bool = std140::bool32;
