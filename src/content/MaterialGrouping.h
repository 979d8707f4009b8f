#pragma once
// Orders meshes so that meshes with equal materials are neighbours, which
// lets model drawing skip the material set-up between them.

#include <cstddef>
#include <vector>

#include "content/Material.h"

// Returns the new order as indices into `materials`: groups follow the
// position of their first member, members keep their original order.
std::vector<std::size_t> groupByMaterial(const std::vector<Material>& materials);
