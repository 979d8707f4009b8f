#include "content/Model.h"

#include <iostream>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "content/BoundingSphere.h"
#include "content/MaterialGrouping.h"
#include "content/ModelPaths.h"

int nextMaterialId = 0;

namespace {

constexpr unsigned importSteps = aiProcess_CalcTangentSpace | aiProcess_Triangulate | aiProcess_FlipUVs;
constexpr float opaque = 1.0f;
const std::string alphaUniform = "alpha";

glm::vec3 toVec3(const aiVector3D& value)
{
    return glm::vec3(value.x, value.y, value.z);
}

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
    unsigned int count = 1;
    if (aiGetMaterialFloatArray(&material, key, type, index, &value, &count) != AI_SUCCESS || count < 1)
        return fallback;
    return static_cast<float>(value);
}

}  // namespace

Model::Model(const std::string& path)
    : directory(modelDirectory(path))
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, importSteps);
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        std::cout << "ERROR::ASSIMP:: " << importer.GetErrorString() << std::endl;
        return;
    }

    collectNode(*scene->mRootNode, *scene);

    std::cout << "Sorting meshes by Material." << std::endl;
    groupMeshesByMaterial();
    std::cout << "Sorting done." << std::endl;

    for (Mesh& mesh : meshes)
        mesh.createBuffers();
}

void Model::collectNode(const aiNode& node, const aiScene& scene)
{
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
        meshes.push_back(convertMesh(*scene.mMeshes[node.mMeshes[i]], scene));
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        collectNode(*node.mChildren[i], scene);
}

Mesh Model::convertMesh(const aiMesh& mesh, const aiScene& scene)
{
    std::vector<Vertex> vertices(mesh.mNumVertices);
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
        indices.insert(indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }

    const Material material = convertMaterial(*scene.mMaterials[mesh.mMaterialIndex]);
    return Mesh(std::move(vertices), std::move(indices), material, mesh.mName.C_Str());
}

Material Model::convertMaterial(const aiMaterial& fileMaterial)
{
    Material material;
    material.id = nextMaterialId++;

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
    material.opacity = materialFloat(fileMaterial, AI_MATKEY_OPACITY, opaque);

    for (const Material& known : materials) {
        if (known == material) {
            material.id = known.id;
            return material;
        }
    }
    materials.push_back(material);
    return material;
}

int Model::textureIndex(const aiMaterial& fileMaterial, int textureType)
{
    const auto type = static_cast<aiTextureType>(textureType);
    if (aiGetMaterialTextureCount(&fileMaterial, type) == 0)
        return noTexture;
    const std::string key = firstTexturePath(fileMaterial, type);
    for (std::size_t i = 0; i < loadedTextures.size(); ++i)
        if (loadedTextures[i].path == key)
            return static_cast<int>(i);

    std::cout << key << std::endl;
    loadedTextures.emplace_back(key, directory);
    return static_cast<int>(loadedTextures.size() - 1);
}

int Model::tonalArtMapIndex(const aiMaterial& fileMaterial)
{
    if (aiGetMaterialTextureCount(&fileMaterial, aiTextureType_DIFFUSE) == 0)
        return noTexture;
    const std::string key = firstTexturePath(fileMaterial, aiTextureType_DIFFUSE);
    for (std::size_t i = 0; i < tonalArtMaps.size(); ++i)
        if (tonalArtMaps[i].name == key)
            return static_cast<int>(i);

    tonalArtMaps.emplace_back(tonalArtMapFolder(directory, key), key);
    return static_cast<int>(tonalArtMaps.size() - 1);
}

void Model::groupMeshesByMaterial()
{
    std::vector<Material> meshMaterials;
    meshMaterials.reserve(meshes.size());
    for (const Mesh& mesh : meshes)
        meshMaterials.push_back(mesh.material);

    std::vector<Mesh> grouped;
    grouped.reserve(meshes.size());
    for (const std::size_t index : groupByMaterial(meshMaterials))
        grouped.push_back(std::move(meshes[index]));
    meshes = std::move(grouped);
}

bool Model::isCulled(const Mesh& mesh, const FrustumPlanes& planes, const glm::mat4& objectToWorld) const
{
    return sphereOutsideFrustum(planes, objectToWorld, mesh.boundingCenter, mesh.boundingRadius);
}

void Model::draw(Shader& shader, int firstUnit, const FrustumPlanes& planes, const glm::mat4& objectToWorld)
{
    shader.use();
    int lastMaterial = -1;
    std::vector<std::size_t> transparent;

    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& mesh = meshes[i];
        // Transparent meshes are not culled; they are drawn after all opaque ones.
        if (mesh.material.opacity < opaque) {
            transparent.push_back(i);
            continue;
        }
        // A disabled mesh sets up no material, so it must not count as the
        // last material either.
        if (!mesh.enabled || isCulled(mesh, planes, objectToWorld))
            continue;
        if (mesh.material.id == lastMaterial) {
            // The previous mesh's material set-up is still in force.
            mesh.drawElements();
        } else {
            mesh.draw(shader, loadedTextures, tonalArtMaps, firstUnit);
            lastMaterial = mesh.material.id;
        }
    }

    if (transparent.empty())
        return;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const std::size_t i : transparent) {
        shader.setFloat(alphaUniform, meshes[i].material.opacity);
        meshes[i].draw(shader, loadedTextures, tonalArtMaps, firstUnit);
    }
}

void Model::drawDepth(const FrustumPlanes& planes, const glm::mat4& objectToWorld) const
{
    for (const Mesh& mesh : meshes) {
        if (mesh.material.opacity < opaque || isCulled(mesh, planes, objectToWorld) || !mesh.enabled)
            continue;
        mesh.drawElements();
    }
}
