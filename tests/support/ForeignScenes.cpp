/*
 * Generates three small scenes as text files with their images beside them, and hands back the
 * scene path with the extent it was given. The Collada and OBJ writers share the same geometry:
 * gridCentre places a box, boxHalf sizes it and boxCorners lists its triangles. The glTF writer
 * builds its own quads, packs them into a byte buffer and embeds that as base64. What varies from
 * mesh to mesh follows from the loop index, so equal arguments give equal scenes.
 */
#include "support/ForeignScenes.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <glm/glm.hpp>

#include "support/ContentFixtures.h"

namespace {

constexpr int imageSide = 8;

// The six faces of a unit box as triangles: 36 corners, outward normals,
// each face textured once across.
struct BoxCorner {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoords;
};

// For each face, u and v are the two axes after the normal's, and u takes the sign of side so that
// u x v equals the normal. That keeps the triangles counterclockwise seen from outside on both
// sides: for -x, u is (0, -1, 0) and v is (0, 0, 1), whose cross product is (-1, 0, 0).
std::vector<BoxCorner> boxCorners(const glm::vec3& centre, float half)
{
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<BoxCorner> corners;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : {-1.0f, 1.0f}) {
            const glm::vec3 normal = axes[axis] * side;
            const glm::vec3 u = axes[(axis + 1) % 3] * side;
            const glm::vec3 v = axes[(axis + 2) % 3];
            const glm::vec2 quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const int triangles[6] = {0, 1, 2, 0, 2, 3};
            for (const int corner : triangles) {
                const glm::vec2 st = quad[corner];
                // Texture coordinates 0 and 1 become -1 and +1 along u and v. With half 2 around
                // the origin, the first corner of the +x face is (2, -2, -2).
                const glm::vec3 position =
                    centre + half * (normal + u * (st.x * 2.0f - 1.0f) + v * (st.y * 2.0f - 1.0f));
                corners.push_back({position, normal, st});
            }
        }
    }
    return corners;
}

// Centre of box i of n, spread over a square grid `extent` across.
glm::vec3 gridCentre(int i, int n, float extent)
{
    // The smallest side whose square holds n boxes: 18 boxes need 5. It starts at 1, so n = 0 does
    // not divide by zero below.
    int side = 1;
    while (side * side < n)
        ++side;
    const float step = extent / static_cast<float>(side);
    // Boxes fill rows along x, then advance in z; the 0.5 moves from a cell's edge to its middle.
    // With n = 18 and extent 10 the step is 2, and box 7 (column 2, row 1) sits at x = 0, z = -2.
    return glm::vec3((static_cast<float>(i % side) + 0.5f) * step - extent * 0.5f, 0.0f,
                     (static_cast<float>(i / side) + 0.5f) * step - extent * 0.5f);
}

// Must find the same side as gridCentre. A box takes 70% of its cell, so neighbours never touch:
// at 18 boxes and extent 10 they are 1.4 wide with gaps of 0.6.
float boxHalf(int n, float extent)
{
    int side = 1;
    while (side * side < n)
        ++side;
    return extent / static_cast<float>(side) * 0.35f;
}

