/*
 * Turns an import result into one flat byte string and back. The writer appends raw values and
 * puts a 64-bit count ahead of strings and lists; the reader walks the same sequence with a
 * position and a flag that stays false after the first failed read. The bytes carry no tags, so
 * encoder and decoder must handle the same items with the same types in the same order. Vertices
 * and materials take their order from shared member tables, used in both directions.
 */
#include "content/ImportTransfer.h"

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace {

class Writer {
public:
    template <typename T>
    void value(const T& item)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&item), sizeof(T));
    }
    template <typename T>
    void array(const std::vector<T>& items)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        // The count has a fixed 64-bit type because value() writes as many bytes as its argument's
        // type has, and the reader asks for exactly eight.
        value(static_cast<std::uint64_t>(items.size()));
        if (!items.empty())
            bytes.append(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(T));
    }
    void text(const std::string& item)
    {
        value(static_cast<std::uint64_t>(item.size()));
        bytes.append(item);
    }

    std::string bytes;
};

// Reads what Writer wrote; any read past the end marks the whole result as
// incomplete.
class Reader {
public:
    // Holds a reference, so the string must outlive the reader. start may equal the size but not
    // exceed it, or the unsigned subtraction for the bytes left would wrap.
    Reader(const std::string& bytes, std::size_t start) : bytes(bytes), position(start) {}

    template <typename T>
    T value()
    {
        // Zeroed first, so a failed read yields 0: a count read past the end then starts no loop
        // and allocates nothing.
        T item{};
        if (take(sizeof(T)))
            std::memcpy(&item, bytes.data() + position - sizeof(T), sizeof(T));
        return item;
    }
    template <typename T>
    std::vector<T> array()
    {
        const std::uint64_t count = value<std::uint64_t>();
        // Dividing the bytes left avoids the overflow that count * sizeof(T) could have, and
        // refuses an impossible count before allocating. With 10 bytes left and 4-byte items, a
        // count of 2 passes and 3 does not.
        if (count > (bytes.size() - position) / sizeof(T)) {
            complete = false;
            return {};
        }
        std::vector<T> items(count);
        // An empty vector's data() may be null, which memcpy may not take
        // even for no bytes (a mesh of points and lines has no indices).
        if (count > 0 && take(count * sizeof(T)))
            std::memcpy(items.data(), bytes.data() + position - count * sizeof(T), count * sizeof(T));
        return items;
    }
    std::string text()
    {
        const std::uint64_t size = value<std::uint64_t>();
        if (!take(size))
            return {};
        return bytes.substr(position - size, size);
    }

    bool complete = true;

private:
    // Moves position past the item before the caller copies it, which is why callers read from
    // position minus the size. On failure position stays where it was.
    bool take(std::uint64_t size)
    {
        // Compares with what is left rather than adding to position, since that sum could wrap for
        // a huge size. Once the flag is false, later reads are refused even if they would fit.
        if (!complete || size > bytes.size() - position) {
            complete = false;
            return false;
        }
        position += size;
        return true;
    }

    const std::string& bytes;
    std::size_t position;
};

// Every field of a vertex and of a material, in the order they cross the
// pipe. A field added to either type changes its size and fails the build
// here until it is listed (and so carried); padding would too, so the lists
// must cover the whole object.
constexpr auto vertexFields = std::make_tuple(&Vertex::position, &Vertex::normal, &Vertex::texCoords,
                                              &Vertex::tangent, &Vertex::bitangent);
constexpr auto materialFields = std::make_tuple(
    &Material::id, &Material::ambientColor, &Material::diffuseColor, &Material::specularColor,
    &Material::emissiveColor, &Material::shininess, &Material::diffuseTexture, &Material::specularTexture,
    &Material::normalTexture, &Material::heightTexture, &Material::tonalArtMap, &Material::opacity);

template <typename Object, typename... Field>
constexpr std::size_t fieldBytes(const std::tuple<Field Object::*...>&)
{
    // Adds up the sizes of the listed members. With 4-byte int and float, the material list gives
    // 48 for its four colours and 32 for its eight numbers, 80 in all.
    return (sizeof(Field) + ... + 0);
}
static_assert(fieldBytes(vertexFields) == sizeof(Vertex), "a Vertex field is not carried from the import helper");
static_assert(fieldBytes(materialFields) == sizeof(Material),
              "a Material field is not carried from the import helper");

// glm's vectors are not trivially copyable: they cross component by
// component. A field of a type without an overload here does not build.
void putField(Writer& out, const glm::vec2& v)
{
    out.value(v.x);
    out.value(v.y);
}

void putField(Writer& out, const glm::vec3& v)
{
    out.value(v.x);
    out.value(v.y);
    out.value(v.z);
}

template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
void putField(Writer& out, Number number)
{
    out.value(number);
}

