#pragma once
// The texture and tonal art map look-ups of an import in the helper process:
// recorded there, where no real catalogue exists, and made again in order on
// the real one, so images are read and lines printed as an import in place
// would.

#include <cstdint>
#include <string>
#include <vector>

#include "content/ModelImport.h"

enum class LookupKind : std::uint8_t { texture, tonalArtMap };

struct Lookup {
    LookupKind kind;
    std::string path;
};

// Answers look-ups like a model's catalogue (each new path gets the next
// index) and remembers them.
class LookupRecorder final : public MaterialTextureCatalogue {
public:
    int textureIndex(const std::string& path) override;
    int tonalArtMapIndex(const std::string& diffusePath) override;

    std::vector<Lookup> lookups;

private:
    int record(LookupKind kind, const std::string& path, std::vector<std::string>& known);

    std::vector<std::string> texturePaths;
    std::vector<std::string> tonalArtMapNames;
};

// Makes the recorded look-ups again, in order, on a real catalogue.
void replayLookups(const std::vector<Lookup>& lookups, MaterialTextureCatalogue& textures);
