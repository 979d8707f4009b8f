/*
 * Turns a list of materials and a list of mesh parts into one COLLADA text and saves it.
 * colladaDocument first checks that each part names a known material, then lets the library
 * writers append to one shared string stream, so call order is document order. The pieces refer to
 * each other only through ids built from material and part names: node to geometry and material,
 * material to effect, effect to sampler, surface and image. A change to an id suffix therefore has
 * to be made on both sides. writeCollada builds the whole text in memory before it touches the
 * disk.
 */
#include "scene/ColladaWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Fixed dates keep the file identical from bake to bake.
constexpr const char* kFixedDate = "2018-01-01T00:00:00Z";
// Assimp maps a texture to a UV channel by the digits that end this name.
constexpr const char* kUvSet = "UVSET0";

// Shortest fixed-point text with 4 decimals, without "-0".
std::string number(float value)
{
    // Rounding to four decimals happens here; the steps below only trim text.
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    std::string s(text);
    // The printed decimal point stops this loop, so zeros of the whole part survive: 10 goes
    // "10.0000", "10.", "10", and 0.5 goes "0.5000", "0.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // Tiny negatives and negative zero end up here: -0.00001 prints as "-0.0000" and is trimmed to
    // "-0". worldToFile yields negative zero for a vertex at world z = 0.
    if (s == "-0")
        s = "0";
    return s;
}

std::string colour(glm::vec3 c, float alpha = 1.0f)
{
    return number(c.r) + " " + number(c.g) + " " + number(c.b) + " " + number(alpha);
}

// Both ids are built in one place because two writers must agree on each. Material "a" with map
// "diffuse" gives "a-diffuse-sampler", declared by writeSampler and used by textureRef, and
// "a-diffuse-image", declared by writeImages and used by writeSampler.
std::string samplerId(const MaterialSpec& m, const std::string& map) { return m.name + "-" + map + "-sampler"; }
std::string imageId(const MaterialSpec& m, const std::string& map) { return m.name + "-" + map + "-image"; }

void writeImages(std::ostringstream& out, const std::vector<MaterialSpec>& materials)
{
    out << "  <library_images>\n";
    auto image = [&](const MaterialSpec& m, const std::string& map, const std::string& path) {
        out << "    <image id=\"" << imageId(m, map) << "\" name=\"" << imageId(m, map) << "\">\n"
            << "      <init_from>" << path << "</init_from>\n"
            << "    </image>\n";
    };
    for (const auto& m : materials) {
        // A material without textures gets no image entry; writeEffects gives it a plain diffuse
        // colour instead.
        if (!m.textured())
            continue;
        image(m, "diffuse", m.diffusePath());
        if (m.specularMap)
            image(m, "specular", m.specularPath());
        if (m.normalMap)
            image(m, "normal", m.normalPath());
    }
    out << "  </library_images>\n";
}

// Declares the two parameters between a texture reference and its image: the sampler names the
// surface, and the surface names the image id. The sids carry material and map name, so the up to
// three pairs in one effect don't collide.
void writeSampler(std::ostringstream& out, const MaterialSpec& m, const std::string& map)
{
    std::string surface = m.name + "-" + map + "-surface";
    out << "        <newparam sid=\"" << surface << "\">\n"
        << "          <surface type=\"2D\">\n"
        << "            <init_from>" << imageId(m, map) << "</init_from>\n"
        << "          </surface>\n"
        << "        </newparam>\n"
        << "        <newparam sid=\"" << samplerId(m, map) << "\">\n"
        << "          <sampler2D>\n"
        << "            <source>" << surface << "</source>\n"
        << "          </sampler2D>\n"
        << "        </newparam>\n";
}

std::string textureRef(const MaterialSpec& m, const std::string& map)
{
    // The texcoord name is only a symbol. The bind_vertex_input in writeScene ties it to TEXCOORD
    // set 0 of the mesh, so both must use kUvSet.
    return "<texture texture=\"" + samplerId(m, map) + "\" texcoord=\"" + kUvSet + "\"/>";
}

