/*
 * Reads a scene file through Assimp and turns it into the program's own meshes and materials.
 * importMeshes runs the reader, then SceneConversion walks the node tree, copying geometry and
 * asking the catalogue for an index per texture path, and groupMeshesByMaterial finally puts
 * meshes of one material side by side. Materials are merged during the walk, so the grouping must
 * come after it. When the reader fails, the output lists are left untouched.
 */
#include "content/ModelImport.h"

#include <iostream>

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "content/MaterialGrouping.h"

// Runs on across imports in one process, so two models do not get the same ids from it. The
// increment is not synchronised, so imports must not overlap on several threads.
int nextMaterialId = 0;
// convertMesh relies on these: the tangent step fills the arrays it copies, and triangulation
// splits polygons whose faces it would otherwise drop. Flipping turns a texture coordinate v into
// 1 - v.
const unsigned modelImportSteps = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs;

namespace {

constexpr float opaque = 1.0f;

glm::vec3 toVec3(const aiVector3D& value)
{
    return glm::vec3(value.x, value.y, value.z);
}

// Only the first texture of a type is taken. The path stays empty if there is none, which is why
// the callers check the count first.
std::string firstTexturePath(const aiMaterial& material, aiTextureType type)
{
    aiString path;
    aiGetMaterialTexture(&material, type, 0, &path);
    return path.C_Str();
}

// A colour key that is absent leaves the field at 0.
glm::vec3 materialColor(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    aiColor4D colour;
    if (aiGetMaterialColor(&material, key, type, index, &colour) != AI_SUCCESS)
        return glm::vec3(0.0f);
    return glm::vec3(colour.r, colour.g, colour.b);
}

float materialFloat(const aiMaterial& material, const char* key, unsigned type, unsigned index, float fallback)
{
    ai_real value = 0;
    // Goes in as the room in value and comes back as the number of floats written, so a key
    // without a number also gets the fallback.
    unsigned int count = 1;
    if (aiGetMaterialFloatArray(&material, key, type, index, &value, &count) != AI_SUCCESS || count < 1)
        return fallback;
    return static_cast<float>(value);
}

// Passes Assimp's progress reports on.
class ProgressForwarder final : public Assimp::ProgressHandler {
public:
    explicit ProgressForwarder(const ImportProgress& progress) : progress(progress) {}
    bool Update(float) override
    {
        progress();
        return true;  // never abort
    }

private:
    // Held by reference, so the callback must outlive the importer that owns this handler.
    const ImportProgress& progress;
};

// Turns the imported scene into meshes with their materials, in the order
// of a depth-first, pre-order walk of the nodes.
class SceneConversion {
public:
    SceneConversion(const aiScene& scene, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                    std::vector<Material>& materials, const ImportProgress& progress)
        : scene(scene), textures(textures), meshes(meshes), materials(materials), progress(progress)
    {
    }

    // A node's own meshes come before its children's. A mesh that several nodes refer to is
    // converted once for each reference.
    void collectNode(const aiNode& node)
    {
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            meshes.push_back(convertMesh(*scene.mMeshes[node.mMeshes[i]]));
            progress();
        }
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            collectNode(*node.mChildren[i]);
    }

private:
    Mesh convertMesh(const aiMesh& mesh)
    {
        constexpr unsigned cornersPerTriangle = 3;
        std::vector<Vertex> vertices(mesh.mNumVertices);
        // Assimp leaves these arrays null when it has no tangents for the mesh, for example
        // without normals or texture coordinates; the vertices then get zero vectors.
        const bool hasTangentFrame = mesh.mTangents != nullptr && mesh.mBitangents != nullptr;
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            Vertex& vertex = vertices[i];
            vertex.position = toVec3(mesh.mVertices[i]);
            vertex.normal = mesh.HasNormals() ? toVec3(mesh.mNormals[i]) : glm::vec3(0.0f);
            vertex.texCoords = mesh.mTextureCoords[0] != nullptr
                                   ? glm::vec2(mesh.mTextureCoords[0][i].x, mesh.mTextureCoords[0][i].y)
                                   : glm::vec2(0.0f);
            vertex.tangent = hasTangentFrame ? toVec3(mesh.mTangents[i]) : glm::vec3(0.0f);
            vertex.bitangent = hasTangentFrame ? toVec3(mesh.mBitangents[i]) : glm::vec3(0.0f);
        }

        std::vector<std::uint32_t> indices;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Meshes are drawn as triangles: a point or line face left in
            // the list would shift every triangle after it.
            if (face.mNumIndices != cornersPerTriangle)
                continue;
            indices.insert(indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
        }

