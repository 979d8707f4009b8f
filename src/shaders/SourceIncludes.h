#pragma once
// Shared GLSL declarations (the uniform blocks) live in files of their own;
// a line `#include "NAME"` in a shader file is replaced by that file's text
// before compiling, since core GLSL has no include of its own.

#include <functional>
#include <optional>
#include <string>

// Gives a file's text by bare name, or nothing when it cannot be read.
using SourceReader = std::function<std::optional<std::string>(const std::string& name)>;

// Replaces every include line of text (and of the texts it includes, up to
// a few levels deep) by the named file's text. Returns the first name that
// could not be read, or nothing when all were; an unreadable include line
// is left as it is, so the compiler reports it too.
std::optional<std::string> expandIncludes(std::string& text, const SourceReader& read);
