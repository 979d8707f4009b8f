#include "music/Score.h"

#include "common/Rng.h"

namespace {

// Pitches of the D major pentatonic scale.
constexpr int D3 = 50, E3 = 52, A2 = 45, B2 = 47;
constexpr int D4 = 62, E4 = 64, Fs4 = 66, A4 = 69, B4 = 71;
constexpr int D5 = 74, E5 = 76, Fs5 = 78, A5 = 81, B5 = 83;
constexpr int A3 = 57, B3 = 59;

// Two bars per chord: Dadd9, Bm7, Esus4(7), Asus2 — all inside the scale.
struct Chord {
    int root;
    int tones[4];
};
constexpr Chord kChords[4] = {
    {D3, {D4 - 12, A3, E4, Fs4}},
    {B2, {B3, D4, Fs4, A4}},
    {E3, {E3, B3, D4, A4}},
    {A2, {A3, B3, E4, A4}},
};

// The tune's phrases: (pitch, beats); a pitch of 0 is a rest.
struct Step {
    int midi;
    double beats;
};
const std::vector<Step> kThemeA = {
    {Fs4, 2}, {A4, 1}, {B4, 1},   {A4, 3},  {Fs4, 1},  {D5, 2}, {B4, 1}, {A4, 1}, {B4, 4},
    {E5, 1.5}, {D5, 0.5}, {B4, 2}, {A4, 2}, {B4, 1},   {A4, 1}, {E4, 2}, {Fs4, 1}, {E4, 1}, {A4, 4},
};
const std::vector<Step> kThemeB = {
    {D5, 1},  {E5, 1}, {Fs5, 2}, {E5, 1}, {D5, 1}, {B4, 2},  {Fs5, 2}, {E5, 1}, {D5, 1}, {D5, 3}, {B4, 1},
    {A4, 1},  {B4, 1}, {D5, 1},  {E5, 1}, {E5, 4}, {D5, 1.5}, {B4, 0.5}, {A4, 2}, {B4, 2}, {A4, 2},
};
const std::vector<Step> kCoda = {
    {Fs4, 2}, {A4, 1}, {B4, 1}, {A4, 3}, {Fs4, 1}, {E4, 2}, {Fs4, 1}, {E4, 1}, {D4, 8},
};

// Koto patterns over a chord: which chord tone on each eighth note (-1 = rest).
constexpr int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 3, 2};
constexpr int kSparse[8] = {0, -1, -1, 2, -1, -1, 1, -1};

double barStart(int bar) { return bar * kBeatsPerBar * kBeat; }
const Chord& chordOfBar(int bar) { return kChords[(bar / 2) % 4]; }

void addPhrase(std::vector<Note>& notes, const std::vector<Step>& phrase, int firstBar, float velocity, Rng& rng)
{
    double t = barStart(firstBar);
    for (const auto& step : phrase) {
        double length = step.beats * kBeat;
        if (step.midi > 0)
            notes.push_back({t + rng.range(-0.015f, 0.015f), length * 0.97, step.midi,
                             velocity * rng.range(0.9f, 1.0f), 0.15f, Voice::Flute});
        t += length;
    }
}

void addKotoBar(std::vector<Note>& notes, int bar, const int (&pattern)[8], float velocity, Rng& rng)
{
    const Chord& chord = chordOfBar(bar);
    for (int eighth = 0; eighth < 8; ++eighth) {
        int tone = pattern[eighth];
        if (tone < 0)
            continue;
        // A human hand: slightly early or late, a little louder on the beat.
        double t = barStart(bar) + eighth * kBeat * 0.5 + rng.range(-0.012f, 0.012f);
        float accent = eighth % 2 == 0 ? 1.0f : 0.8f;
        notes.push_back({t, kBeat * 1.5, chord.tones[tone] + 12, velocity * accent * rng.range(0.85f, 1.0f),
                         -0.35f + 0.1f * tone, Voice::Koto});
    }
}

void addBass(std::vector<Note>& notes, int bar, float velocity)
{
    if (bar % 2 == 0)
        notes.push_back({barStart(bar), kBeat * 7.5, chordOfBar(bar).root, velocity, -0.1f, Voice::Koto});
}

void addPad(std::vector<Note>& notes, int bar, float velocity)
{
    if (bar % 2 != 0)
        return;
    const Chord& chord = chordOfBar(bar);
    const float pans[3] = {-0.6f, 0.0f, 0.6f};
    for (int i = 0; i < 3; ++i)
        notes.push_back({barStart(bar), kBeat * 8.2, chord.tones[i + 1] - (i == 0 ? 0 : 12), velocity, pans[i], Voice::Pad});
}

void addChimes(std::vector<Note>& notes, int firstBar, int lastBar, int count, Rng& rng)
{
    const int bells[5] = {D5 + 12, E5 + 12, Fs5 + 12, A5 + 12, B5 + 12};
    for (int i = 0; i < count; ++i) {
        double t = barStart(firstBar) + rng.uniform() * (barStart(lastBar) - barStart(firstBar));
        notes.push_back({t, 0.0, bells[rng.below(5)], rng.range(0.15f, 0.3f), rng.range(-0.8f, 0.8f), Voice::Chime});
    }
}

} // namespace

std::vector<Note> composeSiesta()
{
    Rng rng(2018);
    std::vector<Note> notes;
    // Bars 0-3: the room wakes — pad, a few plucked notes, chimes.
    for (int bar = 0; bar < 4; ++bar) {
        addPad(notes, bar, 0.5f);
        addKotoBar(notes, bar, kSparse, 0.5f, rng);
    }
    addChimes(notes, 0, 4, 5, rng);
    // Bars 4-11: the koto settles into its pattern.
    for (int bar = 4; bar < 12; ++bar) {
        addPad(notes, bar, 0.45f);
        addKotoBar(notes, bar, kArpeggio, 0.55f, rng);
        addBass(notes, bar, 0.5f);
    }
    // Bars 12-19: the flute sings the theme.
    addPhrase(notes, kThemeA, 12, 0.55f, rng);
    // Bars 20-27: the answer, a little higher.
    addPhrase(notes, kThemeB, 20, 0.55f, rng);
    for (int bar = 12; bar < 28; ++bar) {
        addPad(notes, bar, 0.4f);
        addKotoBar(notes, bar, bar % 8 == 7 ? kSparse : kArpeggio, 0.5f, rng);
        addBass(notes, bar, 0.5f);
    }
    addChimes(notes, 18, 28, 3, rng);
    // Bars 28-35: the theme returns and comes to rest on D.
    addPhrase(notes, kCoda, 28, 0.5f, rng);
    for (int bar = 28; bar < 34; ++bar) {
        addPad(notes, bar, 0.4f);
        addKotoBar(notes, bar, bar < 32 ? kArpeggio : kSparse, 0.45f, rng);
        addBass(notes, bar, 0.45f);
    }
    // Final chord: a slow upward strum, then stillness and chimes.
    const int strum[6] = {D3, A3, D4, E4, Fs4, A4};
    for (int i = 0; i < 6; ++i)
        notes.push_back({barStart(34) + i * 0.09, kBeat * 6, strum[i] + (i > 1 ? 12 : 0), 0.5f, -0.4f + 0.15f * i, Voice::Koto});
    notes.push_back({barStart(34), kBeat * 6, D4, 0.4f, 0.0f, Voice::Pad});
    notes.push_back({barStart(34), kBeat * 6, A3, 0.35f, -0.5f, Voice::Pad});
    addChimes(notes, 34, 36, 2, rng);
    return notes;
}
