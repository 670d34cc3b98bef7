/*
 * Checks that a one-off plug-in call runs under an address-space limit. The reserving probe
 * allocates 16 MiB blocks until malloc fails or it holds 64 GiB, and replies with the bytes it
 * held, so its reply shows where the limit stopped it. Three cases run: a 512 MiB limit, the
 * default limit and no limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/plugin/plugin_process.hpp"

namespace {

using platform::plugin::PluginCallOptions;
using platform::plugin::PluginCallOutcome;
using platform::plugin::PluginProcess;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(PluginProcess, AChildThatAllocatesWithoutEndStopsAtItsAddressSpaceLimit) {
    if (!PluginProcess::limitsAddressSpace()) {
        GTEST_SKIP() << "sanitizer builds set no limit";
    }
    // The default options already carry a nonzero limit, which the second case reuses as is.
    const std::uint64_t defaultLimit = PluginCallOptions().addressSpaceLimit;
    ASSERT_GT(defaultLimit, 0u) << "a limit by default";
    struct Case {
        std::uint64_t limit;
        std::uint64_t mostHeld;
    };
    const Case cases[] = {
        {512 * kMiB, 512 * kMiB},
        {defaultLimit, defaultLimit},
        {0, std::uint64_t{64} << 30},  // no limit: the probe's own bound
    };
    for (const auto& [limit, mostHeld] : cases) {
        SCOPED_TRACE(limit);
        PluginCallOptions options;
        options.timeoutSeconds = 60;
        options.addressSpaceLimit = limit;
        const auto result = PluginProcess::call(RIRI_RESERVING_PROBE, "reserve", "{}", options);
        ASSERT_EQ(result.outcome, PluginCallOutcome::replied) << result.summary() << "\n"
                                                              << result.diagnostics;
        const std::uint64_t held = std::stoull(result.reply);
        EXPECT_GT(held, 0u);
        if (limit == 0) {
            // With no limit nothing stops the probe before its own 64 GiB bound, so it reports
            // exactly that.
            EXPECT_EQ(held, mostHeld);
        } else {
            // Under a limit the probe must fail before holding the whole limit, since the child's
            // own code and heap take part of the same address space.
            EXPECT_LT(held, mostHeld);
        }
    }
}

}  // namespace
