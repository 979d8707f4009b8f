/*
 * Turns placed triangles into the lines a drawing shows from one eye point. LineMesh::add gathers
 * meshes into shared arrays, edgeAdjacencyOf welds their corners, drops triangles without a usable
 * plane and lists the faces at each edge, and featureEdges sorts those edges into kinds. Only that
 * last step depends on the eye, so one adjacency serves many views. Face numbers index the
 * normals, corners and materials of the kept triangles, and an edge's ends index the welded
 * points, not the mesh's own positions.
 */
#include "render/FeatureEdges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// Corners closer than this share of the mesh's extent are one point: a
// model's parts often meet on points computed twice (a circle's last point
// against its first, two sectors' shared side), a float's last bits apart,
// which the rasteriser closes and the drawing must not show as borders.
// A millionth of the extent stays far below a pixel of any frame of it.
constexpr double weldShare = 1e-6;

// Far beyond any mesh's cells, and within the integers' range.
constexpr double farthestCell = 1e18;

using CellKey = std::array<std::int64_t, 3>;

struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const
    {
        // FNV-1a style mixing of the three cell coordinates.
        std::uint64_t hash = 1469598103934665603ull;
        for (std::int64_t word : key)
            hash = (hash ^ static_cast<std::uint64_t>(word)) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};

// Welds positions within `tolerance` of each other on a grid of cells that
// size: a point looks for an earlier one in its cell and the cells around.
class PointWelder {
public:
    // A mesh without extent gives tolerance 0; the cell size then falls back to 1 so that cellOf
    // never divides by zero, and only equal positions weld.
    explicit PointWelder(double tolerance) : cell_(tolerance > 0.0 ? tolerance : 1.0), tolerance_(tolerance) {}

    // Returns the number of an earlier point within the tolerance, or appends this one. The
    // comparison is with kept points only, so welding does not chain: with tolerance 1, points at
    // 0, 0.8 and 1.6 on a line become 0 and 1.6, and another order could keep others. The cells
    // store indices into `points`, so a welder must be given the same vector on each call.
    std::uint32_t weld(const glm::vec3& position, std::vector<glm::vec3>& points)
    {
        const glm::dvec3 p(position);
        // A non-finite corner stays apart (its triangles are left out).
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            points.push_back(position);
            return static_cast<std::uint32_t>(points.size() - 1);
        }
        const CellKey home = cellOf(p);
        // A cell is as wide as the tolerance, so a point within reach lies at most one cell away
        // along each axis: 27 cells to search.
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = cells_.find({home[0] + dx, home[1] + dy, home[2] + dz});
                    if (found == cells_.end())
                        continue;
                    for (std::uint32_t index : found->second)
                        if (glm::length(glm::dvec3(points[index]) - p) <= tolerance_)
                            return index;
                }
        const auto index = static_cast<std::uint32_t>(points.size());
        points.push_back(position);
        cells_[home].push_back(index);
        return index;
    }

private:
    CellKey cellOf(const glm::dvec3& p) const
    {
        const auto along = [this](double coordinate) {
            // Clamped while still a double, because converting a value outside the integer's range
            // is undefined; the limit also leaves room for the neighbour steps of one.
            return static_cast<std::int64_t>(std::clamp(std::floor(coordinate / cell_), -farthestCell, farthestCell));
        };
        return {along(p.x), along(p.y), along(p.z)};
    }

    double cell_;
    double tolerance_;
    std::unordered_map<CellKey, std::vector<std::uint32_t>, CellKeyHash> cells_;
};

