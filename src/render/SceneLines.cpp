/*
 * Turns the frame just drawn into pen paths. lineMeshOf flattens the scene's object tree into one
 * placed mesh, from which the edge adjacency is built once and kept while the same scene comes in.
 * Each call of linesOfFrame then picks the feature edges for the camera's position, projects them
 * to pixels, cuts them against the frame's depth, and chains, simplifies and orders what remains.
 * The camera must still stand as it did when the frame was drawn, or edges and depth disagree.
 */
#include "render/SceneLines.h"

#include <chrono>
#include <map>

#include "camera/Camera.h"
#include "content/Model.h"
#include "render/DepthResolve.h"
#include "render/LineProjection.h"
#include "render/LineVisibility.h"
#include "render/Scene.h"
#include "scene/SceneObjectGeometry.h"

namespace {

// Materials are told apart per model and material id.
using MaterialKey = std::pair<const Model*, int>;

void addObject(const SceneObject& object, const glm::mat4& parentTransform, LineMesh& mesh,
               std::map<MaterialKey, std::uint32_t>& materials)
{
    glm::mat4 world = parentTransform;
    if (const auto* geometry = dynamic_cast<const SceneObjectGeometry*>(&object)) {
        // The product the scene pass draws with.
        world = (geometry->extraTransform * geometry->transform) * parentTransform;
        std::vector<glm::vec3> positions;
        for (const Mesh& part : geometry->model->meshes) {
            if (!part.enabled || part.indices.size() < 3)
                continue;
            positions.clear();
            for (const Vertex& vertex : part.vertices)
                positions.push_back(vertex.position);
            const MaterialKey key{geometry->model.get(), part.material.id};
            // emplace leaves a known key's number alone and gives a new key the count so far: the
            // first material gets 0, the second 1.
            const auto [entry, added] = materials.emplace(key, static_cast<std::uint32_t>(materials.size()));
            mesh.add(positions, part.indices, world, entry->second);
        }
    }
    for (const auto& [name, child] : object.children)
        addObject(*child, world, mesh, materials);
}

} // namespace

LineMesh lineMeshOf(const Scene& scene)
{
    LineMesh mesh;
    std::map<MaterialKey, std::uint32_t> materials;
    for (const auto& [name, object] : scene.objects)
        addObject(*object, glm::mat4(1.0f), mesh, materials);
    return mesh;
}

// Defined here rather than in the header, which only declares DepthResolve: deleting through the
// unique_ptr needs the full type.
SceneLines::SceneLines() = default;
SceneLines::~SceneLines() = default;

LineDrawing SceneLines::linesOfFrame(Scene& scene)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (meshOf_ != &scene) {
        adjacency_ = edgeAdjacencyOf(lineMeshOf(scene));
        meshOf_ = &scene;
    }
    if (!depth_)
        depth_ = std::make_unique<DepthResolve>();
    const RenderTarget& target = scene.scenePass.target;
    const LineDepthTest depthTest(depth_->read(target, scene.fullScreenQuad), scene.camera->projection);

    LineDrawing drawing;
    drawing.width = target.width;
    drawing.height = target.height;
    // The look's width is a share of the frame's height: 0.002 at 720 rows gives 1.44 pixels.
    drawing.lineWidthPixels = scene.drawing.lineWidth * static_cast<float>(target.height);

    const Camera& camera = *scene.camera;
    const std::vector<FeatureEdge> edges = featureEdges(adjacency_, camera.position);
    drawing.featureEdges = edges.size();
    drawing.triangles = adjacency_.faceNormals.size();
    const glm::mat4 viewProjection = camera.projection * camera.view;
    const glm::vec2 frameSize(static_cast<float>(target.width), static_cast<float>(target.height));
    std::vector<LineSegment> segments;
    for (const FeatureEdge& edge : edges) {
        const auto projected =
            projectSegment(viewProjection, adjacency_.points[edge.a], adjacency_.points[edge.b], frameSize);
        if (!projected)
            continue;
        // One edge can give several segments, or none when it is hidden throughout.
        for (const auto& [from, to] : depthTest.visibleParts(*projected))
            segments.push_back({from, to, edge.kind});
    }

    drawing.paths = chainSegments(segments);
    simplifyPaths(drawing.paths);
    // Measured after simplifying and before ordering, so that this travel and the one in figures
    // differ by the ordering alone.
    drawing.penTravelUnordered = pathFiguresOf(drawing.paths).penTravel;
    orderForPenTravel(drawing.paths);
    drawing.figures = pathFiguresOf(drawing.paths);
    drawing.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return drawing;
}
