/*
 * Turns script text into a list of ScriptStep values, checking each step's argument while parsing
 * so that a bad script is rejected whole, before anything runs. parseScript treats ";" like a line
 * break, trims each line, splits the verb from its argument at the first space, and uses
 * readNumbers, turnNamed and isSafeShotName for the verbs that need them. The first bad line stops
 * parsing and is quoted in `error`.
 */
#include "hosts/riridodori/script.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/app_delegate.hpp"
#include "platform/ui/input_event.hpp"

namespace riri::host {

namespace {

std::string trimmed(const std::string& text) {
    // Tabs and carriage returns count as blanks too, so a script with CRLF line ends parses like
    // one with LF.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/// Exactly as many finite numbers as asked for, separated by blanks.
bool readNumbers(const std::string& text, const std::vector<double*>& numbers) {
    // A word that is not a number, or "inf" or "nan", fails the read and ends with false.
    std::istringstream in(text);
    for (double* number : numbers) {
        if (!(in >> *number) || !std::isfinite(*number)) {
            return false;
        }
    }
    // Anything left over fails: for "click", "1 2 3" reads 1 and 2, then finds "3" and returns
    // false.
    std::string rest;
    return !(in >> rest);
}

}  // namespace

std::optional<platform::ui::DeviceTurn> turnNamed(const std::string& name) {
    std::string lower = name;
    // Each char goes through unsigned char so std::tolower never gets a negative value from a
    // non-ASCII byte.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "left") {
        return platform::ui::DeviceTurn::left;
    }
    if (lower == "right") {
        return platform::ui::DeviceTurn::right;
    }
    return std::nullopt;
}

bool isSafeShotName(const std::string& name) {
    // A leading "." rules out "." and ".."; since "/" is not allowed, the name can never reach
    // another directory.
    return !name.empty() && name.size() <= 64 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
           });
}

std::optional<std::vector<ScriptStep>> parseScript(const std::string& text, std::string* error) {
    std::string normalised = text;
    // Every ";" becomes a line break, even inside an argument, so no step's text can contain a
    // ";".
    std::replace(normalised.begin(), normalised.end(), ';', '\n');
    std::istringstream lines(normalised);
    std::vector<ScriptStep> steps;
    std::string line;
    // The message quotes the trimmed line being parsed when the failure happened.
    auto fail = [&](const std::string& reason) -> std::optional<std::vector<ScriptStep>> {
        if (error != nullptr) {
            *error = reason + ": \"" + line + "\"";
        }
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Only a space splits the verb from its argument; "tap\tSave" is read as one unknown verb.
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        // substr keeps the leading space and trimming removes it: "tap   Save" gives the argument
        // "Save".
        const std::string argument = space == std::string::npos ? "" : trimmed(line.substr(space));
        ScriptStep step;
        step.argument = argument;
        if (verb == "tap") {
            step.kind = ScriptStep::Kind::tap;
        } else if (verb == "tab") {
            step.kind = ScriptStep::Kind::tab;
        } else if (verb == "link") {
            step.kind = ScriptStep::Kind::link;
        } else if (verb == "quickaction") {
            step.kind = ScriptStep::Kind::quickAction;
            if (!AppDelegate::quickActionId(argument)) {
                return fail("quickaction takes OpenMap or OpenCountryTimeline");
            }
        } else if (verb == "wait") {
            step.kind = ScriptStep::Kind::wait;
            char* end = nullptr;
            // strtod on an empty string leaves `end` at its terminating null, so the empty check
            // is what rejects a bare "wait".
            step.seconds = std::strtod(argument.c_str(), &end);
            if (argument.empty() || *end != '\0' || !std::isfinite(step.seconds) ||
                step.seconds < 0 || step.seconds > 3600) {
                return fail("wait takes seconds from 0 to 3600");
            }
        } else if (verb == "type") {
            step.kind = ScriptStep::Kind::type;
        } else if (verb == "key") {
            step.kind = ScriptStep::Kind::key;
            if (!platform::ui::keyNamed(argument)) {
                return fail(
                    "key takes Return, Escape, Backspace, Tab, Up, Down, Left, Right, "
                    "PageUp or PageDown");
            }
        } else if (verb == "rotate") {
            step.kind = ScriptStep::Kind::rotate;
            if (!turnNamed(argument)) {
                return fail("rotate takes left or right");
            }
        } else if (verb == "click" || verb == "drag" || verb == "wheel" || verb == "longpress") {
            // x and y are read first; drag adds the end point and wheel adds the notches, so the
            // error message gives the count: 2, 4 or 3.
            std::vector<double*> numbers{&step.x, &step.y};
            if (verb == "click") {
                step.kind = ScriptStep::Kind::click;
            } else if (verb == "longpress") {
                step.kind = ScriptStep::Kind::longpress;
            } else if (verb == "drag") {
                step.kind = ScriptStep::Kind::drag;
                numbers.insert(numbers.end(), {&step.toX, &step.toY});
            } else {
                step.kind = ScriptStep::Kind::wheel;
                numbers.push_back(&step.notches);
            }
            if (!readNumbers(argument, numbers)) {
                return fail(verb + " takes " + std::to_string(numbers.size()) + " numbers");
            }
        } else if (verb == "shot") {
            step.kind = ScriptStep::Kind::shot;
            if (!isSafeShotName(argument)) {
                return fail("shot takes a name of letters, digits, '-', '_' and '.'");
            }
        } else {
            return fail("unknown step");
        }
        // For rotate, shot and the numeric verbs, the checks above already fail on an empty
        // argument; this catches tap, tab, link and type, which have no check of their own.
        if (step.kind != ScriptStep::Kind::wait && argument.empty()) {
            return fail(verb + " needs an argument");
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace riri::host