void writeEffects(std::ostringstream& out, const std::vector<MaterialSpec>& materials)
{
    out << "  <library_effects>\n";
    for (const auto& m : materials) {
        out << "    <effect id=\"" << m.name << "-effect\">\n"
            << "      <profile_COMMON>\n";
        // The schema wants the parameters ahead of the technique that refers to them.
        if (m.textured()) {
            writeSampler(out, m, "diffuse");
            if (m.specularMap)
                writeSampler(out, m, "specular");
            if (m.normalMap)
                writeSampler(out, m, "normal");
        }
        out << "        <technique sid=\"common\">\n"
            << "          <phong>\n"
            << "            <emission><color sid=\"emission\">" << colour(m.emissiveColor) << "</color></emission>\n"
            << "            <ambient><color sid=\"ambient\">" << colour(m.ambientColor) << "</color></ambient>\n";
        // The texture replaces the colour rather than being multiplied by it, so diffuseColor has
        // no effect on a textured material.
        if (m.textured())
            out << "            <diffuse>" << textureRef(m, "diffuse") << "</diffuse>\n";
        else
            out << "            <diffuse><color sid=\"diffuse\">" << colour(m.diffuseColor) << "</color></diffuse>\n";
        if (m.specularMap)
            out << "            <specular>" << textureRef(m, "specular") << "</specular>\n";
        else
            out << "            <specular><color sid=\"specular\">" << colour(m.specularColor) << "</color></specular>\n";
        out << "            <shininess><float sid=\"shininess\">" << number(m.shininess) << "</float></shininess>\n";
        // In A_ONE mode opacity is the alpha of the transparent colour times transparency. With
        // that alpha fixed at 1, an opacity of 0.4 is written as 0.4. Materials at 1 or above
        // leave both elements out.
        if (m.opacity < 1.0f) {
            out << "            <transparent opaque=\"A_ONE\"><color>1 1 1 1</color></transparent>\n"
                << "            <transparency><float sid=\"transparency\">" << number(m.opacity) << "</float></transparency>\n";
        }
        out << "          </phong>\n";
        // The common phong model has no slot for a normal map, hence the profile-specific extra,
        // placed after the phong block and inside the technique.
        if (m.normalMap) {
            out << "          <extra>\n"
                << "            <technique profile=\"FCOLLADA\">\n"
                << "              <bump>" << textureRef(m, "normal") << "</bump>\n"
                << "            </technique>\n"
                << "          </extra>\n";
        }
        out << "        </technique>\n"
            << "      </profile_COMMON>\n"
            << "    </effect>\n";
    }
    out << "  </library_effects>\n";
}

void writeMaterials(std::ostringstream& out, const std::vector<MaterialSpec>& materials)
{
    out << "  <library_materials>\n";
    for (const auto& m : materials)
        out << "    <material id=\"" << m.name << "-material\" name=\"" << m.name << "\">\n"
            << "      <instance_effect url=\"#" << m.name << "-effect\"/>\n"
            << "    </material>\n";
    out << "  </library_materials>\n";
}

// Writes one vertex attribute as a float array with its accessor. get(vertex, k) returns component
// k, for k from 0 to stride - 1, and paramNames needs at least stride entries. The array count is
// in floats, the accessor count in vertices: 4 vertices at stride 3 give 12 and 4.
template <typename Get>
void writeSource(std::ostringstream& out, const std::string& id, const MeshPart& part, int stride,
                 const char* const* paramNames, Get get)
{
    size_t count = part.vertices.size();
    out << "        <source id=\"" << id << "\">\n"
        << "          <float_array id=\"" << id << "-array\" count=\"" << count * stride << "\">";
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < stride; ++k) {
            out << (i == 0 && k == 0 ? "" : " ") << number(get(part.vertices[i], k));
        }
    }
    out << "</float_array>\n"
        << "          <technique_common>\n"
        << "            <accessor source=\"#" << id << "-array\" count=\"" << count << "\" stride=\"" << stride << "\">\n";
    for (int k = 0; k < stride; ++k)
        out << "              <param name=\"" << paramNames[k] << "\" type=\"float\"/>\n";
    out << "            </accessor>\n"
        << "          </technique_common>\n"
        << "        </source>\n";
}

void writeGeometries(std::ostringstream& out, const std::vector<MeshPart>& parts)
{
    static const char* const xyz[] = {"X", "Y", "Z"};
    static const char* const st[] = {"S", "T"};
    out << "  <library_geometries>\n";
    for (const auto& part : parts) {
        std::string mesh = part.name + "-mesh";
        out << "    <geometry id=\"" << mesh << "\" name=\"" << part.name << "\">\n"
            << "      <mesh>\n";
        // Positions and normals take the same axis change. It is a pure rotation, so normals keep
        // their length and triangles their winding, and the indices can be written unchanged.
        writeSource(out, mesh + "-positions", part, 3, xyz,
                    [](const BakedVertex& v, int k) { return worldToFile(v.position)[k]; });
        writeSource(out, mesh + "-normals", part, 3, xyz,
                    [](const BakedVertex& v, int k) { return worldToFile(v.normal)[k]; });
        writeSource(out, mesh + "-map-0", part, 2, st, [](const BakedVertex& v, int k) { return v.uv[k]; });
        // All inputs below use offset 0, so a single index per corner picks position, normal and
        // UV together. This works because the three sources come from the same vertex list in the
        // same order.
        out << "        <vertices id=\"" << mesh << "-vertices\">\n"
            << "          <input semantic=\"POSITION\" source=\"#" << mesh << "-positions\"/>\n"
            << "        </vertices>\n"
            << "        <triangles material=\"" << part.material << "-material\" count=\"" << part.triangleCount() << "\">\n"
            << "          <input semantic=\"VERTEX\" source=\"#" << mesh << "-vertices\" offset=\"0\"/>\n"
            << "          <input semantic=\"NORMAL\" source=\"#" << mesh << "-normals\" offset=\"0\"/>\n"
            << "          <input semantic=\"TEXCOORD\" source=\"#" << mesh << "-map-0\" offset=\"0\" set=\"0\"/>\n"
            << "          <p>";
        for (size_t i = 0; i < part.indices.size(); ++i)
            out << (i ? " " : "") << part.indices[i];
        out << "</p>\n"
            << "        </triangles>\n"
            << "      </mesh>\n"
            << "    </geometry>\n";
    }
    out << "  </library_geometries>\n";
}

