// riri-catalogue-convert: turns a public agency GeoJSON feed into the backend's compact list.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/catalogue/catalogue_converter.hpp"

namespace {

// The upper bound checked for --repeat, and the one quoted in its error message.
constexpr unsigned kMaxCopies = 1000;

void usage(std::ostream& out) {
    out << "usage: riri-catalogue-convert [--repeat N] [--newest-at SECONDS|now] [--tsunami]\n"
           "                              [-o OUTPUT] INPUT\n"
           "  INPUT              GeoJSON FeatureCollection of the agency feed (\"-\": stdin)\n"
           "  --repeat N         list the week N times, each copy one week older (1..1000)\n"
           "  --newest-at T      move all times so that the newest event happens at T\n"
           "                     (seconds since 1970, or \"now\")\n"
           "  --tsunami          list the events flagged for tsunami as tsunami statements\n"
           "  -o OUTPUT          write here instead of stdout\n";
}

// Accepts only text that parses whole: "12" passes, while "12x", "" and " 12" fail, and for
// unsigned so does "-1".
template <class Number>
std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Parses the options, reads the feed from a file or stdin, converts it and writes the list. Exits
// with 0 on success, 2 for a usage error and 1 when reading, converting or writing fails.
int main(int argc, char** argv) {
    riri::catalogue::ConvertOptions options;
    std::optional<std::string> input;
    std::optional<std::string> output;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the next argument as the value by advancing i, so the loop skips it. At the last
        // argument it reports the missing value and gives none.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                std::cerr << "riri-catalogue-convert: " << argument << " needs a value\n";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (argument == "-h" || argument == "--help") {
            usage(std::cout);
            return 0;
        } else if (argument == "--repeat") {
            const auto text = value();
            const auto copies = text ? parseNumber<unsigned>(*text) : std::nullopt;
            if (!copies || *copies < 1 || *copies > kMaxCopies) {
                std::cerr << "riri-catalogue-convert: --repeat takes a number from 1 to "
                          << kMaxCopies << "\n";
                return 2;
            }
            options.copies = *copies;
        } else if (argument == "--newest-at") {
            const auto text = value();
            if (!text) {
                return 2;
            }
            if (*text == "now") {
                // "now" becomes the current system-clock time in fractional seconds since the
                // epoch.
                options.newestAt = std::chrono::duration<double>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
            } else if (const auto instant = parseNumber<double>(*text);
                       instant && std::isfinite(*instant)) {
                // from_chars also accepts "inf" and "nan", and the finite check above rejects
                // them, so only a real number is stored.
                options.newestAt = *instant;
            } else {
                std::cerr << "riri-catalogue-convert: --newest-at takes seconds since 1970 or "
                             "\"now\"\n";
                return 2;
            }
        } else if (argument == "--tsunami") {
            options.tsunami = true;
        } else if (argument == "-o") {
            const auto text = value();
            if (!text) {
                return 2;
            }
            output = std::string(*text);
        } else if (!input && (argument == "-" || argument.substr(0, 1) != "-")) {
            input = std::string(argument);
        } else {
            std::cerr << "riri-catalogue-convert: unexpected argument " << argument << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    if (!input) {
        usage(std::cerr);
        return 2;
    }

    std::optional<std::string> feed;
    // "-" reads all of standard input into the feed text.
    if (*input == "-") {
        std::ostringstream contents;
        contents << std::cin.rdbuf();
        feed = contents.str();
    } else {
        feed = riri::catalogue::readFile(*input);
    }
    if (!feed) {
        std::cerr << "riri-catalogue-convert: cannot read " << *input << "\n";
        return 1;
    }
    std::string error;
    const auto result = riri::catalogue::convertFeed(*feed, options, &error);
    if (!result) {
        std::cerr << "riri-catalogue-convert: " << *input << ": " << error << "\n";
        return 1;
    }
    const std::string text = result->list.dump();
    if (output) {
        // trunc replaces any existing file, and binary mode writes the text unchanged.
        std::ofstream out(*output, std::ios::binary | std::ios::trunc);
        out << text << '\n';
        out.close();
        // Checking the stream after close catches a failure to open, write or flush.
        if (!out) {
            std::cerr << "riri-catalogue-convert: cannot write " << *output << "\n";
            return 1;
        }
    } else {
        std::cout << text << '\n';
        // A failed write to stdout exits with 1 and prints no message.
        if (!std::cout) {
            return 1;
        }
    }
    // The summary goes to stderr so that stdout holds only the list.
    std::cerr << "riri-catalogue-convert: " << result->listed << " listed, " << result->skipped
              << " features skipped\n";
    return 0;
}
