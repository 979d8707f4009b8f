#pragma once
// A uniform outside the blocks, of C++ type T, as the code that sets it in a
// frame holds it: named once (Shader::uniform), when its owner is made, and
// found in the program at each link, F5's rebuild included, so a set costs
// no string and no search. A handle is for the program that gave it (the
// fixed ones, FixedUniforms.h, for every program); a default one sets
// nothing.

template <typename T>
struct Uniform {
    int index = -1;  // among the names its program was given
};
