/*
 * Rebuilds the given programs in order, counting those replaced and those kept; a failure is
 * printed and added to the result's errors, and the loop goes on with the next program.
 */
#include "shaders/ShaderReload.h"

#include <iostream>

#include "shaders/Shader.h"

ShaderReloadResult reloadShaders(const std::vector<Shader*>& programs)
{
    ShaderReloadResult result;
    for (Shader* shader : programs) {
        std::string error;
        if (shader->rebuild(error)) {
            ++result.rebuilt;
            continue;
        }
        ++result.kept;
        result.errors.push_back(error);
        std::cout << error << std::endl;
    }
    std::cout << "Shaders reloaded: " << result.rebuilt << " programs rebuilt, " << result.kept
              << " kept as they were" << std::endl;
    return result;
}
