#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace riri::testing {

struct HostRun {
    int status = -1;     ///< the exit status
    std::string output;  ///< stdout
    std::string errors;  ///< stderr, when it went to a file
};

/// The plug-in processes that hosts run with `home` as their RIRIDODORI_HOME keep between
/// runs, waiting for the next host.
inline std::vector<pid_t> keptPluginProcesses(const std::string& home) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        auto read = [&](const char* file) {
            std::ifstream in(entry.path() / file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        };
        if (read("cmdline").find("--riri-plugin-worker") != std::string::npos &&
            read("environ").find("RIRIDODORI_HOME=" + home + '\0') != std::string::npos) {
            found.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return found;
}

/// Ends what hosts keep for `home`, so that a test leaves no process behind.
inline void endKeptPluginProcesses(const std::string& home) {
    for (const pid_t pid : keptPluginProcesses(home)) {
        ::kill(pid, SIGKILL);
    }
}

/// Runs a program with extra environment variables and arguments (each quoted for the
/// shell), and collects what it wrote; without an error file its standard error is collected
/// with its output.
inline HostRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment,
                          const std::string& errorFile = {}) {
    auto quoted = [](const std::string& text) {
        std::string result = "'";
        for (char c : text) {
            result += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return result + "'";
    };
    std::string command = "env";
    for (const auto& [name, value] : environment) {
        command += " " + quoted(name + "=" + value);
    }
    command += " " + quoted(program);
    for (const auto& argument : arguments) {
        command += " " + quoted(argument);
    }
    command += errorFile.empty() ? std::string(" 2>&1") : " 2>" + quoted(errorFile);
    HostRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, count);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* errors = errorFile.empty() ? nullptr : std::fopen(errorFile.c_str(), "r")) {
        while ((count = std::fread(buffer, 1, sizeof buffer, errors)) > 0) {
            run.errors.append(buffer, count);
        }
        std::fclose(errors);
    }
    return run;
}

#ifdef RIRI_BIN_DIR
/// The environment of a host run in the private home `home` against the backend stand-in on
/// `port`, with the build's plug-ins and resources, in English and UTC.
inline std::map<std::string, std::string> standInEnvironment(const std::string& home, int port) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    return {{"RIRIDODORI_HOME", home},
            {"RIRIDODORI_PRODUCT_HOST", host},
            {"RIRIDODORI_CDN_HOST", host},
            {"RIRIDODORI_PLUGINS", RIRI_PLUGIN_DIR},
            {"RIRIDODORI_RESOURCES", RIRI_RESOURCES},
            {"LANG", "en_US.UTF-8"},
            {"TZ", "UTC"}};
}

/// Runs a host of <build>/bin, its standard error into `errorFile`.
inline HostRun runHost(const std::string& host, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& errorFile) {
    return runProgram(std::string(RIRI_BIN_DIR) + "/" + host, arguments, environment, errorFile);
}
#endif

}  // namespace riri::testing
