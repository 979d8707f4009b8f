/*
 * Turns key=value text into a Look and a Look back into such text. A LookReader takes the lines
 * one at a time: readLine splits a line and finds its setting, readValue parses, clamps and stores
 * the value, and a problem becomes a message while reading goes on. Both directions rest on the
 * lookSettings table, whose entries point at the Look's members. Writing fills a temporary file,
 * flushes it and renames it over the target, in that order.
 */
#include "render/LookFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/FileDescriptor.h"

namespace {

const char* const whitespace = " \t\n\v\f\r";

// Drops white space at both ends; text made of nothing else gives an empty string. The set holds
// '\r', so a line ending in "\r\n", from which getline takes only the '\n', still ends at its
// value.
std::string trim(std::string_view text)
{
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return "";
    const auto last = text.find_last_not_of(whitespace);
    return std::string(text.substr(first, last - first + 1));
}

// The shortest decimal that reads back as exactly this float, whatever the
// locale.
std::string decimal(float value)
{
    // A float's shortest form fits with room to spare ("-1.1754944e-38" is 14 characters), so the
    // result's error code is not consulted.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

// How a text read as a number. readValue turns away notANumber and notFinite, but clamps
// beyondFloat like an ordinary number.
enum class Reading { number, notANumber, notFinite, beyondFloat };

struct ParsedValue {
    Reading reading;
    // Meaningful for number and beyondFloat only; the other readings carry 0. A double, so that a
    // number too large for a float can still be clamped.
    double value;
};

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "0.5mm" leaves ptr short of end and is notANumber. "+0.5" loses its plus, while "+-1" keeps it
// and fails. "inf" and "nan" do parse, and are sorted out below as notFinite.
ParsedValue parseNumber(const std::string& text)
{
    std::string_view digits = text;
    // from_chars takes no plus sign; people write one.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '+' && digits[1] != '-')
        digits.remove_prefix(1);
    const char* const end = digits.data() + digits.size();
    float value = 0.0f;
    const auto result = std::from_chars(digits.data(), end, value);
    if (result.ec == std::errc::invalid_argument || result.ptr != end)
        return {Reading::notANumber, 0.0};
    if (result.ec == std::errc::result_out_of_range) {
        // A number all the same: strtod tells on which side of the range.
        return {Reading::beyondFloat, std::strtod(std::string(digits).c_str(), nullptr)};
    }
    if (!std::isfinite(value))
        return {Reading::notFinite, 0.0};
    return {Reading::number, value};
}

class LookReader {
public:
    explicit LookReader(const std::string& fileName) : fileName(fileName) {}

    void readLine(const std::string& line, int lineNumber);
    LookFileContents contents;

private:
    void report(int lineNumber, const std::string& text)
    {
        contents.messages.push_back(fileName + ":" + std::to_string(lineNumber) + ": " + text);
    }
    void readValue(const LookSetting& setting, const std::string& value, int lineNumber);

    // Held by reference, so the caller's string must outlive the reader, as parseLookText's
    // parameter does.
    const std::string& fileName;
    // The line each setting was last given on; 0 for none yet.
    std::array<int, lookSettingCount> givenOnLine{};
};

void LookReader::readLine(const std::string& line, int lineNumber)
{
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#' || text[0] == ';')
        return;

    // The first '=' splits the line: "lineWidth=1=2" gives the value "1=2", which then fails as a
    // number.
    const auto separator = text.find('=');
    if (separator == std::string::npos) {
        // Name the setting when the line starts with one ("lineWidth 0.004").
        const LookSetting* setting = findLookSetting(text.substr(0, text.find_first_of(whitespace)));
        if (setting)
            report(lineNumber, "\"" + text + "\" has no '='; " + setting->key + " stays " +
                                   decimal(contents.look.*setting->value));
        else
            report(lineNumber, "\"" + text + "\" has no '='; ignored");
        return;
    }

    const std::string key = trim(std::string_view(text).substr(0, separator));
    const std::string value = trim(std::string_view(text).substr(separator + 1));
    if (key.empty()) {
        report(lineNumber, "=" + value + " has no key; ignored");
        return;
    }
    const LookSetting* setting = findLookSetting(key);
    if (!setting) {
        report(lineNumber, key + "=" + value + " is not a look setting; ignored");
        return;
    }
    readValue(*setting, value, lineNumber);
}

// A rejected value returns before held or givenOnLine changes, so it neither undoes an earlier
// good line nor counts as one when repeats are looked for.
void LookReader::readValue(const LookSetting& setting, const std::string& value, int lineNumber)
{
    // A reference to the value in effect so far, the default or an earlier line's. The messages
    // after the clamp therefore quote the new value.
    float& held = contents.look.*setting.value;
    const std::string given = std::string(setting.key) + "=" + value;
    if (value.empty()) {
        report(lineNumber, given + " has no value; using " + decimal(held));
        return;
    }

    const ParsedValue parsed = parseNumber(value);
    if (parsed.reading == Reading::notANumber) {
        report(lineNumber, given + " is not a number; using " + decimal(held));
        return;
    }
    if (parsed.reading == Reading::notFinite) {
        report(lineNumber, given + " is not a finite number; using " + decimal(held));
        return;
    }

    // The index comes from the entry's address, so setting must be an element of lookSettings
    // itself, never a copy.
    const std::size_t index = static_cast<std::size_t>(&setting - lookSettings.data());
    const int earlierLine = givenOnLine[index];
    givenOnLine[index] = lineNumber;
    // Out of range the nearest end is most likely what was meant.
    held = static_cast<float>(std::clamp(parsed.value, double(setting.minimum), double(setting.maximum)));
    // The first case that fits is the line's one message, so a repeated key with a value out of
    // range is reported as out of range only. With a range of 0..1, a 3 is held as 1 and reported,
    // while exactly 1 is not outside.
    const std::string range = decimal(setting.minimum) + ".." + decimal(setting.maximum);
    if (parsed.reading == Reading::beyondFloat)
        report(lineNumber, given + " is beyond a float's range; using " + decimal(held));
    else if (parsed.value < setting.minimum || parsed.value > setting.maximum)
        report(lineNumber, given + " is outside " + range + "; using " + decimal(held));
    else if (earlierLine != 0)
        report(lineNumber, given + " repeats line " + std::to_string(earlierLine) + "; the later line wins, using " +
                               decimal(held));
}

std::string systemError(int error)
{
    return std::strerror(error);
}

LookFileWrite failedWrite(const std::string& path, int error)
{
    return {false, "cannot write " + path + ": " + systemError(error)};
}

std::string lookText(const Look& look)
{
    std::string text = "# ombral look, key=value; a key left out takes its default.\n";
    for (const LookSetting& setting : lookSettings) {
        text += "# " + std::string(setting.meaning) + " (" + decimal(setting.minimum) + ".." + decimal(setting.maximum) +
                ", default " + decimal(setting.defaultValue) + ")\n";
        text += std::string(setting.key) + "=" + decimal(look.*setting.value) + "\n";
    }
    return text;
}

} // namespace

LookFileContents parseLookText(std::istream& lines, const std::string& fileName)
{
    LookReader reader(fileName);
    std::string line;
    int lineNumber = 0;
    // Skipped lines are counted too, so the numbers in the messages match the file's, from 1.
    while (std::getline(lines, line))
        reader.readLine(line, ++lineNumber);
    return reader.contents;
}

LookFileContents readLookFile(const std::string& path)
{
    std::error_code statusError;
    // With an error_code, status does not throw. A failure other than absence is left to the open
    // below.
    const std::filesystem::file_status status = std::filesystem::status(path, statusError);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    if (std::filesystem::is_directory(status))
        return {Look{}, {path + ": is a folder, not a look file; using the defaults"}};

    std::ifstream file(path);
    if (!file.is_open())
        return {Look{}, {path + ": cannot be read (" + systemError(errno) + "); using the defaults"}};
    LookFileContents contents = parseLookText(file, path);
    // A normal end of file sets eofbit and failbit but not badbit, so this catches real read
    // errors only. What was read before one is kept.
    if (file.bad())
        contents.messages.push_back(path + ": reading stopped early; the settings after that take their defaults");
    return contents;
}

LookFileWrite writeLookFile(const std::string& path, const Look& look)
{
    const std::string text = lookText(look);
    // Beside the target, so the rename stays within one file system.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    // The process id in the name keeps two running programs apart, and O_TRUNC empties a leftover
    // of the same name.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid())
        return failedWrite(path, errno);

    // The data reaches the disk before the rename makes it the file, so a
    // crash leaves the old file or the new one.
    if (!writeAll(file.get(), text.data(), text.size()) || ::fsync(file.get()) != 0) {
        // Kept first, because closing and unlinking may overwrite errno.
        const int error = errno;
        file.reset();
        ::unlink(temporary.c_str());
        return failedWrite(path, error);
    }
    file.reset();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return failedWrite(path, error);
    }
    return {true, ""};
}

std::string defaultLookPath(const std::string& modelPath)
{
    std::filesystem::path path(modelPath);
    // Only the last extension goes: "ship.v2.glb" becomes "ship.v2.look.ini".
    path.replace_extension(".look.ini");
    return path.string();
}
