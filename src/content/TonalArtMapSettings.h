#pragma once
// The settings file of one tonal-art-map folder ("config.ini" with the keys
// "levels", "tones", "width", "height"), read without any GL.

#include <iostream>
#include <istream>
#include <string>

struct TonalArtMapSettings {
    int levels = 0;
    int tones = 0;
    int width = 0;
    int height = 0;

    // The array is built only when all four values are present and non-zero.
    bool complete() const { return levels != 0 && tones != 0 && width != 0 && height != 0; }
};

// Reads "key=value" lines: the key is everything before the first '=' (no
// trimming, case sensitive), the value is converted like std::stoi (leading
// blanks, sign, digits, rest ignored), and a repeated key keeps its last
// value. A value that is no number or lies outside the int range prints one
// line (to log) naming the folder and the key and leaves that setting as it
// was.
TonalArtMapSettings parseTonalArtMapSettings(std::istream& lines, const std::string& folder,
                                              std::ostream& log = std::cout);
