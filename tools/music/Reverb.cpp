/*
 * Computes a separate reverb tail for each channel and mixes it with the dry signal. Each sample
 * passes through all combs in parallel, whose sum then runs through the all-pass filters in
 * series. Both channels start from the same mono sum; only their delay lengths differ.
 */
#include "music/Reverb.h"

#include <vector>

namespace {

// Delay lengths in samples at 44.1 kHz (mutually prime-ish, as in Freeverb).
constexpr int kCombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23; // extra samples for the right channel's delays
constexpr float kAllPassFeedback = 0.5f;
// Makes up for the build-up in the combs: at feedback 0.84 a steady input grows up to 1 / 0.16 =
// 6.25 times in each, 50 times over the eight.
constexpr float kInputGain = 0.015f;

class Comb {
public:
    explicit Comb(int length) : line(length, 0.0f) {}
    float process(float input, float feedback, float damping)
    {
        // Read before the slot is overwritten, so an input returns after exactly line.size()
        // samples, about 25 ms for 1116.
        float output = line[index];
        // A one-pole low-pass inside the loop, so the highs lose more on each round.
        filtered = output * (1.0f - damping) + filtered * damping;
        line[index] = input + filtered * feedback;
        index = (index + 1) % line.size();
        return output;
    }

private:
    std::vector<float> line;
    size_t index = 0;
    float filtered = 0.0f;
};

class AllPass {
public:
    explicit AllPass(int length) : line(length, 0.0f) {}
    float process(float input)
    {
        float delayed = line[index];
        float output = -input + delayed;
        line[index] = input + delayed * kAllPassFeedback;
        index = (index + 1) % line.size();
        return output;
    }

private:
    std::vector<float> line;
    size_t index = 0;
};

std::vector<float> reverberate(const StereoBuffer& buffer, int spread, const ReverbSettings& s)
{
    std::vector<Comb> combs;
    for (int length : kCombLengths)
        combs.emplace_back(length + spread);
    std::vector<AllPass> allPasses;
    for (int length : kAllPassLengths)
        allPasses.emplace_back(length + spread);
    // As long as the input: a tail still ringing at the end is cut off.
    std::vector<float> out(buffer.frames());
    for (size_t n = 0; n < out.size(); ++n) {
        float input = (buffer.left[n] + buffer.right[n]) * kInputGain;
        float sum = 0.0f;
        for (auto& comb : combs)
            sum += comb.process(input, s.roomSize, s.damping);
        for (auto& allPass : allPasses)
            sum = allPass.process(sum);
        out[n] = sum;
    }
    return out;
}

} // namespace

void applyReverb(StereoBuffer& buffer, const ReverbSettings& settings)
{
    // Both tails must be ready before mixing, since each call reads both channels and would
    // otherwise pick up reverb already mixed in.
    std::vector<float> left = reverberate(buffer, 0, settings);
    std::vector<float> right = reverberate(buffer, kStereoSpread, settings);
    for (size_t n = 0; n < buffer.frames(); ++n) {
        buffer.left[n] = buffer.left[n] * settings.dry + left[n] * settings.wet * 3.0f;
        buffer.right[n] = buffer.right[n] * settings.dry + right[n] * settings.wet * 3.0f;
    }
}
