// Synthesizes the demo's music and encodes it to MP3.
// Usage: ombral_bake_music <output.mp3>
// The piece is composed and rendered from fixed seeds: every bake gives the same bytes.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "music/Mp3Writer.h"
#include "music/Reverb.h"
#include "music/Score.h"
#include "music/Synth.h"

namespace {

constexpr int kBitrate = 192;           // kbit/s, transparent enough for soft timbres
constexpr double kTailSeconds = 1.0;    // silence after the last reverb has faded
constexpr double kFadeOutSeconds = 6.0;
constexpr double kFadeInSeconds = 0.3;
// Applied before the limiter, so a higher gain squashes the peaks harder instead of lifting them
// past full scale.
constexpr float kMasterGain = 2.4f;

// Relative loudness of the voices.
float voiceGain(Voice voice)
{
    switch (voice) {
    case Voice::Koto: return 0.5f;
    case Voice::Flute: return 0.42f;
    case Voice::Pad: return 0.06f;
    case Voice::Chime: return 0.22f;
    }
    return 0.0f;
}

void render(const std::vector<Note>& notes, StereoBuffer& mix)
{
    // Seeds follow the order of the list: two equal notes get different noise, yet each bake
    // repeats it. Inserting a note changes the seed of those after it.
    uint32_t seed = 1;
    for (const auto& note : notes) {
        double hz = midiToHertz(note.midi);
        std::vector<float> samples;
        switch (note.voice) {
        case Voice::Koto: samples = renderKoto(hz, note.duration, note.velocity, seed); break;
        case Voice::Flute: samples = renderFlute(hz, note.duration, note.velocity, seed); break;
        case Voice::Pad: samples = renderPad(hz, note.duration, note.velocity, seed); break;
        // No duration is passed: a chime rings for a fixed time.
        case Voice::Chime: samples = renderChime(hz, note.velocity, seed); break;
        }
        ++seed;
        // Timing jitter can put a koto note of the first bar up to 0.012 s before zero, and a
        // negative double must not be converted to size_t.
        size_t start = static_cast<size_t>(std::max(0.0, note.start) * kSampleRate);
        mix.addMono(samples, start, voiceGain(note.voice), note.pan);
    }
}

// Fades, master gain and a soft limiter, so nothing clips.
void master(StereoBuffer& mix)
{
    const double total = static_cast<double>(mix.frames()) / kSampleRate;
    for (size_t n = 0; n < mix.frames(); ++n) {
        double t = static_cast<double>(n) / kSampleRate;
        double fade = std::min(1.0, t / kFadeInSeconds);
        // Time left until the closing silence. The mix lasts about 128.06 s, so the fade starts
        // near 121.06 s and reaches zero at 127.06 s; at 124.06 s, 3 s remain and the factor is
        // 0.5.
        double untilEnd = total - kTailSeconds - t;
        if (untilEnd < kFadeOutSeconds)
            fade *= std::max(0.0, untilEnd / kFadeOutSeconds);
        for (auto* channel : {&mix.left, &mix.right}) {
            // tanh stays within -1..1 and bends gradually: a sample of 0.5 at full fade becomes
            // 1.2 here and about 0.83 after it.
            float v = (*channel)[n] * kMasterGain * static_cast<float>(fade);
            (*channel)[n] = std::tanh(v);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.mp3>\n", argv[0]);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    const double seconds = kPieceSeconds + kTailSeconds;
    // The length is fixed here, since addMono drops what runs past the last frame instead of
    // growing the buffer.
    StereoBuffer mix(static_cast<size_t>(seconds * kSampleRate));
    render(composeSiesta(), mix);
    applyReverb(mix, ReverbSettings{});
    // Has to follow the reverb, so that the fade also silences the tail and the limiter sees the
    // final sum.
    master(mix);
    if (!writeMp3(mix, kSampleRate, kBitrate, argv[1])) {
        std::fprintf(stderr, "could not encode %s\n", argv[1]);
        return 1;
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Baked %.1f s of music into %s in %.1f s\n", seconds, argv[1], elapsed);
    return 0;
}