void writeScene(std::ostringstream& out, const std::vector<MeshPart>& parts)
{
    out << "  <library_visual_scenes>\n"
        << "    <visual_scene id=\"Scene\" name=\"Scene\">\n";
    for (const auto& part : parts) {
        // The node carries no transform because the vertices are already in file coordinates. The
        // material symbol must equal the one on the part's triangles element.
        out << "      <node id=\"" << part.name << "\" name=\"" << part.name << "\" type=\"NODE\">\n"
            << "        <instance_geometry url=\"#" << part.name << "-mesh\" name=\"" << part.name << "\">\n"
            << "          <bind_material>\n"
            << "            <technique_common>\n"
            << "              <instance_material symbol=\"" << part.material << "-material\" target=\"#"
            << part.material << "-material\">\n"
            << "                <bind_vertex_input semantic=\"" << kUvSet << "\" input_semantic=\"TEXCOORD\" input_set=\"0\"/>\n"
            << "              </instance_material>\n"
            << "            </technique_common>\n"
            << "          </bind_material>\n"
            << "        </instance_geometry>\n"
            << "      </node>\n";
    }
    out << "    </visual_scene>\n"
        << "  </library_visual_scenes>\n"
        << "  <scene>\n"
        << "    <instance_visual_scene url=\"#Scene\"/>\n"
        << "  </scene>\n";
}

} // namespace

// Undoes the turn described in the header: world (1, 2, 3) becomes file (1, -3, 2), which the
// placement carries back to (1, 2, 3).
glm::vec3 worldToFile(glm::vec3 world) { return glm::vec3(world.x, -world.z, world.y); }

std::string colladaDocument(const std::vector<MaterialSpec>& materials, const std::vector<MeshPart>& parts)
{
    // Checked before any output, since an unknown material would leave the node pointing at an id
    // that doesn't exist. Names also have to be unique within each list, because the ids are built
    // from them.
    for (const auto& part : parts) {
        bool known = false;
        for (const auto& m : materials)
            known = known || m.name == part.material;
        if (!known)
            throw std::runtime_error("mesh " + part.name + " uses unknown material " + part.material);
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        << "  <asset>\n"
        << "    <contributor>\n"
        << "      <author>ombral</author>\n"
        << "      <authoring_tool>ombral_bake_scene</authoring_tool>\n"
        << "    </contributor>\n"
        << "    <created>" << kFixedDate << "</created>\n"
        << "    <modified>" << kFixedDate << "</modified>\n"
        << "    <unit name=\"meter\" meter=\"1\"/>\n"
        << "    <up_axis>Z_UP</up_axis>\n"
        << "  </asset>\n";
    writeImages(out, materials);
    writeEffects(out, materials);
    writeMaterials(out, materials);
    writeGeometries(out, parts);
    writeScene(out, parts);
    out << "</COLLADA>\n";
    return out.str();
}

// Returns false if the stream reports an error after the write. An unknown material, a directory
// that can't be created or a failed rename throws instead.
bool writeCollada(const std::string& path, const std::vector<MaterialSpec>& materials,
                  const std::vector<MeshPart>& parts)
{
    std::string document = colladaDocument(materials, parts);
    std::filesystem::path target(path);
    // A bare file name has no parent, so there is nothing to create. Directories that already
    // exist are no error.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    // Sits beside the target, so the rename stays within one directory.
    std::string temporary = path + ".partial";
    {
        // Binary mode keeps line ends as written, so the bytes don't differ between platforms.
        std::ofstream file(temporary, std::ios::binary);
        file << document;
        if (!file)
            return false;
    }
    // The stream's block has ended by now, so the file is closed before it is renamed; Windows
    // would refuse to move it while open. An existing target is replaced.
    std::filesystem::rename(temporary, target);
    return true;
}
