#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace riri::testing {

struct HostRun {
    int status = -1;     ///< the exit status
    std::string output;  ///< stdout
    std::string errors;  ///< stderr
};

/// Runs a host of <build>/bin with extra environment variables and arguments (each quoted
/// for the shell), and collects what it wrote.
inline HostRun runHost(const std::string& host, const std::vector<std::string>& arguments,
                       const std::map<std::string, std::string>& environment,
                       const std::string& errorFile) {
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
    command += " " + quoted(std::string(RIRI_BIN_DIR) + "/" + host);
    for (const auto& argument : arguments) {
        command += " " + quoted(argument);
    }
    command += " 2>" + quoted(errorFile);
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
    if (FILE* errors = std::fopen(errorFile.c_str(), "r")) {
        while ((count = std::fread(buffer, 1, sizeof buffer, errors)) > 0) {
            run.errors.append(buffer, count);
        }
        std::fclose(errors);
    }
    return run;
}

}  // namespace riri::testing
