#include "content/MaterialGrouping.h"

std::vector<std::size_t> groupByMaterial(const std::vector<Material>& materials)
{
    std::vector<std::size_t> order;
    order.reserve(materials.size());
    std::vector<bool> placed(materials.size(), false);
    // Quadratic in the mesh count, run once at start-up.
    for (std::size_t first = 0; first < materials.size(); ++first) {
        if (placed[first])
            continue;
        // The group's first member goes in unconditionally, so a material that
        // compares unequal to itself (a NaN colour) is still kept.
        order.push_back(first);
        placed[first] = true;
        for (std::size_t other = first + 1; other < materials.size(); ++other) {
            if (!placed[other] && materials[other] == materials[first]) {
                order.push_back(other);
                placed[other] = true;
            }
        }
    }
    return order;
}
