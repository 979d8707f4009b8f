#include "app/SoundEngine.h"

#include <iostream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

namespace {
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
// Samples per mixing chunk: small enough for low latency, large enough not
// to starve while a frame renders.
constexpr int chunkSamples = 2048;
// Mix_PlayMusic's loop count for a single play-through.
constexpr int playOnce = 0;
}

std::unique_ptr<SoundEngine> SoundEngine::create()
{
    // SDL's audio brings up its event subsystem, which would otherwise turn
    // SIGINT and SIGTERM into quit events nobody reads: Ctrl+C or a plain
    // kill would no longer end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(outputRate, MIX_DEFAULT_FORMAT, outputChannels, chunkSamples) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SoundEngine>(new SoundEngine());
}

SoundEngine::~SoundEngine()
{
    Mix_HaltMusic();
    if (music != nullptr)
        Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundEngine::play2D(const std::string& path)
{
    Mix_Music* loaded = Mix_LoadMUSType_RW(SDL_RWFromFile(path.c_str(), "rb"), MUS_MP3, 1);
    if (loaded == nullptr) {
        std::cout << "Could not play " << path << ": " << Mix_GetError() << std::endl;
        return false;
    }
    Mix_HaltMusic();
    if (music != nullptr)
        Mix_FreeMusic(music);
    music = loaded;
    if (Mix_PlayMusic(music, playOnce) != 0) {
        std::cout << "Could not play " << path << ": " << Mix_GetError() << std::endl;
        return false;
    }
    return true;
}

bool SoundEngine::isPlaying() const
{
    return Mix_PlayingMusic() != 0;
}

void SoundEngine::pause()
{
    Mix_PauseMusic();
}

void SoundEngine::resume()
{
    Mix_ResumeMusic();
}

void SoundEngine::playFrom(double seconds)
{
    if (music == nullptr)
        return;
    const bool wasPaused = Mix_PausedMusic() != 0;
    // A track that has ended (or was halted) must be started again before
    // it can be positioned.
    if (Mix_PlayingMusic() == 0 && Mix_PlayMusic(music, playOnce) != 0)
        return;
    // The MP3 decoder takes the position in seconds from the start.
    if (Mix_SetMusicPosition(seconds) != 0)
        std::cout << "Could not move the music to " << seconds << " s: " << Mix_GetError() << std::endl;
    if (wasPaused)
        Mix_PauseMusic();
}
