// The desktop entry that the install script writes: a launcher reading it starts the
// application, or the application with one of its quick actions, whatever its path holds.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_delegate.hpp"
#include "tests/hosts/host_runner.hpp"

namespace {

namespace fs = std::filesystem;

using Groups = std::map<std::string, std::map<std::string, std::string>>;

// The file name the script writes under "applications"; every test looks for exactly this name.
const std::string kEntryName = "org.orvandi.Riridodori.desktop";

/// The entry's groups and their keys, values unescaped as the format's strings.
Groups readEntry(const fs::path& file) {
    // Lines before any group header are filed under the empty group name, and a key repeated in a
    // group keeps its last value.
    Groups groups;
    std::ifstream in(file);
    std::string line;
    std::string group;
    while (std::getline(in, line)) {
        // The empty check comes first, so front() and back() below never see an empty line.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // A header counts only when the line itself starts with '[' and ends with ']'; surrounding
        // whitespace is not trimmed.
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
            continue;
        }
        // The key is everything before the first '=', untrimmed, so a value may itself hold
        // further '=' characters.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        std::string value;
        const std::string raw = line.substr(equals + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A backslash that ends the value has nothing to escape and is kept as it stands.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const char next = raw[++i];
            // Only these five escapes are undone: "a\sb" reads as "a b", while an unknown one such
            // as "\;" keeps both characters, so "a\;b" stays "a\;b" for the Exec splitting below.
            const std::map<char, char> escapes{
                {'s', ' '}, {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'\\', '\\'}};
            const auto escaped = escapes.find(next);
            value += escaped != escapes.end() ? std::string(1, escaped->second)
                                              : std::string{'\\', next};
        }
        // Keys are stored raw; only the value is unescaped.
        groups[group][line.substr(0, equals)] = value;
    }
    return groups;
}

/// The arguments of an Exec value by the format's quoting rules, as a launcher splits them;
/// none where the value breaks them (an open quote, a reserved character left bare or
/// unescaped, a field code, which the entry has no use for).
std::optional<std::vector<std::string>> execArguments(const std::string& value) {
    // Characters a bare argument may not hold; any of them makes the value fail unless it sits
    // inside double quotes.
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < value.size()) {
        // Spaces only separate arguments, so a run of them yields no empty argument; a tab is not
        // a separator and fails as a reserved character.
        if (value[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        // Inside quotes a backslash may only precede '"', '`', '$' or '\' and takes that character
        // literally, so the quoted text \$a gives "$a"; a bare '`' or '$' fails the value.
        if (value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                if (value[i] == '\\') {
                    if (i + 1 == value.size() ||
                        std::string("\"`$\\").find(value[i + 1]) == std::string::npos) {
                        return std::nullopt;
                    }
                    ++i;
                } else if (value[i] == '`' || value[i] == '$') {
                    return std::nullopt;
                }
                argument += value[i];
            }
            // The end was reached before a closing quote.
            if (i == value.size()) {
                return std::nullopt;
            }
            // Steps past the closing quote.
            ++i;
        } else {
            // A bare argument runs to the next space and fails on any reserved character, so a
            // path holding "$" or ";" must come quoted.
            for (; i < value.size() && value[i] != ' '; ++i) {
                if (reserved.find(value[i]) != std::string::npos) {
                    return std::nullopt;
                }
                argument += value[i];
            }
        }
        // Field codes: only "%%", a plain '%'.
        std::string expanded;
        // Field codes are checked after unquoting, in quoted and bare arguments alike: "100%%"
        // becomes "100%", while "%f" or a trailing '%' fails the whole value.
        for (std::size_t j = 0; j < argument.size(); ++j) {
            if (argument[j] == '%') {
                if (j + 1 == argument.size() || argument[j + 1] != '%') {
                    return std::nullopt;
                }
                ++j;
            }
            expanded += argument[j];
        }
        // An empty quoted argument ("") still adds an empty string.
        arguments.push_back(expanded);
    }
    // An empty or all-space value gives an empty list, not a failure.
    return arguments;
}

class DesktopEntryTest : public ::testing::Test {
  protected:
    // mkdtemp fills in the XXXXXX in place, so the pattern string then names the folder it
    // created; a failed ASSERT here stops the test before its body runs.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "riri-entry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    // Errors are ignored so that a half-built folder cannot fail the test on cleanup.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    /// An executable file at `path` (its folders made).
    static void makeExecutable(const fs::path& path) {
        // The file only needs to exist with mode 0755; its shell line is never run here.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), 0755);
    }

    // Runs the script from the source tree with these arguments and only this environment,
    // returning its exit status and output.
    riri::testing::HostRun install(const std::vector<std::string>& arguments,
                                   const std::map<std::string, std::string>& environment) const {
        return riri::testing::runProgram(
            std::string(RIRI_SOURCE_DIR) + "/scripts/install-desktop-entry", arguments,
            environment);
    }

    fs::path folder_;
};

