// The baked music (assets/music/ in the build directory, written by
// tools/ombral_bake_music): a well-formed 44.1 kHz stereo MP3 as long as the
// show, which the program's sound library decodes to audible, unclipped sound.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

namespace {

// The path is relative, so the tests have to run from the build directory that holds assets/.
const std::string musicPath = "assets/music/Velmora_-_05_-_Siesta.mp3";
constexpr int sampleRate = 44100;
constexpr double showSeconds = 125.0;
constexpr double longestSeconds = 140.0;
constexpr int samplesPerFrame = 1152; // MPEG-1 layer III

struct FrameScan {
    int frames = 0;
    bool allMpeg1Layer3 = true;
    bool allStereo44100 = true;
    size_t bytesParsed = 0;
    size_t fileSize = 0;
};

// Walks the file frame by frame from byte 0, using each header's computed length to find the next
// one. It stops at the first place that is not a frame header, so a tag at the start leaves frames
// and bytesParsed at 0.
FrameScan scanFrames(const std::vector<unsigned char>& bytes)
{
    // Indexed by the header's four bitrate bits, in kbit/s. Both end entries are 0 because neither
    // gives a usable frame length, and the scan stops on them.
    static const int bitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    FrameScan scan;
    scan.fileSize = bytes.size();
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const unsigned char* h = &bytes[at];
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
            break;
        int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
        int bitrate = bitrates[(h[2] >> 4) & 15], rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        int channelMode = (h[3] >> 6) & 3;
        // In the header's coding, version 3 is MPEG-1 and layer 1 is Layer III. The flags stay
        // false once one frame fails, and they are updated before the break below so that a bad
        // header is recorded too.
        scan.allMpeg1Layer3 = scan.allMpeg1Layer3 && version == 3 && layer == 1 && bitrate > 0;
        scan.allStereo44100 = scan.allStereo44100 && rateIndex == 0 && channelMode != 3;
        if (bitrate == 0 || rateIndex == 3)
            break;
        // Integer division drops the fraction: at 128 kbit/s, 144 * 128000 / 44100 gives 417
        // bytes, or 418 with padding.
        at += 144 * bitrate * 1000 / sampleRate + padding;
        ++scan.frames;
    }
    scan.bytesParsed = std::min(at, bytes.size());
    return scan;
}

class DataMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ifstream file(musicPath, std::ios::binary);
        ASSERT_TRUE(file.good()) << musicPath
                                 << " is missing: configure with -DOMBRAL_BAKE_DATA=ON and build (target ombral_bake_data)";
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::vector<unsigned char> bytes;
};

TEST_F(DataMusic, IsAnUntaggedStereoMp3AsLongAsTheShow)
{
    FrameScan scan = scanFrames(bytes);
    EXPECT_EQ(scan.bytesParsed, scan.fileSize) << "the file is MP3 frames from start to end";
    EXPECT_TRUE(scan.allMpeg1Layer3);
    EXPECT_TRUE(scan.allStereo44100);
    // The bounds allow 4786 to 5359 frames.
    double seconds = static_cast<double>(scan.frames) * samplesPerFrame / sampleRate;
    EXPECT_GE(seconds, showSeconds);
    EXPECT_LE(seconds, longestSeconds);
}

TEST_F(DataMusic, DecodesThroughTheSoundLibraryToAudibleUnclippedSound)
{
    // Decoding needs an opened mixer, not a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The mixer must be open before loading, because Mix_LoadWAV converts to the opened format;
    // that makes the 16-bit stereo reading of abuf below valid.
    ASSERT_EQ(Mix_OpenAudio(sampleRate, AUDIO_S16SYS, 2, 2048), 0) << Mix_GetError();
    Mix_Chunk* chunk = Mix_LoadWAV(musicPath.c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();

    const int16_t* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t frames = chunk->alen / (2 * sizeof(int16_t));
    EXPECT_GE(static_cast<double>(frames) / sampleRate, showSeconds);
    // Loudness of every ten-second stretch but the fading tail, and the peak.
    constexpr size_t window = 10 * sampleRate;
    int peak = 0;
    size_t clipped = 0;
    // With 125 seconds this gives twelve windows, covering 0 to 120 s.
    for (size_t start = 0; start + window <= static_cast<size_t>(showSeconds * sampleRate) && start + window <= frames;
         start += window) {
        double energy = 0;
        for (size_t i = start * 2; i < (start + window) * 2; ++i) {
            energy += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
            // Widening to int first lets -32768 become 32768, so both ends of the range count as
            // clipped.
            clipped += std::abs(static_cast<int>(samples[i])) >= 32767;
        }
        double rms = std::sqrt(energy / (window * 2)) / 32768.0;
        EXPECT_GT(rms, 0.01) << "near silence from " << start / sampleRate << " s";
    }
    EXPECT_GT(peak, 32768 / 8) << "the music should be clearly audible";
    EXPECT_EQ(clipped, 0u);

    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
