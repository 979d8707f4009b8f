/*
 * Checks sound playback without a loudspeaker by steering SDL's audio through environment
 * variables, which have to be set before the engine is created. One test encodes a generated tone
 * to MP3, plays it through the disk driver and counts loud samples in the raw file that comes out.
 * The others use the dummy driver to check signals and unplayable files, or an unknown driver name
 * to make creation fail. Tests share the process environment, so the fixture clears both variables
 * after each one.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/SoundEngine.h"
#include "support/StdoutCapture.h"
#include "support/TempDir.h"

namespace {

constexpr int sampleRate = 44100;
constexpr double toneSeconds = 0.4;
constexpr double toneHz = 440.0;

void writeWav(const std::string& path)
{
    // 44100 * 0.4 gives 17640 samples, so the data chunk below takes 35280 bytes.
    const auto samples = static_cast<std::uint32_t>(sampleRate * toneSeconds);
    std::vector<std::int16_t> pcm(samples);
    // A peak of 12000 stays well inside the 16-bit range and far above the threshold of 1000 that
    // the playback test counts as loud.
    for (std::uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * toneHz * i / sampleRate));
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream file(path, std::ios::binary);
    // Both helpers copy the value's bytes as they lie in memory, which matches WAV's little-endian
    // fields on a little-endian host.
    auto put32 = [&file](std::uint32_t value) { file.write(reinterpret_cast<const char*>(&value), 4); };
    auto put16 = [&file](std::uint16_t value) { file.write(reinterpret_cast<const char*>(&value), 2); };
    file.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 36 more header bytes plus the samples,
    // here 35316.
    put32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    // A 16-byte format chunk follows: PCM, one channel, the sample rate, 88200 bytes a second, 2
    // bytes a frame, 16 bits a sample.
    put32(16);
    put16(1);
    put16(1);
    put32(sampleRate);
    put32(sampleRate * 2);
    put16(2);
    put16(16);
    file.write("data", 4);
    put32(dataBytes);
    file.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// A short MP3 tone made with Debian's lame encoder.
std::string makeToneMp3(const TempDir& folder)
{
    const std::string wav = (folder.path() / "tone.wav").string();
    const std::string mp3 = (folder.path() / "tone.mp3").string();
    writeWav(wav);
    const std::string command = "lame --quiet " + wav + " " + mp3;
    // An empty path reports a failed or absent encoder, and the caller asserts on it.
    if (std::system(command.c_str()) != 0)
        return "";
    return mp3;
}

std::vector<char> readAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

class SoundDriver : public ::testing::Test {
protected:
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so no driver choice leaks into the next test.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST_F(SoundDriver, PlaysTheTrackOnceIntoTheOutput)
{
    TempDir folder;
    const std::string mp3 = makeToneMp3(folder);
    ASSERT_FALSE(mp3.empty()) << "lame could not encode the test tone";
    const std::string output = (folder.path() / "mixed.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

    auto engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->play2D(mp3));
    EXPECT_TRUE(engine->isPlaying());
    // The disk driver mixes in real time; a single play-through of the tone
    // ends well within this wait, a looping one never does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(engine->isPlaying()) << "the track must not loop";
    // The engine is destroyed before its output is read, so the file is no longer being written.
    engine.reset();

    const std::vector<char> mixed = readAll(output);
    ASSERT_GT(mixed.size(), 0u);
    std::size_t loudSamples = 0;
    const auto* samples = reinterpret_cast<const std::int16_t*>(mixed.data());
    // Two channels of 17640 samples make about 35280 values at the tone's rate; more than half
    // must be loud, which leaves room for silence and encoder padding.
    for (std::size_t i = 0; i < mixed.size() / 2; ++i)
        if (std::abs(samples[i]) > 1000)
            ++loudSamples;
    // Stereo output of a 0.4 s tone: most of its samples are loud.
    EXPECT_GT(loudSamples, static_cast<std::size_t>(sampleRate * toneSeconds));
}

TEST_F(SoundDriver, InterruptAndTerminateStillEndTheProcess)
{
    // Each signal goes to a child that made a sound engine, so the test
    // process itself is not ended.
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            auto engine = SoundEngine::create();
            // _exit ends the child without running the test framework's exit code. Status 2 means
            // no engine, 0 means the signal did not kill it, and the parent's message shows which.
            if (!engine)
                _exit(2);
            raise(signalNumber);
            _exit(0);  // the signal was swallowed
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signalNumber << " did not end the process; exit status "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), signalNumber);
    }
}

TEST_F(SoundDriver, NoEngineWithoutAUsableDriver)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(SoundEngine::create(), nullptr);
}

TEST_F(SoundDriver, MissingOrInvalidFilePrintsOneLineAndFails)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir folder;
    const std::string notMp3 = folder.write("noise.mp3", "this is not audio at all");
    auto engine = SoundEngine::create();
    ASSERT_NE(engine, nullptr);
    for (const std::string& path : {std::string("assets/music/absent.mp3"), notMp3}) {
        StdoutCapture output;
        EXPECT_FALSE(engine->play2D(path));
        const std::string text = output.text();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(text.rfind("Could not play " + path, 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

} // namespace
