/*
 * Tests that the vendor identifier survives damage to one of its two stored files, the main file
 * and its .copy. It changes only when both files are unreadable. Damaged files are moved aside
 * under a name containing .unreadable- rather than deleted, and filesAside counts them.
 */
#include "platform/core/device_identity.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/platform/core/scoped_environment.hpp"

using namespace platform::core;
using platform::core::testing::ScopedEnvironment;
using platform::core::testing::TemporaryFolder;

namespace fs = std::filesystem;

namespace {

std::size_t filesAside(const std::string& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().find(".unreadable-") != std::string::npos;
    }
    return count;
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

}  // namespace

TEST(DeviceIdentity, DamageToOneFileKeepsTheIdentifier) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file, const std::string& copy)> damage;
        bool sameIdentifier;
        std::size_t movedAside;
    };
    // Each case damages the files after a first read. It gives whether the next read returns the
    // same identifier and how many files must have been set aside; a removed file is not counted,
    // since there is nothing to move.
    const std::vector<Case> cases = {
        {"nothing", [](auto&, auto&) {}, true, 0},
        {"file garbled", [](auto& file, auto&) { write(file, "not an identifier\n"); }, true, 1},
        {"file emptied", [](auto& file, auto&) { write(file, ""); }, true, 1},
        {"file removed", [](auto& file, auto&) { fs::remove(file); }, true, 0},
        {"copy garbled", [](auto&, auto& copy) { write(copy, "x"); }, true, 1},
        {"both garbled",
         [](auto& file, auto& copy) {
             write(file, "x");
             write(copy, "y");
         },
         false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder home;
        ScopedEnvironment environment;
        // Pointing the home at a fresh folder gives each case its own identity files.
        environment.set("RIRIDODORI_HOME", home.path());
        const auto first = identifierForVendor();
        ASSERT_TRUE(first);
        const std::string folder = home.path() + "/data/Device";
        const std::string file = folder + "/identifierForVendor";
        c.damage(file, file + ".copy");

        const auto second = identifierForVendor();
        ASSERT_TRUE(second);
        EXPECT_EQ(*second == *first, c.sameIdentifier) << *first << " then " << *second;
        EXPECT_EQ(filesAside(folder), c.movedAside) << "damaged files kept for inspection";
        // Both files hold it again, so a later damage to either keeps it too.
        EXPECT_EQ(identifierForVendor(), second);
        // After the main file is garbled again, the rebuilt copy must still supply the same
        // identifier.
        write(file, "z");
        EXPECT_EQ(identifierForVendor(), second);
    }
}