void writeImages(const std::string& folder)
{
    writeUniformPng(folder + "/diffuse.png", imageSide, imageSide, 3, 200);
    writeUniformPng(folder + "/specular.png", imageSide, imageSide, 3, 90);
    writeUniformPng(folder + "/normal.png", imageSide, imageSide, 3, 128);
    // The only image with four channels, so its alpha is 160 too.
    writeUniformPng(folder + "/other.png", imageSide, imageSide, 4, 160);
}

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. Absent bytes count as zero
// and their digits become '=': {1} gives "AQ==" and {1, 2} gives "AQI=". Empty input gives an
// empty string.
std::string base64(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t group = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                    (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                    (i + 2 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

// Copies the value's bytes in host order, while glTF buffers are little-endian, so the host has to
// be as well. T must be trivially copyable and free of padding.
template <typename T>
void append(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

}  // namespace

ForeignScene writeColladaMixes(const std::string& folder, float extent)
{
    writeImages(folder);
    writeTonalArtMapFolder(folder + "/diffuse/TAM/", 3);
    std::vector<ColladaMaterial> materials;
    // The bits of mix choose the maps: 1 diffuse, 2 specular, 4 normal. Mix 5 therefore has
    // other.png and normal.png, and mix 0 has colours only.
    for (int mix = 0; mix < 8; ++mix) {
        ColladaMaterial material;
        material.name = "mix" + std::to_string(mix);
        material.diffuse = glm::vec3(0.7f, 0.6f, 0.5f);
        material.specular = glm::vec3(0.2f);
        material.shininess = 16.0f;
        if (mix & 1)
            material.diffuseImage = mix == 1 ? "diffuse.png" : "other.png";  // other.png has no tones
        if (mix & 2)
            material.specularImage = "specular.png";
        if (mix & 4)
            material.normalImage = "normal.png";
        materials.push_back(material);
    }
    ColladaMaterial glass;
    glass.name = "glass";
    glass.diffuse = glm::vec3(0.4f, 0.6f, 0.8f);
    glass.opacity = 0.5f;
    materials.push_back(glass);

    // Nine materials give 18 boxes. Boxes i and i + 9 share a material, the first with normals and
    // texture coordinates and the second without, so each material meets both kinds of mesh.
    const int boxes = static_cast<int>(materials.size()) * 2;
    std::vector<ColladaMesh> meshes;
    for (int i = 0; i < boxes; ++i) {
        ColladaMesh mesh;
        mesh.name = "box" + std::to_string(i);
        mesh.material = materials[static_cast<std::size_t>(i) % materials.size()].name;
        const bool bare = i >= boxes / 2;  // the second half: no normals, no texture coordinates
        for (const BoxCorner& corner : boxCorners(gridCentre(i, boxes, extent), boxHalf(boxes, extent))) {
            // Taken before the position is added, so it is that corner's own index; the 36 corners
            // run 0 to 35 unshared.
            mesh.triangles.push_back(static_cast<unsigned>(mesh.positions.size()));
            mesh.positions.push_back(corner.position);
            if (!bare) {
                mesh.normals.push_back(corner.normal);
                mesh.texCoords.push_back(corner.texCoords);
            }
        }
        meshes.push_back(mesh);
    }
    const std::string path = folder + "/mixes.dae";
    writeFile(path, colladaDocument(materials, meshes));
    return {path, extent};
}

ForeignScene writeObjBoxes(const std::string& folder, int boxes, float extent)
{
    writeImages(folder);
    std::ostringstream mtl;
    mtl << "newmtl mapped\nKd 0.8 0.7 0.6\nKs 0.3 0.3 0.3\nNs 20\nmap_Kd diffuse.png\nmap_Ks specular.png\n"
           "norm normal.png\n"
        << "newmtl specularNormal\nKd 0.5 0.6 0.7\nmap_Ks specular.png\nnorm normal.png\n"
        << "newmtl plain\nKd 0.6 0.6 0.6\n"
        << "newmtl glass\nKd 0.3 0.5 0.9\nd 0.5\n";
    // Picked by i % 4; each name must match a newmtl above.
    const char* const materialNames[] = {"mapped", "specularNormal", "plain", "glass"};
    writeFile(folder + "/many.mtl", mtl.str());

    std::ostringstream obj;
    obj << "mtllib many.mtl\n";
    // OBJ indices count each kind of line on its own, across the file.
    int positionsWritten = 0;
    int texCoordsWritten = 0;
    int normalsWritten = 0;
    for (int i = 0; i < boxes; ++i) {
        // Together the two tests repeat every 12 boxes: box 0 has neither attribute, box 3 lacks
        // normals, box 4 lacks texture coordinates and box 5 has both.
        const bool normals = i % 3 != 0;
        const bool texCoords = i % 4 != 0;
        obj << "o box" << i << "\nusemtl " << materialNames[i % 4] << "\n";
        const std::vector<BoxCorner> corners = boxCorners(gridCentre(i, boxes, extent), boxHalf(boxes, extent));
        for (const BoxCorner& c : corners) {
            obj << "v " << c.position.x << ' ' << c.position.y << ' ' << c.position.z << "\n";
            if (texCoords)
                obj << "vt " << c.texCoords.x << ' ' << c.texCoords.y << "\n";
            if (normals)
                obj << "vn " << c.normal.x << ' ' << c.normal.y << ' ' << c.normal.z << "\n";
        }
        for (std::size_t t = 0; t < corners.size(); t += 3) {
            obj << 'f';
            for (int k = 0; k < 3; ++k) {
                // OBJ counts from 1, hence the increment before use. The counters stay in step
                // because this box's lines were just written in the same corner order. Box 0
                // starts with "1", box 1 with "37/1/1", box 3 with "109/73" and box 4 with
                // "145//73".
                obj << ' ' << ++positionsWritten;
                if (texCoords || normals)
                    obj << '/' << (texCoords ? std::to_string(++texCoordsWritten) : "")
                        << (normals ? "/" + std::to_string(++normalsWritten) : "");
            }
            obj << "\n";
        }
    }
    const std::string path = folder + "/many.obj";
    writeFile(path, obj.str());
    return {path, extent};
}

ForeignScene writeGltfQuads(const std::string& folder, float extent)
{
    writeImages(folder);
    // One quad per primitive, lying on y = 0 side by side along x.
    std::vector<std::uint8_t> buffer;
    struct View {
        std::size_t offset;
        std::size_t length;
    };
    std::vector<View> views;
    // Each quad is a third of the extent wide, so they meet edge to edge: at extent 6 the centres
    // are -2, 0 and 2 and half is 1.
    const float half = extent / 6.0f;
    for (int quad = 0; quad < 3; ++quad) {
        const float x = (static_cast<float>(quad) - 1.0f) * extent / 3.0f;
        const glm::vec3 positions[4] = {{x - half, 0, -half}, {x + half, 0, -half}, {x + half, 0, half},
                                        {x - half, 0, half}};
        std::size_t start = buffer.size();
        for (const glm::vec3& p : positions)
            append(buffer, p);
        views.push_back({start, buffer.size() - start});
        start = buffer.size();
        for (int i = 0; i < 4; ++i)
            append(buffer, glm::vec3(0, 1, 0));
        views.push_back({start, buffer.size() - start});
        start = buffer.size();
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const glm::vec2& uv : uvs)
            append(buffer, uv);
        views.push_back({start, buffer.size() - start});
        start = buffer.size();
        // The uint16_t loop variable makes append write two bytes per index. The order 0, 2, 1
        // faces the triangle up along its normal; 0, 1, 2 would face down.
        for (const std::uint16_t index : {0, 2, 1, 0, 3, 2})
            append(buffer, index);
        // Keeps the next quad's floats on a 4-byte boundary. Six indices fill 12 bytes, so nothing
        // is added at present, and the view's length leaves out any padding.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        views.push_back({start, 12});
    }

    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
         << "\"nodes\":[{\"mesh\":0}],"
         << "\"buffers\":[{\"byteLength\":" << buffer.size()
         << ",\"uri\":\"data:application/octet-stream;base64," << base64(buffer) << "\"}],\"bufferViews\":[";
    for (std::size_t v = 0; v < views.size(); ++v)
        json << (v ? "," : "") << "{\"buffer\":0,\"byteOffset\":" << views[v].offset
             << ",\"byteLength\":" << views[v].length << "}";
    json << "],\"accessors\":[";
    for (int quad = 0; quad < 3; ++quad) {
        // Accessors are numbered like their views, four per quad: positions, normals, texture
        // coordinates, indices. The primitives below rely on this, so quad 2 uses 8 to 11. glTF
        // requires min and max on positions.
        const int view = quad * 4;
        const float x = (static_cast<float>(quad) - 1.0f) * extent / 3.0f;
        json << (quad ? "," : "") << "{\"bufferView\":" << view
             << ",\"componentType\":5126,\"count\":4,\"type\":\"VEC3\",\"min\":[" << x - half << ",0," << -half
             << "],\"max\":[" << x + half << ",0," << half << "]},"
             << "{\"bufferView\":" << view + 1 << ",\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"},"
             << "{\"bufferView\":" << view + 2 << ",\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"},"
             << "{\"bufferView\":" << view + 3 << ",\"componentType\":5123,\"count\":6,\"type\":\"SCALAR\"}";
    }
    // The second primitive leaves out accessor 6, its texture coordinates, though the buffer holds
    // them and its material has a texture.
    json << "],\"images\":[{\"uri\":\"diffuse.png\"},{\"uri\":\"normal.png\"}],"
         << "\"textures\":[{\"source\":0},{\"source\":1}],\"materials\":["
         << "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}},\"normalTexture\":{\"index\":1}},"
         << "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}},"
         << "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.3,0.6,0.9,0.5]},\"alphaMode\":\"BLEND\"}],"
         << "\"meshes\":[{\"primitives\":["
         << "{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},\"indices\":3,\"material\":0},"
         << "{\"attributes\":{\"POSITION\":4,\"NORMAL\":5},\"indices\":7,\"material\":1},"
         << "{\"attributes\":{\"POSITION\":8,\"NORMAL\":9,\"TEXCOORD_0\":10},\"indices\":11,\"material\":2}]}]}";
    const std::string path = folder + "/quads.gltf";
    writeFile(path, json.str());
    return {path, extent};
}
