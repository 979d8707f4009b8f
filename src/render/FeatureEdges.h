#pragma once
// The edges of a triangle soup that a line drawing draws, found on the
// meshes themselves for one eye point: silhouettes (between a face turned to
// the eye and one turned away), creases (faces meeting at more than a set
// angle), borders (edges of one face) and borders between materials.
// Vertices are welded by position first (within a millionth of the mesh's
// extent), so the split vertices of flat shading, texture seams, separate
// meshes and points computed twice still share their edges.
// GL-free.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

// The kinds of line, in the order a drawing writes them.
enum class LineKind : std::uint8_t { silhouette, crease, border, materialBorder };
constexpr std::size_t lineKindCount = 4;
constexpr std::array<LineKind, lineKindCount> lineKinds{LineKind::silhouette, LineKind::crease, LineKind::border,
                                                         LineKind::materialBorder};

// The name a file gives the kind's group or layer: "silhouettes", ...
const char* lineKindName(LineKind kind);

// Faces whose normals part by more than this are a crease: the middle of
// the contour pass's crease band (its ink starts at 1 - cos = 0.09, about
// 25 degrees, and is full at 0.18, about 35), so the vectors draw the folds
// the picture inks.
constexpr float creaseAngleDegrees = 30.0f;

// Triangles placed as the frame places them (world space), each with the
// material it is drawn with.
struct LineMesh {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;    // three per triangle
    std::vector<std::uint32_t> materials;  // one per triangle

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Appends one mesh's triangles, its positions through `placement`.
    void add(const std::vector<glm::vec3>& meshPositions, const std::vector<std::uint32_t>& meshIndices,
             const glm::mat4& placement, std::uint32_t material);
};

// Which faces meet at each edge of the welded mesh: built once for a mesh,
// asked for the lines of any eye point.
struct EdgeAdjacency {
    struct Edge {
        std::uint32_t a = 0;  // welded vertices, a < b
        std::uint32_t b = 0;
        std::uint32_t firstFace = 0;  // into edgeFaces
        std::uint32_t faceCount = 0;
    };
    std::vector<glm::vec3> points;        // welded vertices
    std::vector<glm::vec3> faceNormals;   // unit, per kept triangle
    std::vector<glm::vec3> faceCorners;   // one corner per kept triangle
    std::vector<std::uint32_t> faceMaterials;
    std::vector<Edge> edges;
    std::vector<std::uint32_t> edgeFaces;
};

// Welds positions within a millionth of the mesh's extent of each other and
// pairs up the faces of each edge. Triangles with
// two equal corners, no area or a non-finite corner are left out.
EdgeAdjacency edgeAdjacencyOf(const LineMesh& mesh);

struct FeatureEdge {
    std::uint32_t a = 0;  // welded vertices (EdgeAdjacency::points)
    std::uint32_t b = 0;
    LineKind kind = LineKind::silhouette;
};

// The edges drawn as seen from `eye`, each once, with its kind: a border
// (one face) before a silhouette, before a crease, before a material border.
std::vector<FeatureEdge> featureEdges(const EdgeAdjacency& adjacency, const glm::vec3& eye,
                                      float creaseDegrees = creaseAngleDegrees);
