// The source folders form layers: a folder includes only from itself and
// from the folders below it, so the folder diagram can be drawn from the
// includes alone and every arrow points down. The build refuses most
// upward includes itself (a layer's library finds only the headers of the
// layers it links); this check also reads what that build never compiles
// in the lower layer: headers only higher layers include, a layer without
// sources, lines the preprocessor skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder and the folders it may include from, bottom first.
const std::map<std::string, std::set<std::string>> allowedIncludes = {
    {"platform", {}},
    {"gl", {"platform"}},
    {"camera", {"platform", "gl"}},
    {"shaders", {"platform", "gl", "camera"}},
    {"content", {"platform", "gl", "camera", "shaders"}},
    {"scene", {"platform", "gl", "camera", "shaders", "content"}},
    {"lights", {"platform", "gl", "camera", "shaders", "content", "scene"}},
    {"render", {"platform", "gl", "camera", "shaders", "content", "scene", "lights"}},
    {"app", {"platform", "gl", "camera", "shaders", "content", "scene", "lights", "render"}},
    {"capture", {"platform", "gl", "camera", "shaders", "content", "scene", "lights", "render", "app"}},
};

// Include folders that belong to a layer without being its source folder:
// the GLSL files the shaders layer declares the programs' interfaces in
// (assets/shaders/, read as "glsl/NAME").
const std::map<std::string, std::string> layerOfIncludeFolder = {{"glsl", "shaders"}};

// The folder a quoted include names ("render/Scene.h" -> "render"); none
// for a system include or a header named without its folder.
std::optional<std::string> includedFolder(const std::string& line)
{
    static const std::regex quotedInclude(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+")");
    std::smatch match;
    if (!std::regex_search(line, match, quotedInclude))
        return std::nullopt;
    const auto layer = layerOfIncludeFolder.find(match[1].str());
    return layer == layerOfIncludeFolder.end() ? match[1].str() : layer->second;
}

// Why an include in `folder` breaks the layering; empty when it does not.
std::string layeringFault(const std::string& folder, const std::string& line)
{
    const std::optional<std::string> target = includedFolder(line);
    if (!target || *target == folder)
        return {};
    const auto row = allowedIncludes.find(folder);
    if (row == allowedIncludes.end())
        return folder + "/ has no row in the layer table";
    if (row->second.count(*target) == 0)
        return folder + "/ may not include from " + *target + "/";
    return {};
}

fs::path sourceRoot()
{
    return fs::path(OMBRAL_SOURCE_DIR) / "src";
}

TEST(Layering, TheCheckTellsAllowedFromForbiddenIncludes)
{
    const struct {
        const char* folder;
        const char* line;
        bool fault;
    } cases[] = {
        {"render", "#include \"lights/LightManager.h\"", false},
        {"render", "#include \"render/Scene.h\"", false},
        {"content", "#include <glm/vec3.hpp>", false},
        {"content", "#include \"Vertex.h\"", false},
        {"capture", "#include \"app/Application.h\"", false},
        {"content", "#include \"app/Gl.h\"", true},
        {"shaders", "#include \"lights/LightManager.h\"", true},
        {"scene", "  #  include \"render/Scene.h\"", true},
        {"gl", "#include \"camera/Camera.h\"", true},
        {"shaders", "#include \"glsl/uniform_blocks.txt\"", false},
        {"gl", "#include \"glsl/uniform_blocks.txt\"", true},
        {"newfolder", "#include \"gl/Gl.h\"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!layeringFault(c.folder, c.line).empty(), c.fault) << c.folder << ": " << c.line;
}

TEST(Layering, EverySourceFolderHasALayer)
{
    ASSERT_TRUE(fs::is_directory(sourceRoot())) << sourceRoot();
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot()))
        if (entry.is_directory())
            EXPECT_EQ(allowedIncludes.count(entry.path().filename().string()), 1u)
                << entry.path() << " needs a row in the layer table";
}

TEST(Layering, NoSourceIncludesFromAFolderAboveIt)
{
    std::vector<std::string> faults;
    int includesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot())) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string folder = fs::relative(entry.path(), sourceRoot()).begin()->string();
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            if (includedFolder(line))
                ++includesRead;
            const std::string fault = layeringFault(folder, line);
            if (!fault.empty())
                faults.push_back(fs::relative(entry.path(), sourceRoot()).string() + ":" +
                                 std::to_string(number) + ": " + fault);
        }
    }
    // Guards against a walk that found no sources and so no faults.
    EXPECT_GT(includesRead, 100);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

// Within a folder, each file pair (NAME.h with NAME.cpp) and the pairs it
// includes from the same folder: a loop among them is one idea split over
// files that cannot be read, tested or moved apart.
using PairIncludes = std::map<std::string, std::set<std::string>>;

// A loop of pairs, each including the next and the last the first; empty
// when there is none.
std::vector<std::string> includeLoop(const PairIncludes& includes)
{
    std::map<std::string, int> state;  // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::vector<std::string> loop;
    std::function<bool(const std::string&)> visit = [&](const std::string& pair) {
        state[pair] = 1;
        path.push_back(pair);
        const auto found = includes.find(pair);
        if (found != includes.end()) {
            for (const std::string& next : found->second) {
                if (state[next] == 1) {
                    loop.assign(std::find(path.begin(), path.end(), next), path.end());
                    return true;
                }
                if (state[next] == 0 && visit(next))
                    return true;
            }
        }
        path.pop_back();
        state[pair] = 2;
        return false;
    };
    for (const auto& [pair, targets] : includes)
        if (state[pair] == 0 && visit(pair))
            return loop;
    return {};
}

TEST(Layering, TheLoopCheckFindsALoopOfAnyLength)
{
    EXPECT_TRUE(includeLoop({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}).empty());
    EXPECT_EQ(includeLoop({{"a", {"b"}}, {"b", {"a"}}}).size(), 2u);
    EXPECT_EQ(includeLoop({{"x", {"a"}}, {"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}).size(), 3u);
    EXPECT_TRUE(includeLoop({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}).empty()) << "a diamond is no loop";
}

TEST(Layering, NoFilePairsOfAFolderIncludeEachOtherInALoop)
{
    std::map<std::string, PairIncludes> folders;
    static const std::regex sameTree(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/([A-Za-z0-9_]+)\.h")");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot())) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        const std::string folder = fs::relative(entry.path(), sourceRoot()).begin()->string();
        const std::string pair = entry.path().stem().string();
        std::set<std::string>& targets = folders[folder][pair];
        std::ifstream file(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(file, line))
            if (std::regex_search(line, match, sameTree) && match[1].str() == folder && match[2].str() != pair)
                targets.insert(match[2].str());
    }
    EXPECT_GT(folders.size(), 5u);
    for (const auto& [folder, includes] : folders) {
        const std::vector<std::string> loop = includeLoop(includes);
        if (!loop.empty()) {
            std::string text;
            for (const std::string& pair : loop)
                text += pair + " -> ";
            ADD_FAILURE() << folder << "/: " << text << loop.front();
        }
    }
}

} // namespace
