/*
 * Takes over what was read from a scene file, makes its GL objects and draws it in several passes.
 * draw and drawPrepassDepth sort the opaque meshes they keep by the depth of the bounding sphere's
 * centre, while drawDepth goes in list order. The pre-pass and both halves of the scene pass split
 * the opaque meshes by mayShowThrough, so they must go on sharing that test. Each sorting call
 * refills scratch lists held in the model, so their contents mean nothing between calls.
 */
#include "content/Model.h"

#include <algorithm>
#include <iostream>

#include "content/BoundingSphere.h"

namespace {

constexpr float opaque = 1.0f;

}  // namespace

// The driver is never reported gone here, so no image is left unread. The delegated constructor
// uploads at once, so a GL context must be current.
Model::Model(const std::string& path)
    : Model(readModelData(path, DriverQueries{driverArrayLayerLimit, [] { return false; }}))
{
}

// The directory is copied, not moved, because uploadImages still hands it to each texture.
Model::Model(ModelData data)
    : directory(data.directory), meshes(std::move(data.meshes)), materials(std::move(data.materials))
{
    std::cout << data.messages << std::flush;
    // Images uploaded earlier already lie in data.uploaded, so both cases go on from there.
    // Materials refer to textures by index, so these lists must keep their order.
    if (!data.imagesUploaded)
        uploadImages(data);
    loadedTextures = std::move(data.uploaded.textures);
    tonalArtMaps = std::move(data.uploaded.tonalArtMaps);
    for (Mesh& mesh : meshes)
        mesh.createBuffers();
    absentMaps = absentMapStandIn();
}

bool Model::isCulled(const Mesh& mesh, const FrustumPlanes& planes, const glm::mat4& objectToWorld) const
{
    return sphereOutsideFrustum(planes, objectToWorld, mesh.boundingCenter, mesh.boundingRadius);
}

namespace {

// How far the sphere's centre lies in front of the near plane: the view
// depth of the mesh, up to the plane's offset.
float depthInFront(const FrustumPlane& nearPlane, const glm::mat4& objectToWorld, const glm::vec4& center)
{
    const glm::vec3 worldCenter(objectToWorld * center);
    return glm::dot(nearPlane.normal, worldCenter) + nearPlane.d;
}

} // namespace

void Model::orderOpaqueMeshes(const FrustumPlanes& planes, const glm::mat4& objectToWorld)
{
    visibleEntries.clear();
    transparent.clear();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& mesh = meshes[i];
        // Transparent meshes are not culled; they are drawn after all opaque ones.
        if (mesh.material.opacity < opaque) {
            transparent.push_back(i);
            continue;
        }
        if (!mesh.enabled || isCulled(mesh, planes, objectToWorld))
            continue;
        visibleEntries.push_back({i, depthInFront(planes[NearPlane], objectToWorld, mesh.boundingCenter)});
    }

    // Meshes of one material are neighbours in the list, so runs of equal
    // ids are the material groups.
    drawGroups.clear();
    // With ids 4, 4, 7 and depths 9, 3, 5 the runs are [0, 2) and [2, 3). Sorting gives 3, 9 and
    // 5, the groups have depths 3 and 5, and the final order is 3, 9, 5: grouping wins over strict
    // depth order.
    for (std::size_t first = 0; first < visibleEntries.size();) {
        const int id = meshes[visibleEntries[first].mesh].material.id;
        std::size_t end = first + 1;
        while (end < visibleEntries.size() && meshes[visibleEntries[end].mesh].material.id == id)
            ++end;
        const auto nearer = [](const DrawEntry& a, const DrawEntry& b) { return a.depth < b.depth; };
        // Stable, so meshes at equal depth keep their list order from frame to frame.
        std::stable_sort(visibleEntries.begin() + static_cast<std::ptrdiff_t>(first),
                         visibleEntries.begin() + static_cast<std::ptrdiff_t>(end), nearer);
        // The run is sorted, so its first entry is its nearest. The bounds index visibleEntries,
        // which must not change again until drawOrder has been copied from it.
        drawGroups.push_back({first, end, visibleEntries[first].depth});
        first = end;
    }
    std::stable_sort(drawGroups.begin(), drawGroups.end(),
                     [](const DrawGroup& a, const DrawGroup& b) { return a.depth < b.depth; });

    drawOrder.clear();
    for (const DrawGroup& group : drawGroups)
        drawOrder.insert(drawOrder.end(), visibleEntries.begin() + static_cast<std::ptrdiff_t>(group.first),
                         visibleEntries.begin() + static_cast<std::ptrdiff_t>(group.end));
}

