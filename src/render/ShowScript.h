#pragma once
// The show's script: timed events that switch and move the lights and blend
// the hatching and the contours in and out, about two minutes long.

class Scene;

// Number of events registerShowScript appends.
constexpr int showScriptEventCount = 22;

// Length of the show in seconds: its camera path's. The script's last
// changes run on a little past it, into frames nobody plays.
double showLength();

// Appends every event of the show to the scene's timeline, in firing order.
// Needs at least one spot light and two point lights when the events fire.
void registerShowScript(Scene& scene);