void getField(Reader& in, glm::vec2& v)
{
    v.x = in.value<float>();
    v.y = in.value<float>();
}

void getField(Reader& in, glm::vec3& v)
{
    v.x = in.value<float>();
    v.y = in.value<float>();
    v.z = in.value<float>();
}

template <typename Number, std::enable_if_t<std::is_arithmetic_v<Number>, int> = 0>
void getField(Reader& in, Number& number)
{
    // The field's own type sets the width read, matching what putField() wrote for the same table
    // entry.
    number = in.value<Number>();
}

template <typename Object, typename Fields>
void putFields(Writer& out, const Object& object, const Fields& fields)
{
    // The comma fold runs from left to right, so fields are written in table order; getFields()
    // depends on the same rule.
    std::apply([&](auto... field) { (putField(out, object.*field), ...); }, fields);
}

template <typename Object, typename Fields>
void getFields(Reader& in, Object& object, const Fields& fields)
{
    std::apply([&](auto... field) { (getField(in, object.*field), ...); }, fields);
}

void put(Writer& out, const Material& material)
{
    putFields(out, material, materialFields);
}

Material getMaterial(Reader& in)
{
    Material material;
    getFields(in, material, materialFields);
    return material;
}

void put(Writer& out, const std::vector<Vertex>& vertices)
{
    out.value(static_cast<std::uint64_t>(vertices.size()));
    for (const Vertex& vertex : vertices)
        putFields(out, vertex, vertexFields);
}

std::vector<Vertex> getVertices(Reader& in)
{
    const auto count = in.value<std::uint64_t>();
    std::vector<Vertex> vertices;
    // Nothing is reserved from count, so a wrong one costs no memory and the loop stops at the
    // first failed read. The vertex cut short is still appended, but complete is false by then.
    for (std::uint64_t i = 0; i < count && in.complete; ++i) {
        Vertex vertex;
        getFields(in, vertex, vertexFields);
        vertices.push_back(vertex);
    }
    return vertices;
}

}  // namespace

std::string encodeImportResult(const ImportResult& result)
{
    Writer out;
    out.value(static_cast<std::uint8_t>(result.imported));
    out.text(result.log);
    // A Lookup owns a string and so is not trivially copyable; array() would refuse it, and the
    // entries go one by one.
    out.value(static_cast<std::uint64_t>(result.lookups.size()));
    for (const Lookup& lookup : result.lookups) {
        out.value(lookup.kind);
        out.text(lookup.path);
    }
    out.value(result.nextMaterialIdAfter);
    out.value(static_cast<std::uint64_t>(result.materials.size()));
    for (const Material& material : result.materials)
        put(out, material);
    out.value(static_cast<std::uint64_t>(result.meshes.size()));
    for (const Mesh& mesh : result.meshes) {
        out.text(mesh.name);
        put(out, mesh.material);
        put(out, mesh.vertices);
        out.array(mesh.indices);
    }
    return out.bytes;
}

// Fills result while reading, so after false it may hold a partial import that the caller must
// drop. The lists are appended to and should start empty.
bool decodeImportResult(const std::string& bytes, std::size_t start, ImportResult& result)
{
    Reader in(bytes, start);
    // Read as a number and tested, because copying an arbitrary byte straight into a bool could
    // give it an invalid value.
    result.imported = in.value<std::uint8_t>() != 0;
    result.log = in.text();
    const auto lookupCount = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < lookupCount && in.complete; ++i) {
        const auto kind = in.value<LookupKind>();
        result.lookups.push_back({kind, in.text()});
    }
    // The type named here must stay that of nextMaterialIdAfter, which decides how many bytes the
    // encoder writes.
    result.nextMaterialIdAfter = in.value<int>();
    const auto materialCount = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < materialCount && in.complete; ++i)
        result.materials.push_back(getMaterial(in));
    const auto meshCount = in.value<std::uint64_t>();
    for (std::uint64_t i = 0; i < meshCount && in.complete; ++i) {
        // Separate statements fix the order of the reads; as arguments of one call they could be
        // evaluated in any order.
        std::string name = in.text();
        const Material material = getMaterial(in);
        std::vector<Vertex> vertices = getVertices(in);
        std::vector<std::uint32_t> indices = in.array<std::uint32_t>();
        result.meshes.emplace_back(std::move(vertices), std::move(indices), material, std::move(name));
    }
    return in.complete;
}

std::size_t importResultStart(const std::string& bytes)
{
    // For "bbbr" and a result, marker is 3 and 4 is returned. Empty bytes or beats alone give
    // npos, which must be tested before indexing.
    const std::size_t marker = bytes.find_first_not_of(importBeat);
    if (marker == std::string::npos || bytes[marker] != importResultFollows)
        return std::string::npos;
    return marker + 1;
}
