#pragma once
// How much of the hatched image a frame needs, from the hatching blend: the
// scene program skips the work the combine pass will not show. The mode
// travels with each scene pass's draw down to the meshes, which send it as
// the fourth component of "controls".

// The modes as the scene program reads them.
constexpr int litOnlyHatching = 0;
constexpr int hatchedOnlyHatching = 1;
constexpr int litAndHatchedHatching = 2;

// litOnlyHatching for a blend of exactly 0; hatchedOnlyHatching for 1 or
// more; litAndHatchedHatching for anything else, negative values included.
int hatchingModeFor(float hatchingBlend);
