/*
 * Answers look-ups from plain path lists while logging each request, and later repeats such a log
 * against another catalogue, ignoring the indices that one returns.
 */
#include "content/ImportLookups.h"

int LookupRecorder::textureIndex(const std::string& path)
{
    return record(LookupKind::texture, path, texturePaths);
}

int LookupRecorder::tonalArtMapIndex(const std::string& diffusePath)
{
    return record(LookupKind::tonalArtMap, diffusePath, tonalArtMapNames);
}

int LookupRecorder::record(LookupKind kind, const std::string& path, std::vector<std::string>& known)
{
    // Logged before the search, so a repeated path is logged again: a, b, a returns 0, 1, 0 but
    // leaves three entries.
    lookups.push_back({kind, path});
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i] == path)
            return static_cast<int>(i);
    known.push_back(path);
    return static_cast<int>(known.size() - 1);
}

void replayLookups(const std::vector<Lookup>& lookups, MaterialTextureCatalogue& textures)
{
    for (const Lookup& lookup : lookups) {
        if (lookup.kind == LookupKind::texture)
            textures.textureIndex(lookup.path);
        else
            textures.tonalArtMapIndex(lookup.path);
    }
}
