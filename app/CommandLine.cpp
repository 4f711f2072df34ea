/*
 * Turns the arguments after the program's name into a TCommandLine: an error line on standard
 * error with exit code 2, the help or version text on standard output, or a design file for the
 * window to open. The checks run in a fixed order: unknown or empty arguments first, then options
 * mixed with a file, then more than one file.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view Usage = "usage: wawetable [--help | --version | FILE.wawe]";

bool IsOption(std::string_view arg) {
    return !arg.empty() && arg.front() == '-';
}

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a literal + a string.
TCommandLine Refuse(const std::string& why) {
    std::string line = "wawetable: ";
    line.append(why).append("; ").append(Usage).append("\n");
    // No window, exit code 2, and the message goes in the standard error slot.
    return {false, 2, {}, line, {}};
}

std::string Quoted(const char* arg) {
    std::string text = "\"";
    return text.append(arg).append("\"");
}

} // namespace

TCommandLine ReadCommandLine(std::span<const char* const> args, const std::string& version) {
    // Every argument is checked before any is acted on, so that "--help -reverse" names the
    // stray argument instead of printing the help and leaving the mistake unnoticed.
    const auto unknown = std::find_if(args.begin(), args.end(), [](const char* arg) {
        const std::string_view a(arg);
        // A lone "-" counts as an option here, so it is refused like any other.
        return a.empty() || (IsOption(a) && a != "--help" && a != "--version");
    });
    if (unknown != args.end())
        return Refuse("unknown argument " + Quoted(*unknown));
    const auto options =
        std::count_if(args.begin(), args.end(), [](const char* arg) { return IsOption(arg); });
    const auto files = static_cast<std::ptrdiff_t>(args.size()) - options;
    if (options > 0 && files > 0) {
        const auto file =
            std::find_if(args.begin(), args.end(), [](const char* arg) { return !IsOption(arg); });
        return Refuse(Quoted(*file) + " cannot go with " +
                      std::string(*std::find_if(args.begin(), args.end(), IsOption)));
    }
    // Options are zero at this point, so args[1] is the second file.
    if (files > 1)
        return Refuse("one design file at a time, and " + Quoted(args[1]) + " is a second");
    if (files == 1)
        return {true, 0, {}, {}, args.front()};
    // With no arguments, the defaults open the window with no file.
    if (args.empty())
        return {};
    // Only --help and --version can remain, and the first one decides: "--version --help" prints
    // the version.
    if (std::string_view(args.front()) == "--version")
        return {false, 0, "wawetable " + version + "\n", {}, {}};
    return {false,
            0,
            std::string(Usage) +
                ": opens the Quarnel Electronics WAWETable simulator; with a design file (saved "
                "by its signal lab), opens the lab beside it with that design\n",
            {},
            {}};
}
