#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/plugin/plugin_worker.hpp"

namespace {

using platform::plugin::PluginCallOptions;
using platform::plugin::PluginCallOutcome;
using platform::plugin::PluginProcess;
using platform::plugin::PluginWorker;

PluginCallOptions probeOptions() {
    PluginCallOptions options;
    options.timeoutSeconds = 2;
    options.maxReplyBytes = std::size_t{1} << 20;
    return options;
}

bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(PluginWorker, AnswersCallAfterCallFromOneProcess) {
    PluginWorker worker(RIRI_CALL_PROBE, probeOptions());
    EXPECT_EQ(worker.processId(), 0) << "started by the first call only";
    const auto first = worker.call("pid", "{}");
    ASSERT_EQ(first.outcome, PluginCallOutcome::replied) << first.summary() << first.diagnostics;
    EXPECT_EQ(first.reply, std::to_string(worker.processId()));
    EXPECT_NE(worker.processId(), ::getpid());

    const auto chatty = worker.call("chatter", "hello");
    ASSERT_EQ(chatty.outcome, PluginCallOutcome::replied) << chatty.summary();
    EXPECT_EQ(chatty.reply, first.reply);
    EXPECT_EQ(chatty.diagnostics, "chatter: hello\n") << "all of it, and only this call's";

    const auto refused = worker.call("refuse", "{}");
    EXPECT_EQ(refused.outcome, PluginCallOutcome::refused);
    EXPECT_NE(refused.reply.find("refused"), std::string::npos) << refused.reply;
    const auto unknown = worker.call("no such operation", "{}");
    EXPECT_EQ(unknown.outcome, PluginCallOutcome::refused);
    EXPECT_EQ(worker.call("pid", "{}").reply, first.reply) << "a refusal keeps the process";
}

TEST(PluginWorker, AFailedCallEndsItsProcessAndTheNextCallHasAFreshOne) {
    struct Case {
        const char* operation;
        PluginCallOutcome outcome;
    };
    const Case cases[] = {
        {"crash", PluginCallOutcome::stopped},
        {"hang", PluginCallOutcome::timedOut},
        {"flood", PluginCallOutcome::oversized},
    };
    PluginWorker worker(RIRI_CALL_PROBE, probeOptions());
    for (const auto& [operation, outcome] : cases) {
        SCOPED_TRACE(operation);
        const auto before = worker.call("pid", "{}");
        ASSERT_EQ(before.outcome, PluginCallOutcome::replied) << before.summary();
        const pid_t failed = worker.processId();

        const auto result = worker.call(operation, "{}");
        EXPECT_EQ(result.outcome, outcome) << result.summary();
        EXPECT_TRUE(result.reply.empty());
        EXPECT_EQ(worker.processId(), 0);
        EXPECT_FALSE(processExists(failed)) << "killed and reaped";
        if (outcome == PluginCallOutcome::stopped) {
            EXPECT_EQ(result.signal, SIGABRT);
            EXPECT_EQ(result.fatalMessage(), "the probe crashed");
        }

        const auto after = worker.call("pid", "{}");
        ASSERT_EQ(after.outcome, PluginCallOutcome::replied) << after.summary();
        EXPECT_NE(after.reply, before.reply);
    }

    // One that died between calls is replaced too.
    const pid_t killed = worker.processId();
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(killed), &info, WEXITED | WNOWAIT), 0);
    const auto replaced = worker.call("pid", "{}");
    ASSERT_EQ(replaced.outcome, PluginCallOutcome::replied) << replaced.summary();
    EXPECT_NE(replaced.reply, std::to_string(killed));
}

TEST(PluginWorker, KeepsTheLimitsOfAOneOffCall) {
    // Its address space is capped from its start.
    if (PluginProcess::limitsAddressSpace()) {
        PluginCallOptions options = probeOptions();
        options.timeoutSeconds = 60;
        options.addressSpaceLimit = std::uint64_t{512} << 20;
        PluginWorker reserving(RIRI_RESERVING_PROBE, options);
        const auto held = reserving.call("reserve", "{}");
        ASSERT_EQ(held.outcome, PluginCallOutcome::replied) << held.summary();
        EXPECT_GT(std::stoull(held.reply), 0u);
        EXPECT_LT(std::stoull(held.reply), options.addressSpaceLimit);
    }

    // A library that cannot be loaded ends its call, not the host.
    PluginWorker missing("/nonexistent/Missing.so", probeOptions());
    const auto unloadable = missing.call("pid", "{}");
    EXPECT_EQ(unloadable.outcome, PluginCallOutcome::unloadable) << unloadable.summary();
    EXPECT_NE(unloadable.diagnostics.find("cannot load plug-in"), std::string::npos);

    // Its end ends the process.
    pid_t child = 0;
    {
        PluginWorker worker(RIRI_CALL_PROBE, probeOptions());
        ASSERT_EQ(worker.call("pid", "{}").outcome, PluginCallOutcome::replied);
        child = worker.processId();
        EXPECT_TRUE(processExists(child));
    }
    EXPECT_FALSE(processExists(child));
}

}  // namespace
