#pragma once
// Shared by the fuzz targets: the code under test reports problems on
// standard output, which would only slow a fuzzing run down.

#include <iostream>
#include <streambuf>

// A stream buffer that drops everything written to it.
class DiscardingBuffer : public std::streambuf {
protected:
    int overflow(int character) override { return traits_type::not_eof(character); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

inline void silenceStandardOutput()
{
    static DiscardingBuffer discard;
    std::cout.rdbuf(&discard);
}
