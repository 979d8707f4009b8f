#include "content/ModelPaths.h"

namespace {
// The folder of a tonal art map was laid out with backslashes on the system
// that made the data; here the same folder structure is reached with '/'.
const std::string folderSeparator = "/";
const std::string tonalArtMapSubfolder = "TAM";
}

std::string modelDirectory(const std::string& modelPath)
{
    const std::size_t lastSlash = modelPath.find_last_of('/');
    if (lastSlash == std::string::npos)
        return modelPath;
    return modelPath.substr(0, lastSlash);
}

std::string tonalArtMapFolder(const std::string& directory, const std::string& diffuseKey)
{
    const std::string stem = diffuseKey.substr(0, diffuseKey.find('.'));
    return directory + folderSeparator + stem + folderSeparator + tonalArtMapSubfolder + folderSeparator;
}
