#pragma once
// What the import helper sends back through its pipe: any number of beats
// while it works, then a marker and the whole result as bytes. Both ends
// are builds of the same sources, so the bytes are the fields as they lie
// in memory, in a fixed order.

#include <cstddef>
#include <string>
#include <vector>

#include "content/ImportLookups.h"
#include "content/Material.h"
#include "content/Mesh.h"

// "Still working": sent by the heartbeat, any number of times.
constexpr char importBeat = 'b';
// Sent once, right before the encoded result.
constexpr char importResultFollows = 'r';

// Everything an import in place leaves behind: its answer, its lines, its
// look-ups, where it left the material ids, and the lists.
struct ImportResult {
    bool imported = false;
    std::string log;
    std::vector<Lookup> lookups;
    int nextMaterialIdAfter = 0;
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
};

std::string encodeImportResult(const ImportResult& result);
// Reads a result from `start` on; false when the bytes end before it does.
bool decodeImportResult(const std::string& bytes, std::size_t start, ImportResult& result);

// Where the result starts after the beats; npos when none follows them.
std::size_t importResultStart(const std::string& bytes);
