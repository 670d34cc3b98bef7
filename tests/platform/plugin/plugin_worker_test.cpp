/*
 * Tests PluginWorker, which keeps one child process for a plug-in across calls. It starts the
 * child on the first call, hands each call that call's own stderr as diagnostics, and when a call
 * crashes, hangs or replies too much it kills and reaps the child, so the next call starts a fresh
 * one. With keep-alive options a child outlives its worker and is joined by the next worker with
 * the same executable, plug-in, environment and file-mode mask. The probe plug-ins' operations
 * drive each outcome.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/plugin/plugin_worker.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace {

using platform::plugin::PluginCallOptions;
using platform::plugin::PluginCallOutcome;
using platform::plugin::PluginProcess;
using platform::plugin::PluginWorker;

// Two seconds ends the probe's five-minute "hang" quickly, and a 1 MiB cap makes its 2 MiB "flood"
// reply oversized.
PluginCallOptions probeOptions() {
    PluginCallOptions options;
    options.timeoutSeconds = 2;
    options.maxReplyBytes = std::size_t{1} << 20;
    return options;
}

// Signal 0 only asks whether the process exists; any error other than ESRCH (such as EPERM) still
// means it does. An unreaped zombie also answers, so false shows the child was both ended and
// reaped.
bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

TEST(PluginWorker, AnswersCallAfterCallFromOneProcess) {
    PluginWorker worker(RIRI_CALL_PROBE, probeOptions());
    // processId() is 0 whenever no child is running.
    EXPECT_EQ(worker.processId(), 0) << "started by the first call only";
    const auto first = worker.call("pid", "{}");
    ASSERT_EQ(first.outcome, PluginCallOutcome::replied) << first.summary() << first.diagnostics;
    EXPECT_EQ(first.reply, std::to_string(worker.processId()));
    // The reply is the child's process id, not the test's own, so the call ran in a separate
    // process.
    EXPECT_NE(worker.processId(), ::getpid());

    const auto chatty = worker.call("chatter", "hello");
    ASSERT_EQ(chatty.outcome, PluginCallOutcome::replied) << chatty.summary();
    EXPECT_EQ(chatty.reply, first.reply);
    // The diagnostics hold exactly this call's stderr, with nothing carried over from earlier
    // calls.
    EXPECT_EQ(chatty.diagnostics, "chatter: hello\n") << "all of it, and only this call's";

    const auto refused = worker.call("refuse", "{}");
    // A thrown exception is refused, and its message travels in the reply.
    EXPECT_EQ(refused.outcome, PluginCallOutcome::refused);
    EXPECT_NE(refused.reply.find("refused"), std::string::npos) << refused.reply;
    const auto unknown = worker.call("no such operation", "{}");
    EXPECT_EQ(unknown.outcome, PluginCallOutcome::refused);
    // The same process id after two refusals shows the child lived through them.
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
        // Kept so that after the failing call the test can check this process is gone.
        const pid_t failed = worker.processId();

        const auto result = worker.call(operation, "{}");
        EXPECT_EQ(result.outcome, outcome) << result.summary();
        EXPECT_TRUE(result.reply.empty());
        // After each failure the worker holds no child until the next call starts one.
        EXPECT_EQ(worker.processId(), 0);
        EXPECT_FALSE(processExists(failed)) << "killed and reaped";
        if (outcome == PluginCallOutcome::stopped) {
            // The probe aborts, so the child ends by SIGABRT, and fatalMessage() gives its "Fatal
            // error:" line without that prefix.
            EXPECT_EQ(result.signal, SIGABRT);
            EXPECT_EQ(result.fatalMessage(), "the probe crashed");
        }

        const auto after = worker.call("pid", "{}");
        ASSERT_EQ(after.outcome, PluginCallOutcome::replied) << after.summary();
        // A different process id shows a fresh child served the call.
        EXPECT_NE(after.reply, before.reply);
    }

    // One that died between calls is replaced too.
    const pid_t killed = worker.processId();
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    siginfo_t info{};
    // WNOWAIT waits until the child is dead but leaves it unreaped, so the worker meets a dead
    // child rather than a free id and must still replace it.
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
        // A 512 MiB cap; the probe must stop below it, so a worker keeps the same limit as
        // PluginProcess::call.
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
    // Destroying the worker killed and reaped its child.
    EXPECT_FALSE(processExists(child));
}

/// Options that keep the worker's process, in an environment of this test's own: the
/// process is found by executable, plug-in and environment, and test programs run side by side.
PluginCallOptions keptOptions(platform::core::testing::ScopedEnvironment& environment) {
    // The test program's process id plus a counter make each call's value unique, so each test has
    // a kept child of its own that neither another test nor another program can join.
    static int made = 0;
    environment.set("RIRI_KEPT_WORKER_TEST",
                    std::to_string(::getpid()) + "-" + std::to_string(++made));
    PluginCallOptions options = probeOptions();
    // A nonzero keep-alive lets the child outlive the worker that started it.
    options.keepAliveSeconds = 60;
    return options;
}

/// Ends a kept process of this program and reaps it: it is this program's child, unknown to
/// the worker that joined it.
void endKept(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(PluginWorker, AKeptProcessServesTheNextHostOfTheSameEnvironment) {
    platform::core::testing::ScopedEnvironment environment;
    const auto options = keptOptions(environment);
    pid_t kept = 0;
    {
        PluginWorker first(RIRI_CALL_PROBE, options);
        const auto started = first.call("pid", "{}");
        ASSERT_EQ(started.outcome, PluginCallOutcome::replied) << started.summary();
        // The first worker started its child itself rather than joining one.
        EXPECT_FALSE(first.joinedKeptProcess());
        kept = first.processId();
    }
    // After its worker is destroyed the child is still running.
    EXPECT_TRUE(processExists(kept)) << "waits for the next host";

    {
        PluginWorker next(RIRI_CALL_PROBE, options);
        const auto joined = next.call("pid", "{}");
        ASSERT_EQ(joined.outcome, PluginCallOutcome::replied) << joined.summary();
        // The next worker with the same options and environment reaches the same process.
        EXPECT_EQ(joined.reply, std::to_string(kept));
        EXPECT_TRUE(next.joinedKeptProcess());
        const auto chatty = next.call("chatter", "hello");
        // The kept child's stderr now reaches the calls of the worker that joined it.
        EXPECT_EQ(chatty.diagnostics, "chatter: hello\n") << "its output is this host's";
    }

    // Another environment is another device setting: it gets a process of its own.
    {
        platform::core::testing::ScopedEnvironment other;
        // A changed LANG makes another environment, so no kept child matches and a new one starts;
        // endProcess ends it so it does not linger.
        other.set("LANG", "de_DE.UTF-8");
        PluginWorker elsewhere(RIRI_CALL_PROBE, options);
        const auto started = elsewhere.call("pid", "{}");
        ASSERT_EQ(started.outcome, PluginCallOutcome::replied) << started.summary();
        EXPECT_NE(started.reply, std::to_string(kept));
        EXPECT_FALSE(elsewhere.joinedKeptProcess());
        elsewhere.endProcess();
    }
    // The kept child is still this program's child, so the test kills and reaps it.
    endKept(kept);
}

TEST(PluginWorker, AKeptProcessServesOnlyHostsOfItsFileModeMask) {
    platform::core::testing::ScopedEnvironment environment;
    const auto options = keptOptions(environment);
    // umask can only be read by setting it; the next line puts the old value back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    pid_t kept = 0;
    {
        PluginWorker first(RIRI_CALL_PROBE, options);  // the mask read from /proc
        ASSERT_EQ(first.call("pid", "{}").outcome, PluginCallOutcome::replied);
        kept = first.processId();
    }
    // Stating the same mask outright still matches the child that read it from /proc.
    PluginProcess::useFileModeMask(mask);
    {
        PluginWorker same(RIRI_CALL_PROBE, options);
        ASSERT_EQ(same.call("pid", "{}").reply, std::to_string(kept));
        EXPECT_TRUE(same.joinedKeptProcess());
    }
    // Flipping the group and other bits gives another mask, so the kept child is not joined.
    PluginProcess::useFileModeMask(mask ^ 0077);
    {
        PluginWorker other(RIRI_CALL_PROBE, options);
        ASSERT_EQ(other.call("pid", "{}").outcome, PluginCallOutcome::replied);
        EXPECT_FALSE(other.joinedKeptProcess());
        other.endProcess();
    }
    // Restores the mask so later tests match on the program's real mask.
    PluginProcess::useFileModeMask(mask);
    endKept(kept);
}

TEST(PluginWorker, AFailedCallEndsAKeptProcessAndTheNextHostStartsAfresh) {
    struct Case {
        const char* operation;
        PluginCallOutcome outcome;
    };
    const Case cases[] = {
        {"crash", PluginCallOutcome::stopped},
        {"hang", PluginCallOutcome::timedOut},
        {"flood", PluginCallOutcome::oversized},
    };
    platform::core::testing::ScopedEnvironment environment;
    auto options = keptOptions(environment);
    // One second shortens the "hang" case.
    options.timeoutSeconds = 1;
    for (const auto& [operation, outcome] : cases) {
        SCOPED_TRACE(operation);
        pid_t kept = 0;
        {
            PluginWorker first(RIRI_CALL_PROBE, options);
            ASSERT_EQ(first.call("pid", "{}").outcome, PluginCallOutcome::replied);
            kept = first.processId();
        }
        PluginWorker next(RIRI_CALL_PROBE, options);
        // The reply equals the kept process's id, so this worker joined it.
        ASSERT_EQ(next.call("pid", "{}").reply, std::to_string(kept));
        const auto result = next.call(operation, "{}");
        EXPECT_EQ(result.outcome, outcome) << result.summary();
        EXPECT_TRUE(result.reply.empty());
        EXPECT_EQ(next.processId(), 0);
        int status = 0;
        // The kept child belongs to this program, not to the worker that joined it, so the test
        // reaps it here and learns how it ended.
        ASSERT_EQ(::waitpid(kept, &status, 0), kept);
        EXPECT_TRUE(WIFSIGNALED(status)) << "killed, or ended by its own crash";
        if (outcome == PluginCallOutcome::stopped) {
            EXPECT_EQ(result.fatalMessage(), "the probe crashed");
            // summary() joins the outcome's text with the fatal message.
            EXPECT_EQ(result.summary(), "stopped before it replied: the probe crashed");
        }

        const auto fresh = next.call("pid", "{}");
        ASSERT_EQ(fresh.outcome, PluginCallOutcome::replied) << fresh.summary();
        EXPECT_NE(fresh.reply, std::to_string(kept));
        // The fresh child was started by this worker, not joined.
        EXPECT_FALSE(next.joinedKeptProcess());
        next.endProcess();
    }
}

}  // namespace
