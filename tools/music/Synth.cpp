#include "music/Synth.h"

#include <algorithm>
#include <cmath>

#include "common/Rng.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Koto: how long a string rings and how bright the pluck is.
constexpr double kKotoRing = 3.2;          // seconds of ringing after the note's end at most
constexpr float kKotoLoopDamping = 0.9965f;
// Flute: envelope and expression.
constexpr double kFluteAttack = 0.12, kFluteRelease = 0.35;
constexpr double kVibratoRate = 5.2, kVibratoDepth = 0.006, kVibratoDelay = 0.35;
constexpr float kBreath = 0.09f;
// Pad: slow swells.
constexpr double kPadAttack = 2.5, kPadRelease = 3.0;
constexpr int kPadHarmonics = 7;
constexpr double kPadDetune = 0.0035; // relative detune of the pad's three oscillators
// Chime: inharmonic partials of a small bell, decaying exponentially.
constexpr double kChimePartials[] = {1.0, 2.76, 5.40, 8.93};
constexpr double kChimeWeights[] = {1.0, 0.45, 0.25, 0.1};
constexpr double kChimeDecay = 2.2;

size_t samplesFor(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate); }

} // namespace

void StereoBuffer::addMono(const std::vector<float>& signal, size_t startFrame, float gain, float pan)
{
    float angle = static_cast<float>((pan + 1.0f) * 0.25f * 3.14159265f);
    float gl = gain * std::cos(angle), gr = gain * std::sin(angle);
    for (size_t i = 0; i < signal.size() && startFrame + i < frames(); ++i) {
        left[startFrame + i] += signal[i] * gl;
        right[startFrame + i] += signal[i] * gr;
    }
}

double midiToHertz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::vector<float> renderKoto(double frequency, double duration, float velocity, uint32_t seed)
{
    Rng rng(seed);
    // Karplus-Strong: a noise burst circulating in a delay line tuned to the
    // pitch, softened a little every round trip, like a plucked string.
    // The averaging loop filter delays by half a sample; the rest of the
    // period is the line's length minus an interpolated fraction.
    const double loopDelay = static_cast<double>(kSampleRate) / frequency - 0.5;
    const size_t length = static_cast<size_t>(std::ceil(loopDelay));
    const float fraction = static_cast<float>(length - loopDelay);
    std::vector<float> line(length + 2);
    float smoothed = 0.0f;
    for (auto& s : line) {
        // A pick near the bridge: bright but not harsh.
        float noise = rng.range(-1.0f, 1.0f);
        smoothed = smoothed * 0.35f + noise * 0.65f;
        s = smoothed * velocity;
    }
    std::vector<float> out(samplesFor(duration + kKotoRing));
    // Lower strings ring longer.
    const float damping = kKotoLoopDamping + static_cast<float>(std::min(0.003, 40.0 / frequency * 0.001));
    size_t read = 0;
    float previous = 0.0f;
    for (size_t n = 0; n < out.size(); ++n) {
        size_t i0 = read % line.size();
        size_t i1 = (read + 1) % line.size();
        float delayed = line[i0] * (1.0f - fraction) + line[i1] * fraction;
        float filtered = damping * 0.5f * (delayed + previous);
        previous = delayed;
        line[(read + length) % line.size()] = filtered;
        out[n] = delayed;
        ++read;
    }
    // Damp the string gently after the note ends (a hand resting on it).
    const size_t end = samplesFor(duration);
    for (size_t n = end; n < out.size(); ++n)
        out[n] *= static_cast<float>(std::exp(-static_cast<double>(n - end) / (0.8 * kSampleRate)));
    return out;
}

std::vector<float> renderFlute(double frequency, double duration, float velocity, uint32_t seed)
{
    Rng rng(seed);
    std::vector<float> out(samplesFor(duration + kFluteRelease));
    double phase = 0.0;
    // Breath: noise through a two-pole resonator near the second harmonic.
    const double centre = std::min(frequency * 2.0, 5000.0);
    const double r = 0.985;
    const double a1 = 2.0 * r * std::cos(kTwoPi * centre / kSampleRate), a2 = -r * r;
    double y1 = 0, y2 = 0;
    for (size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / kSampleRate;
        double attack = std::min(1.0, t / kFluteAttack);
        double release = t > duration ? std::max(0.0, 1.0 - (t - duration) / kFluteRelease) : 1.0;
        double envelope = attack * attack * (3 - 2 * attack) * release;
        double vibrato = kVibratoDepth * std::min(1.0, std::max(0.0, (t - kVibratoDelay) / 0.5)) *
                         std::sin(kTwoPi * kVibratoRate * t);
        phase += kTwoPi * frequency * (1.0 + vibrato) / kSampleRate;
        double tone = std::sin(phase) + 0.32 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase) + 0.04 * std::sin(4 * phase);
        double noise = rng.range(-1.0f, 1.0f);
        double y = noise + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        // The breath is loudest as the note speaks ("chiff"), then settles.
        double chiff = 1.0 + 2.5 * std::exp(-t / 0.06);
        double sample = envelope * (tone * 0.6 + y * (1.0 - r) * kBreath * 6.0 * chiff);
        out[n] = static_cast<float>(sample * velocity);
    }
    return out;
}

std::vector<float> renderPad(double frequency, double duration, float velocity, uint32_t seed)
{
    Rng rng(seed);
    std::vector<float> out(samplesFor(duration + kPadRelease));
    const double detune[3] = {1.0 - kPadDetune, 1.0, 1.0 + kPadDetune};
    double phases[3] = {rng.uniform() * kTwoPi, rng.uniform() * kTwoPi, rng.uniform() * kTwoPi};
    for (size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / kSampleRate;
        double attack = std::min(1.0, t / kPadAttack);
        double release = t > duration ? std::max(0.0, 1.0 - (t - duration) / kPadRelease) : 1.0;
        double envelope = std::sin(attack * 1.5707963) * release * release;
        double sample = 0.0;
        for (int o = 0; o < 3; ++o) {
            phases[o] = std::fmod(phases[o] + kTwoPi * frequency * detune[o] / kSampleRate, kTwoPi);
            // A soft sawtooth: harmonics falling faster than 1/k, each one
            // from the two before it (sin((k+1)x) = 2 cos x sin kx - sin((k-1)x)).
            double twoCos = 2.0 * std::cos(phases[o]);
            double before = 0.0, current = std::sin(phases[o]);
            for (int k = 1; k <= kPadHarmonics; ++k) {
                sample += current / (k * k * 0.6 + 0.4);
                double next = twoCos * current - before;
                before = current;
                current = next;
            }
        }
        out[n] = static_cast<float>(sample / 3.0 * envelope * velocity);
    }
    return out;
}

std::vector<float> renderChime(double frequency, float velocity, uint32_t seed)
{
    Rng rng(seed);
    std::vector<float> out(samplesFor(kChimeDecay * 3.0));
    double offsets[4];
    for (double& o : offsets)
        o = rng.uniform() * kTwoPi;
    for (size_t n = 0; n < out.size(); ++n) {
        double t = static_cast<double>(n) / kSampleRate;
        double sample = 0.0;
        for (int p = 0; p < 4; ++p)
            sample += kChimeWeights[p] * std::exp(-t * (1.0 + p * 0.9) / kChimeDecay) *
                      std::sin(kTwoPi * frequency * kChimePartials[p] * t + offsets[p]);
        double strike = std::min(1.0, t / 0.002);
        out[n] = static_cast<float>(sample * strike * velocity);
    }
    return out;
}
