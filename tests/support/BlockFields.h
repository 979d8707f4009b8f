#pragma once
// The fields of the shared uniform blocks as their one definition lists
// them (the GLSL files src/shaders/UniformBlocks.h makes structs of), walked
// from the same lists: each field's name, its offset in the C++ struct, its
// element count and the GLSL type it is declared with. Tests hold them
// against the driver's own layout of the blocks.

#include <cstddef>
#include <type_traits>

#include "shaders/UniformBlocks.h"

// Fields<S>::each(visit) calls visit(name, offset, count, glslType, tag) for
// each field of S in order: count is the array's length, 0 for a field that
// is not an array; tag is a null pointer of the field's (element) type.
// Padding written only for C++ is left out.
template <typename S>
struct Fields {
    static constexpr bool listed = false;
};

#define OMBRAL_STRUCT_BEGIN(NAME)                                                                  \
    template <>                                                                                    \
    struct Fields<std140::NAME> {                                                                  \
        static constexpr bool listed = true;                                                       \
        template <typename Visit>                                                                  \
        static void each(Visit&& visit)                                                            \
        {                                                                                          \
            using S = std140::NAME;
#define OMBRAL_STRUCT_END(NAME)                                                                    \
    }                                                                                              \
    }                                                                                              \
    ;
#define OMBRAL_BLOCK_BEGIN(NAME, BINDING) OMBRAL_STRUCT_BEGIN(NAME)
#define OMBRAL_BLOCK_END(NAME) OMBRAL_STRUCT_END(NAME)
#define OMBRAL_FIELD(TYPE, NAME)                                                                   \
    visit(#NAME, offsetof(S, NAME), 0, #TYPE, static_cast<decltype(S::NAME)*>(nullptr));
#define OMBRAL_ARRAY(TYPE, NAME, COUNT)                                                            \
    visit(#NAME, offsetof(S, NAME), COUNT, #TYPE,                                                  \
          static_cast<std::remove_extent_t<decltype(S::NAME)>*>(nullptr));
#define OMBRAL_PADDING(NAME, FLOATS)
#define SPOT_LIGHT_COUNT static_cast<int>(spotLightCount)
#define POINT_LIGHT_COUNT static_cast<int>(pointLightCount)
#include "glsl/uniform_blocks.txt"
#include "glsl/drawing_block.txt"
#undef OMBRAL_STRUCT_BEGIN
#undef OMBRAL_STRUCT_END
#undef OMBRAL_BLOCK_BEGIN
#undef OMBRAL_BLOCK_END
#undef OMBRAL_FIELD
#undef OMBRAL_ARRAY
#undef OMBRAL_PADDING
#undef SPOT_LIGHT_COUNT
#undef POINT_LIGHT_COUNT
