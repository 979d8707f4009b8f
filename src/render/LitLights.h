#pragma once
// Which lights shine: bit i of spot for spot light i, of point for point
// light j.

struct LitLights {
    unsigned spot = 0;
    unsigned point = 0;
    bool operator==(const LitLights& other) const { return spot == other.spot && point == other.point; }
    bool operator!=(const LitLights& other) const { return !(*this == other); }
    // Every light of other is lit here too.
    bool covers(const LitLights& other) const
    {
        return (other.spot & ~spot) == 0 && (other.point & ~point) == 0;
    }
};
