/*
 * Writes small content files for tests: single-value PNGs, a folder of tone images with its
 * config, and COLLADA documents built as text. A document is put together from string pieces that
 * refer to each other by id, so the suffixes -effect, -symbol, -positions and -vertices must agree
 * between the functions that write them and those that point at them. Effects are generated before
 * the image list is printed, because generating them is what fills it. The last two functions take
 * a finished document and damage it in one chosen spot.
 */
#include "support/ContentFixtures.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <stb/stb_image_write.h>

namespace {

constexpr int toneImageSize = 512;

// Separates the values by single spaces with none at the end, so {1, 0.5} gives "1 0.5". The
// stream's default precision keeps six significant digits.
std::string floats(const std::vector<float>& values)
{
    std::ostringstream text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text << (i ? " " : "") << values[i];
    return text.str();
}

// COLLADA colours have four components; alpha is fixed at 1.
std::string colour(const glm::vec3& value)
{
    return floats({value.x, value.y, value.z, 1.0f});
}

// One param name stands for one component of an element, so their number is the stride. Nine
// values with X, Y, Z give an array count of 9 and an accessor count of 3. params must not be
// empty, as the count is divided by its size.
std::string source(const std::string& id, const std::vector<float>& values, const std::vector<std::string>& params)
{
    std::ostringstream text;
    const std::size_t stride = params.size();
    text << "<source id=\"" << id << "\"><float_array id=\"" << id << "-array\" count=\"" << values.size() << "\">"
         << floats(values) << "</float_array><technique_common><accessor source=\"#" << id << "-array\" count=\""
         << values.size() / stride << "\" stride=\"" << stride << "\">";
    for (const std::string& param : params)
        text << "<param name=\"" << param << "\" type=\"float\"/>";
    text << "</accessor></technique_common></source>\n";
    return text.str();
}

// Each image path gets one <image>, and each effect a surface and sampler for
// every image it uses.
class ImageLibrary {
public:
    std::string idFor(const std::string& path)
    {
        auto found = ids.find(path);
        if (found != ids.end())
            return found->second;
        // The size is taken before the insertion, so ids run image0, image1 and so on, and a path
        // asked for again keeps its first id.
        const std::string id = "image" + std::to_string(ids.size());
        ids.emplace(path, id);
        order.push_back(path);
        return id;
    }

