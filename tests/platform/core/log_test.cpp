/*
 * Checks the logging front end: the log functions join their arguments into one message, drop
 * records below Log's minimum level before formatting them, replace Redacted values with a fixed
 * marker, and pass each record to the current sink. ScopedLogCapture records what reaches it for
 * its lifetime and puts the earlier threshold back when it ends, so tests that change the level or
 * the sink stay isolated.
 */
#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace platform::core {
namespace {

/// Counts how often the logger formats it.
struct Counting {
    // Holds a pointer to the test's counter, so the test reads the increments through it.
    int* count;
    // Each stream insertion bumps the counter, so a count of zero proves the argument was never
    // formatted.
    friend std::ostream& operator<<(std::ostream& out, const Counting& counting) {
        ++*counting.count;
        return out;
    }
};

TEST(Log, CaptureKeepsRecordsInOrderAndRestoresTheThreshold) {
    const LogLevel before = Log::minimumLevel();
    {
        ScopedLogCapture capture;
        // Text and number arguments are streamed in order with nothing between them, which gives
        // the message checked below.
        logDebug("defaults", "read ", 3, " keys");
        logError("queue", "a block threw");
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].level, LogLevel::debug);
        EXPECT_EQ(records[0].category, "defaults");
        EXPECT_EQ(records[0].message, "read 3 keys");
        EXPECT_EQ(records[1].level, LogLevel::error);
        EXPECT_TRUE(capture.contains("threw", LogLevel::error));
        // A text is found only together with a matching level: the debug record holding "keys"
        // does not answer a warning query.
        EXPECT_FALSE(capture.contains("keys", LogLevel::warning));
    }
    EXPECT_EQ(Log::minimumLevel(), before);
}

TEST(Log, RecordsBelowTheThresholdNeverReachTheSink) {
    ScopedLogCapture capture;
    // The level is changed inside the capture, which puts the earlier threshold back when this
    // test ends.
    Log::setMinimumLevel(LogLevel::warning);
    int formatted = 0;
    logInfo("test", Counting{&formatted});
    logWarning("test", "kept");
    EXPECT_EQ(formatted, 0);  // a dropped record costs no formatting
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].message, "kept");
}

TEST(Log, RedactedValuesNeverReachTheSink) {
    ScopedLogCapture capture;
    const std::string token = "a1b2c3d4e5f6-secret-push-token";
    logInfo("push", "registered with token ", Redacted(token), " for ", "device");
    ASSERT_EQ(capture.records().size(), 1u);
    const std::string message = capture.records()[0].message;
    EXPECT_EQ(message, "registered with token <redacted> for device");
    EXPECT_EQ(message.find("secret"), std::string::npos);
}

TEST(Log, ASinkCanBeReplacedAndRestored) {
    ScopedLogCapture outer;
    std::vector<std::string> seen;
    // setSink returns the sink it replaced, here the capture's, so putting it back sends later
    // records to the capture again.
    LogSink previous =
        Log::setSink([&](const LogRecord& record) { seen.push_back(record.message); });
    logWarning("test", "to the inner sink");
    Log::setSink(std::move(previous));
    logWarning("test", "to the capture");
    EXPECT_EQ(seen, std::vector<std::string>{"to the inner sink"});
    ASSERT_EQ(outer.records().size(), 1u);
    EXPECT_EQ(outer.records()[0].message, "to the capture");
}

}  // namespace
}  // namespace platform::core