TEST_F(DesktopEntryTest, ItsLinesStartTheApplicationAndItsQuickActionsWhateverThePath) {
    using Id = riri::AppDelegate::QuickActionId;
    // The second path holds quotes, '$', a backquote, a backslash, '%', a non-ASCII letter, a
    // space and ';', '|' and '&', so execArguments only gives back the path if the script escapes
    // every one of them.
    const std::vector<std::string> paths = {
        "plain/riridodori",
        "it's \"odd\" $HOME `id` \\ 100% é/riri dodori;|&",
    };
    int n = 0;
    for (const auto& relative : paths) {
        const fs::path executable = folder_ / relative;
        makeExecutable(executable);
        // Each path installs into its own data folder, so the second run cannot pass on the first
        // run's entry.
        const fs::path data = folder_ / ("data" + std::to_string(n++));
        // HOME points inside the temporary folder as well, so the run touches nothing of the real
        // user's.
        const auto run =
            install({executable.string()}, {{"XDG_DATA_HOME", data}, {"HOME", folder_}});
        // The script validates the entry where desktop-file-validate is installed.
        ASSERT_EQ(run.status, 0) << relative << "\n" << run.output;

        const fs::path file = data / "applications" / kEntryName;
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0) << relative;
        EXPECT_EQ(info.st_mode & 0777, 0644u) << "readable by the desktop, written by the user";
        auto entry = readEntry(file);
        auto& main = entry["Desktop Entry"];
        EXPECT_EQ(main["Type"], "Application");
        // readEntry has already undone the string escapes, so TryExec must hold the plain path.
        EXPECT_EQ(main["TryExec"], executable.string());
        // Two layers are undone here: readEntry's string escapes (for instance "\\\\" to "\\"),
        // then the Exec quoting; what is left must be exactly the one path.
        EXPECT_EQ(execArguments(main["Exec"]), std::vector<std::string>{executable.string()})
            << main["Exec"];
        // Both names, in this order, each with the closing ';'.
        EXPECT_EQ(main["Actions"], "OpenMap;OpenCountryTimeline;");
        // Each action's Exec must split into the path, "--quick-action" and a name that
        // AppDelegate::quickActionId maps back to the matching id, which keeps the script's action
        // names in step with the application's.
        for (const auto& [action, id] : std::vector<std::pair<std::string, Id>>{
                 {"OpenMap", Id::OpenMap}, {"OpenCountryTimeline", Id::OpenCountryTimeline}}) {
            auto& group = entry["Desktop Action " + action];
            EXPECT_FALSE(group["Name"].empty()) << action;
            const auto arguments = execArguments(group["Exec"]);
            ASSERT_TRUE(arguments && arguments->size() == 3) << group["Exec"];
            EXPECT_EQ((*arguments)[0], executable.string());
            EXPECT_EQ((*arguments)[1], "--quick-action");
            EXPECT_EQ(riri::AppDelegate::quickActionId((*arguments)[2]), id) << (*arguments)[2];
        }
    }
}

TEST_F(DesktopEntryTest, GoesToTheUsersApplicationsFolder) {
    const fs::path executable = folder_ / "bin" / "riridodori";
    makeExecutable(executable);
    const fs::path home = folder_ / "home";
    // An absolute XDG_DATA_HOME is used as given; an empty or relative one falls back to HOME's
    // ".local/share".
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {(folder_ / "data").string(), folder_ / "data" / "applications"},
        {"", home / ".local/share/applications"},
        {"relative/data", home / ".local/share/applications"},  // not a base folder: ignored
    };
    for (const auto& [xdgData, expected] : cases) {
        const auto run =
            install({executable.string()}, {{"XDG_DATA_HOME", xdgData}, {"HOME", home}});
        ASSERT_EQ(run.status, 0) << xdgData << "\n" << run.output;
        EXPECT_TRUE(fs::exists(expected / kEntryName)) << xdgData;
        // Exactly one file in the folder: any temporary file the script wrote has been renamed or
        // removed.
        EXPECT_EQ(std::distance(fs::directory_iterator(expected), fs::directory_iterator()), 1)
            << "no draft left beside it";
        // The second and third cases expect the same folder, so without this removal the third
        // could pass on the second's entry.
        fs::remove_all(expected);
    }
}

TEST_F(DesktopEntryTest, APathNoLineCanHoldOrNoExecutableWritesNothing) {
    const fs::path data = folder_ / "data";
    // A newline in the path cannot be held in one line of the entry.
    const fs::path broken = folder_ / "two\nlines" / "riridodori";
    makeExecutable(broken);
    const fs::path notExecutable = folder_ / "plain-file";
    std::ofstream(notExecutable) << "text";
    // A path with a newline, a missing file and a file without execute permission must each fail
    // and leave no entry; no case ever writes one, so a leftover would fail every later case too.
    for (const auto& executable : {broken, folder_ / "missing", notExecutable}) {
        const auto run =
            install({executable.string()}, {{"XDG_DATA_HOME", data}, {"HOME", folder_}});
        EXPECT_NE(run.status, 0) << executable;
        EXPECT_FALSE(fs::exists(data / "applications" / kEntryName)) << executable;
    }
}

}  // namespace