bool isFinite(const glm::vec3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The smaller index goes in the high half, so both directions of an edge share a key: 7 to 2 and 2
// to 7 both give 2 above and 7 below.
std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// Tests which side of the face's plane the eye is on. An eye exactly in the plane counts as behind
// it.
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
    // Indices left over after the last full triple are dropped: 7 indices add 2 triangles, and so
    // 2 materials.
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
    glm::dvec3 low(std::numeric_limits<double>::max());
    glm::dvec3 high(-std::numeric_limits<double>::max());
    for (const glm::vec3& position : mesh.positions)
        if (isFinite(position)) {
            low = glm::min(low, glm::dvec3(position));
            high = glm::max(high, glm::dvec3(position));
        }
    // Without a finite position low stays above high, and the extent is 0. Otherwise it is the
    // diagonal of the bounding box: a diagonal of 10 welds within 0.00001.
    const double extent = high.x >= low.x ? glm::length(high - low) : 0.0;
    PointWelder welder(extent * weldShare);
    std::vector<std::uint32_t> weldedIndex(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        weldedIndex[i] = welder.weld(mesh.positions[i], adjacency.points);

    // (edge, face) pairs, sorted so that each edge's faces lie together.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> edgeFaces;
    edgeFaces.reserve(mesh.indices.size());
    for (std::size_t triangle = 0; triangle < mesh.triangleCount(); ++triangle) {
        const std::uint32_t corners[3] = {weldedIndex[mesh.indices[triangle * 3]],
                                          weldedIndex[mesh.indices[triangle * 3 + 1]],
                                          weldedIndex[mesh.indices[triangle * 3 + 2]]};
        // Compared after welding, so a sliver whose corners fell together goes as well.
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            continue;
        // These references hold because no point is added once welding is done.
        const glm::vec3& p0 = adjacency.points[corners[0]];
        const glm::vec3& p1 = adjacency.points[corners[1]];
        const glm::vec3& p2 = adjacency.points[corners[2]];
        if (!isFinite(p0) || !isFinite(p1) || !isFinite(p2))
            continue;
        const glm::vec3 cross = glm::cross(p1 - p0, p2 - p0);
        const float length = glm::length(cross);
        // Written as a negation so that a not-a-number length is refused too; dividing by it would
        // spoil the normal.
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        // Numbers kept triangles only, so it can differ from `triangle`; the three arrays must
        // grow together to stay in step.
        const auto face = static_cast<std::uint32_t>(adjacency.faceNormals.size());
        adjacency.faceNormals.push_back(cross / length);
        adjacency.faceCorners.push_back(p0);
        adjacency.faceMaterials.push_back(mesh.materials[triangle]);
        for (int side = 0; side < 3; ++side)
            edgeFaces.emplace_back(edgeKey(corners[side], corners[(side + 1) % 3]), face);
    }
    std::sort(edgeFaces.begin(), edgeFaces.end());

    adjacency.edgeFaces.reserve(edgeFaces.size());
    // Each run of equal keys becomes one edge. Sorted pairs (k1, 0), (k1, 3), (k2, 0) give k1
    // firstFace 0 with 2 faces, and k2 firstFace 2 with 1.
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
    // The cosine falls as the angle grows, so a fold sharper than the limit has a smaller dot
    // product. At 30 degrees the limit is about 0.866: a 45 degree fold (0.707) is a crease, a 20
    // degree one (0.940) is not.
    const float creaseCosine = std::cos(glm::radians(creaseDegrees));
    // Each face's side towards the eye, once.
    std::vector<char> front(adjacency.faceNormals.size());
    for (std::size_t face = 0; face < front.size(); ++face)
        front[face] = facesEye(adjacency, static_cast<std::uint32_t>(face), eye) ? 1 : 0;

    std::vector<FeatureEdge> found;
    for (const EdgeAdjacency::Edge& edge : adjacency.edges) {
        const std::uint32_t* faces = adjacency.edgeFaces.data() + edge.firstFace;
        // A lone face has no neighbour to compare with, so its edge is a border whichever way it
        // faces.
        if (edge.faceCount == 1) {
            found.push_back({edge.a, edge.b, LineKind::border});
            continue;
        }
        bool anyFront = false;
        bool anyBack = false;
        bool folds = false;
        bool materialChanges = false;
        // More than two faces can meet at an edge, so all pairs are compared; one sharp or
        // differing pair is enough.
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
        // The first kind that fits wins, which keeps an edge from being listed twice. An edge
        // inside a smooth, single-material surface fits none and is left out.
        if (anyFront && anyBack)
            found.push_back({edge.a, edge.b, LineKind::silhouette});
        else if (folds)
            found.push_back({edge.a, edge.b, LineKind::crease});
        else if (materialChanges)
            found.push_back({edge.a, edge.b, LineKind::materialBorder});
    }
    return found;
}
