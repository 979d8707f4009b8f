#pragma once
// The voices of the piece, each rendering one note into a stereo buffer:
// a plucked koto string (Karplus-Strong), a breathy bamboo flute, a soft pad
// and a wind chime.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;

struct StereoBuffer {
    explicit StereoBuffer(size_t frameCount) : left(frameCount, 0.0f), right(frameCount, 0.0f) {}
    size_t frames() const { return left.size(); }
    // Adds a mono signal from `startFrame` on, panned (-1 left .. 1 right, equal power).
    void addMono(const std::vector<float>& signal, size_t startFrame, float gain, float pan);

    std::vector<float> left;
    std::vector<float> right;
};

double midiToHertz(int midiNote);

// Each returns the note's mono samples, including its release and decay.
std::vector<float> renderKoto(double frequency, double duration, float velocity, uint32_t seed);
std::vector<float> renderFlute(double frequency, double duration, float velocity, uint32_t seed);
std::vector<float> renderPad(double frequency, double duration, float velocity, uint32_t seed);
std::vector<float> renderChime(double frequency, float velocity, uint32_t seed);