    std::string xml() const
    {
        std::ostringstream text;
        text << "<library_images>\n";
        // Goes through the vector because the map is sorted by path; images are listed in the
        // order of first use.
        for (const std::string& path : order)
            text << "<image id=\"" << ids.at(path) << "\" name=\"" << ids.at(path) << "\"><init_from>" << path
                 << "</init_from></image>\n";
        text << "</library_images>\n";
        return text.str();
    }

private:
    std::map<std::string, std::string> ids;
    std::vector<std::string> order;
};

// The lambda has two results: it returns the element to place in the shading slot, and for an
// image it also registers the path and appends the surface and sampler to params. An empty image
// path means a plain colour.
std::string effect(const ColladaMaterial& material, ImageLibrary& images)
{
    std::ostringstream params;
    const auto textureOrColour = [&](const std::string& image, const glm::vec3& value) {
        if (image.empty())
            return "<color>" + colour(value) + "</color>";
        const std::string id = images.idFor(image);
        params << "<newparam sid=\"" << id << "-surface\"><surface type=\"2D\"><init_from>" << id
               << "</init_from></surface></newparam>"
               << "<newparam sid=\"" << id << "-sampler\"><sampler2D><source>" << id
               << "-surface</source></sampler2D></newparam>\n";
        return "<texture texture=\"" + id + "-sampler\" texcoord=\"UVMap\"/>";
    };

    std::ostringstream phong;
    phong << "<emission><color>" << colour(material.emission) << "</color></emission>"
          << "<ambient><color>" << colour(material.ambient) << "</color></ambient>"
          << "<diffuse>" << textureOrColour(material.diffuseImage, material.diffuse) << "</diffuse>"
          << "<specular>" << textureOrColour(material.specularImage, material.specular) << "</specular>"
          << "<shininess><float>" << material.shininess << "</float></shininess>";
    // With A_ONE and an opaque colour of alpha 1, the transparency value is the opacity itself:
    // 0.25 means a quarter opaque. Without a value both elements are left out.
    if (material.opacity)
        phong << "<transparent opaque=\"A_ONE\"><color>1 1 1 1</color></transparent>"
              << "<transparency><float>" << *material.opacity << "</float></transparency>";

    // Must be built before params is read below, since a normal map adds its own surface and
    // sampler there.
    std::string extra;
    if (!material.normalImage.empty())
        extra = "<extra><technique profile=\"FCOLLADA\"><bump>" + textureOrColour(material.normalImage, glm::vec3(0.0f))
              + "</bump></technique></extra>";

    std::ostringstream text;
    text << "<effect id=\"" << material.name << "-effect\"><profile_COMMON>" << params.str()
         << "<technique sid=\"common\"><phong>" << phong.str() << "</phong>" << extra
         << "</technique></profile_COMMON></effect>\n";
    return text.str();
}

// All inputs share offset 0, so one index picks the position, normal and texture coordinate
// together; the arrays a mesh fills must run in parallel. Empty normals or texture coordinates
// drop both the source and its input.
std::string geometry(const ColladaMesh& mesh)
{
    std::vector<float> positions, normals, texCoords;
    for (const glm::vec3& p : mesh.positions)
        positions.insert(positions.end(), {p.x, p.y, p.z});
    for (const glm::vec3& n : mesh.normals)
        normals.insert(normals.end(), {n.x, n.y, n.z});
    for (const glm::vec2& t : mesh.texCoords)
        texCoords.insert(texCoords.end(), {t.x, t.y});

    std::ostringstream text;
    text << "<geometry id=\"" << mesh.name << "\" name=\"" << mesh.name << "\"><mesh>\n";
    text << source(mesh.name + "-positions", positions, {"X", "Y", "Z"});
    if (!normals.empty())
        text << source(mesh.name + "-normals", normals, {"X", "Y", "Z"});
    if (!texCoords.empty())
        text << source(mesh.name + "-uv", texCoords, {"S", "T"});
    text << "<vertices id=\"" << mesh.name << "-vertices\"><input semantic=\"POSITION\" source=\"#" << mesh.name
         << "-positions\"/></vertices>\n";
    // The count is in triangles, so six indices give 2.
    text << "<triangles material=\"" << mesh.material << "-symbol\" count=\"" << mesh.triangles.size() / 3 << "\">"
         << "<input semantic=\"VERTEX\" source=\"#" << mesh.name << "-vertices\" offset=\"0\"/>";
    if (!normals.empty())
        text << "<input semantic=\"NORMAL\" source=\"#" << mesh.name << "-normals\" offset=\"0\"/>";
    if (!texCoords.empty())
        text << "<input semantic=\"TEXCOORD\" source=\"#" << mesh.name << "-uv\" offset=\"0\" set=\"0\"/>";
    text << "<p>";
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i)
        text << (i ? " " : "") << mesh.triangles[i];
    text << "</p></triangles></mesh></geometry>\n";
    return text.str();
}

// Writes the node and, by recursion, its children nested inside it, so their translations are
// relative to the parent.
std::string node(const ColladaNode& item, const std::map<std::string, std::string>& materialOfMesh)
{
    std::ostringstream text;
    text << "<node id=\"" << item.name << "\" name=\"" << item.name << "\" type=\"NODE\">"
         << "<translate>" << floats({item.translation.x, item.translation.y, item.translation.z}) << "</translate>";
    for (const std::string& mesh : item.meshes) {
        // Throws std::out_of_range when a node names a mesh that is not in the document. The
        // symbol below has to match the one geometry() wrote on the triangles.
        const std::string& material = materialOfMesh.at(mesh);
        text << "<instance_geometry url=\"#" << mesh << "\" name=\"" << mesh << "\"><bind_material>"
             << "<technique_common><instance_material symbol=\"" << material << "-symbol\" target=\"#" << material
             << "\"/></technique_common></bind_material></instance_geometry>";
    }
    for (const ColladaNode& child : item.children)
        text << node(child, materialOfMesh);
    text << "</node>\n";
    return text.str();
}

}  // namespace

void writeUniformPng(const std::string& path, int width, int height, int channels, unsigned char value)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Rows are tightly packed, which is why the stride passed below is width times channels.
    const std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * channels), value);
    stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels);
}

