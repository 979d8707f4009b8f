#pragma once
// How much of the hatched image a frame needs, from the hatching blend: the
// scene program skips the work the combine pass will not show.

// 0: lit image only (blend exactly 0); 1: hatched only (blend 1 or more);
// 2: both (anything else, negative values included).
int hatchingModeFor(float hatchingBlend);
