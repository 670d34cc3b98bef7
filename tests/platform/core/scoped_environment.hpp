/*
 * Test helpers that undo their changes at the end of a scope. ScopedEnvironment records each
 * variable's first value before overwriting or unsetting it, and restores it in its destructor.
 * TemporaryFolder makes a uniquely named folder with mkdtemp and deletes it recursively. Both are
 * non-copyable, so the restore or removal happens once.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform::core::testing {

/// Sets environment variables for the scope of a test and restores them afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Each variable returns to the value it had before its first set call, and variables that were
    // absent are unset again.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    /// Sets `name`; none unsets it.
    void set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first call per name records the old value, so setting a name twice still
        // restores the original.
        if (saved_.find(name) == saved_.end()) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

/// A fresh folder below the system's temporary folder, removed with its contents at the end.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "riri-core-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets a writable,
        // NUL-terminated copy of the pattern.
        path_ = ::mkdtemp(buffer.data());
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace platform::core::testing
