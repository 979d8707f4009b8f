/*
 * Turns a model path, or the log of a failed import, into a short reason for the user.
 * modelFileProblem stops at the first obstacle, so the order of its checks decides which one is
 * named.
 */
#include "content/ModelFileCheck.h"

#include <filesystem>
#include <sstream>

#include <assimp/Importer.hpp>

const char* const noTrianglesReason = "no triangles";

std::string modelFileProblem(const std::string& path)
{
    std::error_code failure;
    // The error_code overload does not throw; a path that cannot be found yields a status that
    // exists() rejects.
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    if (!std::filesystem::exists(status))
        return "no such file";
    if (std::filesystem::is_directory(status))
        return "a folder, not a model file";
    // The extension keeps its dot, and a file named just ".obj" has none.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty())
        return "no extension to choose a reader by";
    // Assimp picks its reader by the extension, case-blind.
    if (!Assimp::Importer().IsExtensionSupported(extension))
        return "no reader for " + extension + " files";
    return {};
}

std::string modelRefusal(const std::string& path, const std::string& reason)
{
    return path + ": " + reason;
}

std::string importFailureReason(const std::string& importLog, const std::string& path)
{
    const std::string prefix = "ERROR::ASSIMP:: ";
    std::istringstream lines(importLog);
    std::string line;
    std::string reason;
    while (std::getline(lines, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            reason = line.substr(prefix.size());
    // For path a.obj, "bad header on a.obj" becomes "bad header". The size test also keeps the
    // subtraction from wrapping on a short reason.
    const std::string namingTheFile = " on " + path;
    if (reason.size() > namingTheFile.size()
        && reason.compare(reason.size() - namingTheFile.size(), namingTheFile.size(), namingTheFile) == 0)
        reason.resize(reason.size() - namingTheFile.size());
    return reason.empty() ? "the import failed" : reason;
}
