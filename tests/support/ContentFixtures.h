#pragma once
// Small asset files for content tests, written on the spot: PNG images,
// tonal-art-map folders and Collada scenes as Assimp 5.2 reads them.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// Writes a PNG whose every pixel has all channels equal to value.
void writeUniformPng(const std::string& path, int width, int height, int channels, unsigned char value);

// Writes folder + "config.ini" and one 512x512 grey image per tone, tone i
// filled with 10 + 20 i. folder ends with '/'.
void writeTonalArtMapFolder(const std::string& folder, int tones);

struct ColladaMaterial {
    std::string name;
    glm::vec3 ambient{0.0f};
    glm::vec3 diffuse{0.5f};
    glm::vec3 specular{0.0f};
    glm::vec3 emission{0.0f};
    float shininess = 0.0f;
    std::string diffuseImage;   // empty: colour only
    std::string specularImage;
    std::string normalImage;    // written as the FCOLLADA bump map
    std::optional<float> opacity;
};

struct ColladaMesh {
    std::string name;
    std::string material;  // name of a ColladaMaterial
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;      // empty: the mesh has none
    std::vector<glm::vec2> texCoords;    // empty: the mesh has none
    std::vector<unsigned> triangles;     // three indices per triangle
};

struct ColladaNode {
    std::string name;
    std::vector<std::string> meshes;     // instanced in this order
    std::vector<ColladaNode> children;
    glm::vec3 translation{0.0f};         // the node's own transform
};

// One triangle whose vertex 0 sits at x = tag, around (tag, y, z).
ColladaMesh triangleMesh(const std::string& name, const std::string& material, float tag,
                         const glm::vec3& centre = glm::vec3(0.0f));

std::string colladaDocument(const std::vector<ColladaMaterial>& materials, const std::vector<ColladaMesh>& meshes,
                            const std::vector<ColladaNode>& nodes);

// Every mesh in its own root-level node, in list order.
std::string colladaDocument(const std::vector<ColladaMaterial>& materials, const std::vector<ColladaMesh>& meshes);

// The document with the first mesh's position array emptied while its
// accessor still reads three values per vertex: Debian's Assimp 5.2 crashes
// reading it.
std::string withEmptyPositionArray(std::string document);

// The document with a stray character opening its first index list: Debian's
// Assimp 5.2 never finishes reading it.
std::string withStrayCharacterInIndices(std::string document);
