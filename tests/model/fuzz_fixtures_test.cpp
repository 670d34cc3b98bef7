/*
 * Feeds every file from two folders, a fixtures folder under the test data root and the fuzzer's
 * seed corpus, through the same chain of decoders the fuzz target uses. decodeEverything throws
 * each result away, so the first test passes when no decoder crashes or trips an assertion and at
 * least one file was found. The second test checks that four named seeds decode into the expected
 * number of records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/backend_response.hpp"
#include "model/ingv_event.hpp"
#include "model/tsunami_statement.hpp"
#include "platform/core/atomic_file.hpp"
#include "platform/core/json_value.hpp"

using platform::core::JsonValue;

namespace {

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overload makes a missing or unreadable folder yield no entries instead of
    // throwing. Directories and other entries that are not regular files are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::string contents(const std::filesystem::path& path) {
    // An unreadable file is decoded as an empty string instead of failing the test.
    return platform::core::readFileContents(path.string()).value_or(std::string());
}

// The same decoding steps as the fuzz target.
void decodeEverything(std::string_view bytes) {
    (void)riri::BackendResponse::fromData(bytes);
    const auto json = JsonValue::parse(bytes);
    if (!json) {
        return;
    }
    (void)riri::BackendResponse::fromJson(json);
    (void)riri::BackendResponse::fromList(json);
    // Each record decoder is tried on the top-level value, on each of its elements, and on the
    // value under "result" and its elements. This reaches both bare lists and lists wrapped in an
    // envelope.
    auto records = [](const JsonValue& value) {
        (void)riri::INGVEvent::fromDict(value);
        (void)riri::INGVEvent::fromJson(value);
        (void)riri::INGVEvent::fromNotificationPayload(value);
        (void)riri::TsunamiStatement::fromDict(value);
    };
    records(*json);
    json->forEachElement(records);
    if (const auto result = (*json)["result"]) {
        records(*result);
        result->forEachElement(records);
    }
    if (bytes.size() <= 64) {
        (void)riri::INGVEvent::parseDate(bytes);
    }
}

}  // namespace

// Inputs that once broke the decoders, and the fuzzer's seeds: all must decode without harm.
TEST(FuzzFixtures, DecodeWithoutHarm) {
    const std::filesystem::path fixtures = std::filesystem::path(RIRI_TEST_DATA) / "fuzz";
    const std::filesystem::path seeds =
        std::filesystem::path(RIRI_TEST_DATA) / "../../../fuzz/corpus/feed_decode";
    std::size_t decoded = 0;
    for (const auto& folder : {fixtures, seeds}) {
        for (const auto& file : filesIn(folder)) {
            SCOPED_TRACE(file.string());
            decodeEverything(contents(file));
            ++decoded;
        }
    }
    // Guards against both folders being missing or empty, which filesIn would otherwise let pass
    // silently.
    EXPECT_GT(decoded, 0u);
}

TEST(FuzzFixtures, SeedsDecodeIntoRecords) {
    const std::filesystem::path seeds =
        std::filesystem::path(RIRI_TEST_DATA) / "../../../fuzz/corpus/feed_decode";
    // Each seed must decode to a known count: compact_list.json to 3 events, envelope_list.json to
    // 2 events and tsunami_list.json to 1 statement. push_payload.json must give a record through
    // the notification path.
    const auto list = riri::BackendResponse::fromData(contents(seeds / "compact_list.json"));
    ASSERT_TRUE(list && list->events);
    EXPECT_EQ(list->events->size(), 3u);
    const auto envelope = riri::BackendResponse::fromData(contents(seeds / "envelope_list.json"));
    ASSERT_TRUE(envelope && envelope->events);
    EXPECT_EQ(envelope->events->size(), 2u);
    const auto tsunamis = riri::BackendResponse::fromData(contents(seeds / "tsunami_list.json"));
    ASSERT_TRUE(tsunamis && tsunamis->tsunamis);
    EXPECT_EQ(tsunamis->tsunamis->size(), 1u);
    const auto payload = JsonValue::parse(contents(seeds / "push_payload.json"));
    ASSERT_TRUE(payload);
    EXPECT_TRUE(riri::INGVEvent::fromNotificationPayload(*payload));
}
