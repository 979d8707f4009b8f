#pragma once
// The look file: a look's values as key=value lines, kept beside the model
// as NAME.look.ini. Read forgivingly (a bad line is reported in one line and
// the rest is read) and written whole, atomically, with every value exact.
// GL-free.

#include <istream>
#include <string>
#include <vector>

#include "render/Look.h"

struct LookFileContents {
    Look look;
    // One line per bad line of the file, naming the file, the line, the key
    // and the value used instead, e.g.
    // "ship.look.ini:3: lineWidth=abc is not a number; using 0.0056".
    std::vector<std::string> messages;
};

// A missing file gives the defaults and no message; a file that cannot be
// read gives the defaults and one message.
LookFileContents readLookFile(const std::string& path);

// The lines of a look file; `fileName` names it in the messages. Blank lines
// and lines starting with '#' or ';' are skipped. A bad line changes
// nothing: an unknown key, a line without '=', a value missing, not a number
// or not finite. A value outside its setting's range is brought to the
// nearest end. A key given twice takes its last value (the later line wins,
// as the configuration file's do) with a message naming the earlier line.
LookFileContents parseLookText(std::istream& lines, const std::string& fileName);

struct LookFileWrite {
    bool written = false;
    std::string error;  // why not, when not written
};

// Writes every setting of the look, with the shortest decimal that reads
// back as exactly the same float, into a temporary file beside `path` that
// then replaces it: a reader sees the old file or the new, never half of
// one. The folder must exist.
LookFileWrite writeLookFile(const std::string& path, const Look& look);

// The look file beside a model: its extension replaced by ".look.ini"
// ("dir/ship.glb" -> "dir/ship.look.ini"; one without an extension gains it).
std::string defaultLookPath(const std::string& modelPath);
