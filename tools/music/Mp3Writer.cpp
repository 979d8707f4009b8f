/*
 * Encodes the buffer chunk by chunk into memory, then flushes the encoder and writes the collected
 * bytes to disk. The file system is touched only after encoding has succeeded, and the finished
 * file reaches its final name by a rename.
 */
#include "music/Mp3Writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <lame/lame.h>

namespace {

constexpr int kChunkFrames = 8192;
constexpr int kEncoderQuality = 3; // 0 best .. 9 fastest; 3 is near-best at a fraction of the time

} // namespace

bool writeMp3(const StereoBuffer& buffer, int sampleRate, int kilobitsPerSecond, const std::string& path)
{
    lame_global_flags* lame = lame_init();
    if (!lame)
        return false;
    // These settings take effect through lame_init_params, so they must all come before it.
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_brate(lame, kilobitsPerSecond);
    lame_set_quality(lame, kEncoderQuality);
    lame_set_write_id3tag_automatic(lame, 0);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // LAME's worst case: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> mp3(static_cast<size_t>(1.25 * kChunkFrames) + 7200);
    std::vector<unsigned char> bytes;
    for (size_t start = 0; start < buffer.frames(); start += kChunkFrames) {
        // The last chunk may be shorter than the others.
        int frames = static_cast<int>(std::min<size_t>(kChunkFrames, buffer.frames() - start));
        int written = lame_encode_buffer_ieee_float(lame, buffer.left.data() + start, buffer.right.data() + start,
                                                    frames, mp3.data(), static_cast<int>(mp3.size()));
        // Only negative values are errors. Zero is normal, as LAME holds samples back until it can
        // fill a frame.
        if (written < 0) {
            lame_close(lame);
            return false;
        }
        bytes.insert(bytes.end(), mp3.begin(), mp3.begin() + written);
    }
    // Fetches the frames LAME still holds; without this the end of the music would be missing.
    int written = lame_encode_flush(lame, mp3.data(), static_cast<int>(mp3.size()));
    lame_close(lame);
    if (written < 0)
        return false;
    bytes.insert(bytes.end(), mp3.begin(), mp3.begin() + written);

    std::filesystem::path target(path);
    // A bare file name has no parent folder to create.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path());
    // A write failure detected below returns before the rename, leaving an earlier file at this
    // path as it was.
    std::string temporary = path + ".partial";
    {
        // The enclosing block closes the stream before the file is renamed.
        std::ofstream file(temporary, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            return false;
    }
    std::filesystem::rename(temporary, target);
    return true;
}
