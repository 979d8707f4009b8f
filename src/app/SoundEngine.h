#pragma once
// The demo's small sound engine: opens the audio device and streams one
// music file at a time through SDL2_mixer.

#include <memory>
#include <string>

struct _Mix_Music;

class SoundEngine {
public:
    // No engine when no audio device can be opened.
    static std::unique_ptr<SoundEngine> create();
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Starts the file playing once, without looping, in the background; the
    // call returns at once. False (with one line printed) when the file
    // cannot be opened or decoded.
    bool play2D(const std::string& path);
    bool isPlaying() const;
    // The transport of the show: hold the music, let it go on, or play it
    // from a moment (also after it has ended). Nothing happens before play2D.
    void pause();
    void resume();
    void playFrom(double seconds);

private:
    SoundEngine() = default;

    _Mix_Music* music = nullptr;
};
