#pragma once
// Where a program named without a folder is found: the first executable
// file of that name in the folders on PATH, as a shell would run it.

#include <optional>
#include <string>

// The full path of an executable found on PATH, if any.
std::optional<std::string> findOnPath(const std::string& program);
