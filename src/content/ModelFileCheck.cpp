#include "content/ModelFileCheck.h"

#include <filesystem>

#include <assimp/Importer.hpp>

const char* const noTrianglesReason = "no triangles";

std::string modelFileProblem(const std::string& path)
{
    std::error_code failure;
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    if (!std::filesystem::exists(status))
        return "no such file";
    if (std::filesystem::is_directory(status))
        return "a folder, not a model file";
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
