#pragma once
// What can be known of a user's model file before any window opens: that it
// exists and that one of Assimp's readers takes its extension. Whether it
// holds triangles is known only after the import.

#include <string>

// Empty when the file may be imported; else the reason, e.g. "no such file"
// or "no reader for .xyz files".
std::string modelFileProblem(const std::string& path);

// The line that refuses a model: "PATH: REASON".
std::string modelRefusal(const std::string& path, const std::string& reason);

// The reason given when an imported model has no triangle to draw.
extern const char* const noTrianglesReason;  // "no triangles"

// Why an import failed, from its log (the last "ERROR::ASSIMP:: " line,
// without a closing " on PATH"): "the importer crashed (signal 11)", or the
// reader's own words. "the import failed" when the log gives no reason.
std::string importFailureReason(const std::string& importLog, const std::string& path);
