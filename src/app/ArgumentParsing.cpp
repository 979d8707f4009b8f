#include "app/ArgumentParsing.h"

namespace {

// CLI11 says "--size: 1 required TEXT missing" for a missing value.
std::string missingValueReason(const CLI::ParseError& error)
{
    const std::string message = error.what();
    const std::size_t colon = message.find(':');
    return colon == std::string::npos ? message : message.substr(0, colon) + " needs a value";
}

}  // namespace

std::string parseArguments(CLI::App& app, const std::vector<std::string>& arguments)
{
    // CLI11 reads the arguments back to front.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        throw;
    } catch (const CLI::ArgumentMismatch& error) {
        return missingValueReason(error);
    } catch (const CLI::ParseError& error) {
        return error.what();
    }
    return "";
}
