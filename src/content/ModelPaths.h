#pragma once
// Where a model finds its files: its own folder and, for each diffuse
// texture, the folder of the tonal art map that belongs to it.

#include <string>

// The model file's path up to, not including, its last '/'; the whole path
// when it has none.
std::string modelDirectory(const std::string& modelPath);

// directory/stem/TAM/ with the trailing separator, where stem is the diffuse
// key up to its first '.' (every separator inside the key is kept).
std::string tonalArtMapFolder(const std::string& directory, const std::string& diffuseKey);
