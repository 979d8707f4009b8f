#pragma once
// The piece: "Siesta", a calm tune on the D major pentatonic scale (D E F# A B)
// for koto, bamboo flute, pad and wind chimes, about two minutes long.

#include <cstdint>
#include <vector>

enum class Voice { Koto, Flute, Pad, Chime };

struct Note {
    double start;    // seconds
    double duration; // seconds the note is held (voices add their own decay)
    int midi;        // pitch
    float velocity;  // 0..1
    float pan;       // -1 left .. 1 right
    Voice voice;
};

constexpr double kTempo = 68.0;                   // beats per minute: unhurried
constexpr double kBeat = 60.0 / kTempo;
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 36;                         // 36 bars of 4/4 at 68 bpm: 127 s
constexpr double kPieceSeconds = kBars * kBeatsPerBar * kBeat;

std::vector<Note> composeSiesta();