// The folder is joined to file names as it is, so it must end with a separator.
void writeTonalArtMapFolder(const std::string& folder, int tones)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "config.ini") << "levels=4\ntones=" << tones << "\nwidth=" << toneImageSize
                                         << "\nheight=" << toneImageSize << "\n";
    // Tone 0 is filled with 10, tone 1 with 30, tone 2 with 50, so a pixel tells which tone it
    // came from. The value fits a byte up to tone 12, which gives 250.
    for (int tone = 0; tone < tones; ++tone)
        writeUniformPng(folder + "tone" + std::to_string(tone) + "/level0.png", toneImageSize, toneImageSize, 1,
                        static_cast<unsigned char>(10 + 20 * tone));
}

ColladaMesh triangleMesh(const std::string& name, const std::string& material, float tag, const glm::vec3& centre)
{
    ColladaMesh mesh;
    mesh.name = name;
    mesh.material = material;
    mesh.positions = {centre + glm::vec3(0.0f, -0.5f, 0.0f), centre + glm::vec3(0.5f, 0.5f, 0.0f),
                      centre + glm::vec3(-0.5f, 0.5f, 0.0f)};
    // Replaces the x of the first corner, so a loaded mesh can be recognised by it. With centre 0
    // and tag 7 the corners are (7, -0.5, 0), (0.5, 0.5, 0) and (-0.5, 0.5, 0).
    mesh.positions[0].x = tag;
    mesh.normals = {glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), glm::vec3(0, 0, 1)};
    mesh.texCoords = {glm::vec2(0.0f, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f)};
    mesh.triangles = {0, 1, 2};
    return mesh;
}

std::string colladaDocument(const std::vector<ColladaMaterial>& materials, const std::vector<ColladaMesh>& meshes,
                            const std::vector<ColladaNode>& nodes)
{
    ImageLibrary images;
    std::ostringstream effects;
    // Runs before images.xml() is called, which would otherwise list no images.
    for (const ColladaMaterial& material : materials)
        effects << effect(material, images);

    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
         << "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n"
         << images.xml() << "<library_effects>\n" << effects.str() << "</library_effects>\n<library_materials>\n";
    for (const ColladaMaterial& material : materials)
        text << "<material id=\"" << material.name << "\" name=\"" << material.name << "\"><instance_effect url=\"#"
             << material.name << "-effect\"/></material>\n";
    text << "</library_materials>\n<library_geometries>\n";
    // Nodes hold only mesh names, so this map supplies the material for the binding. It must be
    // complete before the first node is written; for a repeated mesh name the last material wins.
    std::map<std::string, std::string> materialOfMesh;
    for (const ColladaMesh& mesh : meshes) {
        text << geometry(mesh);
        materialOfMesh[mesh.name] = mesh.material;
    }
    text << "</library_geometries>\n<library_visual_scenes><visual_scene id=\"Scene\" name=\"Scene\">\n";
    for (const ColladaNode& item : nodes)
        text << node(item, materialOfMesh);
    text << "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#Scene\"/></scene>\n"
         << "</COLLADA>\n";
    return text.str();
}

std::string colladaDocument(const std::vector<ColladaMaterial>& materials, const std::vector<ColladaMesh>& meshes)
{
    std::vector<ColladaNode> nodes;
    // One root node per mesh, placed at the origin.
    for (const ColladaMesh& mesh : meshes)
        nodes.push_back({mesh.name + "-node", {mesh.name}, {}, glm::vec3(0.0f)});
    return colladaDocument(materials, meshes, nodes);
}

// Hits the first float array in the document, which is the positions of the first mesh, as
// geometry() writes them first. A document without such an array comes back unchanged.
std::string withEmptyPositionArray(std::string document)
{
    const std::size_t start = document.find("<float_array id=\"");
    const std::size_t valuesStart = document.find('>', start);
    const std::size_t end = document.find("</float_array>", valuesStart);
    if (start == std::string::npos || valuesStart == std::string::npos || end == std::string::npos)
        return document;
    const std::size_t count = document.find("count=\"", start);
    // The values go first: they lie behind the count attribute, so its position stays valid. The 7
    // below is the length of count=" and count="9" ends up as count="0".
    document.replace(valuesStart + 1, end - valuesStart - 1, "");
    const std::size_t countEnd = document.find('"', count + 7);
    document.replace(count + 7, countEnd - count - 7, "0");
    return document;
}

std::string withStrayCharacterInIndices(std::string document)
{
    const std::size_t list = document.find("<p>");
    // Only the first index list is changed: "0 1 2" becomes "( 0 1 2", with the triangle count
    // left as it was.
    if (list != std::string::npos)
        document.insert(list + 3, "( ");
    return document;
}
