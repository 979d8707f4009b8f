#pragma once
// Which of the scene pass's outputs a frame shows: the combine pass reads
// the lit image while the drawing does not cover it fully, the drawing
// while it shows at all, and the contour pass reads the normals while
// contours show. Outputs nobody reads are not written. GL-free.

struct SceneOutputs {
    bool lit = true;
    bool hatched = true;
    bool normals = true;

    bool operator==(const SceneOutputs& other) const
    {
        return lit == other.lit && hatched == other.hatched && normals == other.normals;
    }
};

// From the blends the frame is drawn with (0 .. 1 each; values outside
// count as their nearest end).
SceneOutputs sceneOutputsShown(float hatchingBlend, float contourBlend);