        const Material material = convertMaterial(*scene.mMaterials[mesh.mMaterialIndex]);
        return Mesh(std::move(vertices), std::move(indices), material, mesh.mName.C_Str());
    }

    Material convertMaterial(const aiMaterial& fileMaterial)
    {
        Material material;
        // This id is provisional: a material equal to a known one takes that one's id below, and
        // the number is used up. Materials A, A, B starting from 0 end with ids 0, 0, 2, so an id
        // is not an index into materials.
        material.id = nextMaterialId++;

        // The catalogue may read and log an image when it first meets its path, so the order of
        // these calls sets the texture indices and the order of the log.
        material.diffuseTexture = textureIndex(fileMaterial, aiTextureType_DIFFUSE);
        material.specularTexture = textureIndex(fileMaterial, aiTextureType_SPECULAR);
        material.normalTexture = textureIndex(fileMaterial, aiTextureType_NORMALS);
        material.heightTexture = textureIndex(fileMaterial, aiTextureType_HEIGHT);
        material.tonalArtMap = tonalArtMapIndex(fileMaterial);

        material.ambientColor = materialColor(fileMaterial, AI_MATKEY_COLOR_AMBIENT);
        material.diffuseColor = materialColor(fileMaterial, AI_MATKEY_COLOR_DIFFUSE);
        material.specularColor = materialColor(fileMaterial, AI_MATKEY_COLOR_SPECULAR);
        material.emissiveColor = materialColor(fileMaterial, AI_MATKEY_COLOR_EMISSIVE);
        material.shininess = materialFloat(fileMaterial, AI_MATKEY_SHININESS, 0.0f);
        // A file that gives no opacity must count as opaque; a fallback of 0 would send its meshes
        // to the transparent list.
        material.opacity = materialFloat(fileMaterial, AI_MATKEY_OPACITY, opaque);

        // Runs once per mesh, so this also merges meshes that share one file material. The
        // comparison must leave out id, since the fresh one differs from those already in the
        // list.
        for (const Material& known : materials) {
            if (known == material) {
                material.id = known.id;
                return material;
            }
        }
        materials.push_back(material);
        return material;
    }

    int textureIndex(const aiMaterial& fileMaterial, aiTextureType type)
    {
        if (aiGetMaterialTextureCount(&fileMaterial, type) == 0)
            return noTexture;
        return textures.textureIndex(firstTexturePath(fileMaterial, type));
    }

    int tonalArtMapIndex(const aiMaterial& fileMaterial)
    {
        // The tonal art map is looked up by the diffuse texture's path, so a material without a
        // diffuse texture has none.
        if (aiGetMaterialTextureCount(&fileMaterial, aiTextureType_DIFFUSE) == 0)
            return noTexture;
        return textures.tonalArtMapIndex(firstTexturePath(fileMaterial, aiTextureType_DIFFUSE));
    }

    const aiScene& scene;
    MaterialTextureCatalogue& textures;
    std::vector<Mesh>& meshes;
    std::vector<Material>& materials;
    const ImportProgress& progress;
};

void groupMeshesByMaterial(std::vector<Mesh>& meshes)
{
    std::vector<Material> meshMaterials;
    meshMaterials.reserve(meshes.size());
    for (const Mesh& mesh : meshes)
        meshMaterials.push_back(mesh.material);

    std::vector<Mesh> grouped;
    grouped.reserve(meshes.size());
    // Each index must occur exactly once: a mesh is moved out when its index comes up, so a repeat
    // would give an emptied mesh and a gap would lose one.
    for (const std::size_t index : groupByMaterial(meshMaterials))
        grouped.push_back(std::move(meshes[index]));
    meshes = std::move(grouped);
}

}  // namespace

bool importMeshes(const std::string& path, MaterialTextureCatalogue& textures, std::vector<Mesh>& meshes,
                  std::vector<Material>& materials, std::ostream& log, const ImportProgress& progress)
{
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    // Declared before the importer, it is destroyed after the handler that refers to it.
    const ImportProgress noticed = progress ? progress : [] {};
    // The importer owns the scene: both end when import ends. It deletes
    // the handler it is given.
    Assimp::Importer importer;
    importer.SetProgressHandler(new ProgressForwarder(noticed));
    const aiScene* scene = importer.ReadFile(path, modelImportSteps);
    // ReadFile can return a scene that is flagged incomplete, so a non-null pointer is not enough;
    // the root node is dereferenced below.
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        // importFailureReason looks for this exact prefix at the start of a line, so the two must
        // change together.
        log << "ERROR::ASSIMP:: " << importer.GetErrorString() << std::endl;
        return false;
    }

    // Vertices and indices are copied out of the scene, which is freed with the importer on
    // return.
    SceneConversion(*scene, textures, meshes, materials, noticed).collectNode(*scene->mRootNode);

    log << "Sorting meshes by Material." << std::endl;
    groupMeshesByMaterial(meshes);
    log << "Sorting done." << std::endl;
    return true;
}
