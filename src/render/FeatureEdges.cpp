#include "render/FeatureEdges.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// A position's exact bits: welding joins only corners that are the same
// point, as the rasteriser sees them.
struct PositionKey {
    std::array<std::uint32_t, 3> bits;
    bool operator==(const PositionKey& other) const { return bits == other.bits; }
};

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& key) const
    {
        // FNV-1a style mixing of the three words.
        std::uint64_t hash = 1469598103934665603ull;
        for (std::uint32_t word : key.bits)
            hash = (hash ^ word) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};

PositionKey keyOf(const glm::vec3& position)
{
    PositionKey key;
    // +0 and -0 are one point.
    const glm::vec3 tidy = position + glm::vec3(0.0f);
    std::memcpy(key.bits.data(), &tidy, sizeof tidy);
    return key;
}

bool isFinite(const glm::vec3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

bool facesEye(const EdgeAdjacency& adjacency, std::uint32_t face, const glm::vec3& eye)
{
    return glm::dot(adjacency.faceNormals[face], eye - adjacency.faceCorners[face]) > 0.0f;
}

} // namespace

const char* lineKindName(LineKind kind)
{
    switch (kind) {
    case LineKind::silhouette:
        return "silhouettes";
    case LineKind::crease:
        return "creases";
    case LineKind::border:
        return "borders";
    case LineKind::materialBorder:
        return "material-borders";
    }
    return "lines";
}

void LineMesh::add(const std::vector<glm::vec3>& meshPositions, const std::vector<std::uint32_t>& meshIndices,
                   const glm::mat4& placement, std::uint32_t material)
{
    const auto first = static_cast<std::uint32_t>(positions.size());
    for (const glm::vec3& position : meshPositions)
        positions.push_back(glm::vec3(placement * glm::vec4(position, 1.0f)));
    const std::size_t triangles = meshIndices.size() / 3;
    for (std::size_t i = 0; i < triangles * 3; ++i) {
        // An index past the mesh's vertices makes its triangle degenerate.
        const std::uint32_t index = meshIndices[i];
        indices.push_back(index < meshPositions.size() ? first + index : first);
    }
    materials.insert(materials.end(), triangles, material);
}

EdgeAdjacency edgeAdjacencyOf(const LineMesh& mesh)
{
    EdgeAdjacency adjacency;
    std::unordered_map<PositionKey, std::uint32_t, PositionKeyHash> welded;
    welded.reserve(mesh.positions.size());
    std::vector<std::uint32_t> weldedIndex(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto [entry, added] =
            welded.emplace(keyOf(mesh.positions[i]), static_cast<std::uint32_t>(adjacency.points.size()));
        if (added)
            adjacency.points.push_back(mesh.positions[i]);
        weldedIndex[i] = entry->second;
    }

    // (edge, face) pairs, sorted so that each edge's faces lie together.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> edgeFaces;
    edgeFaces.reserve(mesh.indices.size());
    for (std::size_t triangle = 0; triangle < mesh.triangleCount(); ++triangle) {
        const std::uint32_t corners[3] = {weldedIndex[mesh.indices[triangle * 3]],
                                          weldedIndex[mesh.indices[triangle * 3 + 1]],
                                          weldedIndex[mesh.indices[triangle * 3 + 2]]};
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            continue;
        const glm::vec3& p0 = adjacency.points[corners[0]];
        const glm::vec3& p1 = adjacency.points[corners[1]];
        const glm::vec3& p2 = adjacency.points[corners[2]];
        if (!isFinite(p0) || !isFinite(p1) || !isFinite(p2))
            continue;
        const glm::vec3 cross = glm::cross(p1 - p0, p2 - p0);
        const float length = glm::length(cross);
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        const auto face = static_cast<std::uint32_t>(adjacency.faceNormals.size());
        adjacency.faceNormals.push_back(cross / length);
        adjacency.faceCorners.push_back(p0);
        adjacency.faceMaterials.push_back(mesh.materials[triangle]);
        for (int side = 0; side < 3; ++side)
            edgeFaces.emplace_back(edgeKey(corners[side], corners[(side + 1) % 3]), face);
    }
    std::sort(edgeFaces.begin(), edgeFaces.end());

    adjacency.edgeFaces.reserve(edgeFaces.size());
    for (std::size_t i = 0; i < edgeFaces.size();) {
        EdgeAdjacency::Edge edge;
        edge.a = static_cast<std::uint32_t>(edgeFaces[i].first >> 32);
        edge.b = static_cast<std::uint32_t>(edgeFaces[i].first & 0xffffffffu);
        edge.firstFace = static_cast<std::uint32_t>(adjacency.edgeFaces.size());
        std::size_t j = i;
        for (; j < edgeFaces.size() && edgeFaces[j].first == edgeFaces[i].first; ++j)
            adjacency.edgeFaces.push_back(edgeFaces[j].second);
        edge.faceCount = static_cast<std::uint32_t>(j - i);
        adjacency.edges.push_back(edge);
        i = j;
    }
    return adjacency;
}

std::vector<FeatureEdge> featureEdges(const EdgeAdjacency& adjacency, const glm::vec3& eye, float creaseDegrees)
{
    const float creaseCosine = std::cos(glm::radians(creaseDegrees));
    // Each face's side towards the eye, once.
    std::vector<char> front(adjacency.faceNormals.size());
    for (std::size_t face = 0; face < front.size(); ++face)
        front[face] = facesEye(adjacency, static_cast<std::uint32_t>(face), eye) ? 1 : 0;

    std::vector<FeatureEdge> found;
    for (const EdgeAdjacency::Edge& edge : adjacency.edges) {
        const std::uint32_t* faces = adjacency.edgeFaces.data() + edge.firstFace;
        if (edge.faceCount == 1) {
            found.push_back({edge.a, edge.b, LineKind::border});
            continue;
        }
        bool anyFront = false;
        bool anyBack = false;
        bool folds = false;
        bool materialChanges = false;
        for (std::uint32_t i = 0; i < edge.faceCount; ++i) {
            anyFront = anyFront || front[faces[i]];
            anyBack = anyBack || !front[faces[i]];
            for (std::uint32_t j = i + 1; j < edge.faceCount; ++j) {
                folds = folds || glm::dot(adjacency.faceNormals[faces[i]], adjacency.faceNormals[faces[j]]) <
                                     creaseCosine;
                materialChanges = materialChanges ||
                                  adjacency.faceMaterials[faces[i]] != adjacency.faceMaterials[faces[j]];
            }
        }
        if (anyFront && anyBack)
            found.push_back({edge.a, edge.b, LineKind::silhouette});
        else if (folds)
            found.push_back({edge.a, edge.b, LineKind::crease});
        else if (materialChanges)
            found.push_back({edge.a, edge.b, LineKind::materialBorder});
    }
    return found;
}
