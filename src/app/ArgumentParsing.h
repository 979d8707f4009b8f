#pragma once
// The command line read with CLI11 the way both programs (the demo and the
// capture tool) read it, and its refusals in our words.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// Parses the arguments into app's options. Returns the line a refused
// argument gives ("--size needs a value" for a missing value), empty when
// they parse. A help request (CLI::CallForHelp) is left to the caller.
std::string parseArguments(CLI::App& app, const std::vector<std::string>& arguments);
