#pragma once
// Which variant of the scene program each set of lit lights draws with.
// On a software rasteriser a variant that leaves out the dark lights' code
// saves a share of every frame, but costs its build and the code generation
// at its first draw (about a second on two cores, per set of outputs). A
// set lit only briefly in the show does not win that back: it draws with the
// variant of a set lit longer that covers its lights, which then asks the
// uniforms whether each light it may lack is lit. Sets lit long keep a
// variant of their own (in the dojo's show, every set that another covers).

#include <vector>

#include "render/LitLights.h"

// The lights a variant's code holds: `lit` always shining, `maybeLit` asked
// of the uniforms at each draw.
struct SceneVariantLights {
    LitLights lit;
    LitLights maybeLit;
    bool operator==(const SceneVariantLights& other) const
    {
        return lit == other.lit && maybeLit == other.maybeLit;
    }
};

// How long the show draws with a set of lit lights, in pencil or not.
struct ShownLightSet {
    LitLights lit;
    bool pencil = false;
    double seconds = 0.0;
};

// A set shown at least this long keeps a variant of its own. Measured on two
// llvmpipe cores at 1280 x 720: drawing the dark room with the skylight's
// variant cost 0.14 s of CPU more per frame, while a variant's first draws
// cost 0.4 to 1.8 s once: a set held for about a second of the show already
// wins its variant back. (On a GPU a uniform branch is nearly free, and a
// longer time would suit.)
constexpr double ownVariantMinimumSeconds = 1.0;

class SceneVariantPlan {
public:
    // Every set its own variant (no sharing).
    SceneVariantPlan() = default;
    // Short sets join the smallest long set (then the longest shown) of the
    // same mode that covers them; one that none covers keeps its own.
    static SceneVariantPlan forShow(const std::vector<ShownLightSet>& shown,
                                    double minimumSeconds = ownVariantMinimumSeconds);

    // The variant a frame with these lights draws with.
    SceneVariantLights variantFor(const LitLights& lit, bool pencil) const;

private:
    struct Sharing {
        LitLights lit;
        bool pencil = false;
        LitLights host;  // the long set whose variant it draws with
    };
    std::vector<Sharing> sharing_;
    // The lights a host's variant may have dark, per host (and mode).
    struct Host {
        LitLights lit;
        bool pencil = false;
        LitLights alwaysLit;
    };
    std::vector<Host> hosts_;
};