bool Model::mayShowThrough(const Material& material, float objectAlpha) const
{
    // An object alpha below 1 makes every material blend, whatever its map. Otherwise the
    // noTexture test must come first, as it guards the index into loadedTextures.
    if (objectAlpha < opaque)
        return true;
    // A diffuse map's own alpha scales the output's.
    return material.diffuseTexture != noTexture && loadedTextures[material.diffuseTexture].channels == 4;
}

void Model::draw(Shader& shader, int firstUnit, const FrustumPlanes& planes, const glm::mat4& objectToWorld,
                 int hatchingMode, float objectAlpha, MeshBlending half)
{
    shader.use();
    // Worked out anew for each half: the two calls split the opaque meshes without gap or overlap
    // only if they get the same planes, matrix and objectAlpha.
    orderOpaqueMeshes(planes, objectToWorld);
    // Blending a fragment of alpha 1 writes it unchanged, yet costs a read of
    // every sample it covers: an opaque surface is written, and blended only
    // when its output may have alpha below 1.
    const bool blendedHalf = half == MeshBlending::blended;
    // Ids from the import count up from 0, so -1 matches none and the first mesh drawn sets up its
    // material.
    int lastMaterial = -1;
    for (const DrawEntry& entry : drawOrder) {
        const Mesh& mesh = meshes[entry.mesh];
        if (mayShowThrough(mesh.material, objectAlpha) != blendedHalf)
            continue;
        if (mesh.material.id == lastMaterial) {
            // The previous mesh's material set-up is still in force.
            mesh.drawElements();
        } else {
            mesh.draw(shader, loadedTextures, tonalArtMaps, firstUnit, hatchingMode, absentMaps);
            lastMaterial = mesh.material.id;
        }
    }

    if (blendedHalf) {
        // These go in list order, not by depth. The "alpha" uniform keeps the last mesh's opacity
        // afterwards, so the caller has to set it again before drawing another object.
        for (const std::size_t i : transparent) {
            shader.set(drawUniform::alpha, meshes[i].material.opacity);
            meshes[i].draw(shader, loadedTextures, tonalArtMaps, firstUnit, hatchingMode, absentMaps);
        }
    }
    // With no vertex array bound, a later element buffer binding cannot alter the last mesh's.
    glBindVertexArray(0);
}

void Model::drawPrepassDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld, float objectAlpha)
{
    prepassOrder.clear();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& mesh = meshes[i];
        // A mesh that may show through is left out because its depth would hide what lies behind
        // it before the blended half could mix the two.
        if (mesh.material.opacity < opaque || !mesh.enabled || mayShowThrough(mesh.material, objectAlpha) ||
            isCulled(mesh, planes, objectToWorld))
            continue;
        prepassOrder.push_back({i, depthInFront(planes[NearPlane], objectToWorld, mesh.boundingCenter)});
    }
    std::stable_sort(prepassOrder.begin(), prepassOrder.end(),
                     [](const DrawEntry& a, const DrawEntry& b) { return a.depth < b.depth; });
    for (const DrawEntry& entry : prepassOrder)
        meshes[entry.mesh].drawElements();
    glBindVertexArray(0);
}

// Unlike the pre-pass, this does not ask mayShowThrough: an opaque mesh whose diffuse map has an
// alpha channel still writes its depth here.
void Model::drawDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld) const
{
    for (const Mesh& mesh : meshes) {
        if (mesh.material.opacity < opaque || isCulled(mesh, planes, objectToWorld) || !mesh.enabled)
            continue;
        mesh.drawElements();
    }
    glBindVertexArray(0);
}
