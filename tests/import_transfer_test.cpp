// The import helper's result on its way through the pipe: what is encoded
// decodes to the same fields, meshes without indices or vertices included
// (a file of points and lines imports as such), and bytes that end early
// are refused rather than read past.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ImportTransfer.h"

namespace {

// Every coordinate follows from x, so a vertex read from the wrong offset shows: x = 2 gives
// position (2, 4, 6) and texCoords (2, -1).
Vertex vertexAt(float x)
{
    Vertex vertex{};
    vertex.position = {x, 2.0f * x, 3.0f * x};
    vertex.normal = {0.0f, 1.0f, 0.0f};
    vertex.texCoords = {x, 1.0f - x};
    return vertex;
}

// Gives one mesh with triangle corners, one with vertices only and one with neither, so a list
// length of zero occurs both between other data and in the last mesh.
ImportResult sampleResult()
{
    ImportResult result;
    result.imported = true;
    result.log = "Sorting meshes by Material.\n";
    result.lookups = {{LookupKind::texture, "img/a.png"}};
    result.nextMaterialIdAfter = 3;
    Material material;
    material.id = 2;
    result.materials = {material};
    result.meshes.emplace_back(std::vector<Vertex>{vertexAt(0.0f), vertexAt(1.0f), vertexAt(2.0f)},
                               std::vector<std::uint32_t>{0, 1, 2}, material, "triangle");
    // Points and lines only: vertices, no triangle corners.
    result.meshes.emplace_back(std::vector<Vertex>{vertexAt(4.0f)}, std::vector<std::uint32_t>{}, material,
                               "strokes");
    // Even the name is empty here; the mesh must still arrive as an entry, or the two mesh counts
    // differ.
    result.meshes.emplace_back(std::vector<Vertex>{}, std::vector<std::uint32_t>{}, material, "");
    return result;
}

TEST(ImportTransfer, AResultDecodesToTheSameFieldsEmptyListsIncluded)
{
    const ImportResult sent = sampleResult();
    // Two bytes precede the marker, so the result does not begin at offset 0 and the decoder has
    // to work from the start it is handed.
    const std::string bytes = std::string("bb") + importResultFollows + encodeImportResult(sent);
    const std::size_t start = importResultStart(bytes);
    ASSERT_NE(start, std::string::npos);
    ImportResult received;
    ASSERT_TRUE(decodeImportResult(bytes, start, received));
    EXPECT_EQ(received.imported, sent.imported);
    EXPECT_EQ(received.log, sent.log);
    ASSERT_EQ(received.lookups.size(), 1u);
    EXPECT_EQ(received.lookups[0].path, "img/a.png");
    EXPECT_EQ(received.nextMaterialIdAfter, 3);
    // Stops the test on a mismatch, since the loop indexes the received meshes by the number sent.
    ASSERT_EQ(received.meshes.size(), sent.meshes.size());
    for (std::size_t i = 0; i < sent.meshes.size(); ++i) {
        SCOPED_TRACE(sent.meshes[i].name);
        EXPECT_EQ(received.meshes[i].name, sent.meshes[i].name);
        EXPECT_EQ(received.meshes[i].indices, sent.meshes[i].indices);
        ASSERT_EQ(received.meshes[i].vertices.size(), sent.meshes[i].vertices.size());
        for (std::size_t v = 0; v < sent.meshes[i].vertices.size(); ++v)
            EXPECT_EQ(received.meshes[i].vertices[v].position, sent.meshes[i].vertices[v].position);
    }
}

TEST(ImportTransfer, AResultCutShortIsRefused)
{
    const std::string bytes = std::string(1, importResultFollows) + encodeImportResult(sampleResult());
    const std::size_t start = importResultStart(bytes);
    // The cuts lose the last byte, half of the bytes, and all but one byte after start. The start
    // was found in the whole string and still lies inside each cut.
    for (const std::size_t kept : {bytes.size() - 1, bytes.size() / 2, start + 1}) {
        ImportResult received;
        EXPECT_FALSE(decodeImportResult(bytes.substr(0, kept), start, received)) << kept << " bytes";
    }
}

} // namespace
