// Readers of outside files and JSON: capped in size and in nesting, whatever the source.

#include "platform/core/capped_read.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/bounded_json.hpp"
#include "platform/core/log.hpp"
#include "platform/core/property_list.hpp"
#include "tests/platform/core/scoped_environment.hpp"

namespace platform::core {
namespace {

TEST(CappedRead, WhatPassesTheCapIsRefusedWithoutReadingIt) {
    testing::TemporaryFolder folder;
    const std::string exact = folder.path() + "/exact";
    std::ofstream(exact) << std::string(1000, 'a');
    EXPECT_EQ(readInputUpTo(exact, 1000).contents->size(), 1000u);
    EXPECT_EQ(readInputUpTo(exact, 999).failure, FileReadFailure::tooLarge);
    EXPECT_EQ(readRegularFile(exact, 999).failure, FileReadFailure::tooLarge);

    // An endless device stops at the cap; a sparse 2 GB file is refused by its size.
    EXPECT_EQ(readInputUpTo("/dev/zero", 1 << 20).failure, FileReadFailure::tooLarge);
    const std::string sparse = folder.path() + "/sparse";
    std::ofstream(sparse) << "x";
    std::filesystem::resize_file(sparse, 2ull << 30);
    EXPECT_EQ(readRegularFile(sparse, 1 << 20).failure, FileReadFailure::tooLarge);
    EXPECT_EQ(readInputUpTo(folder.path() + "/missing", 10).failure, FileReadFailure::missing);
    EXPECT_EQ(describeReadFailure(FileReadFailure::tooLarge, 10),
              "larger than the limit of 10 bytes");

    // The property-list reader refuses the sparse file too, with a warning.
    ScopedLogCapture log;
    EXPECT_FALSE(readPlistFile(sparse));
    EXPECT_TRUE(log.contains("larger than the limit", LogLevel::warning));
}

TEST(BoundedJson, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    EXPECT_TRUE(parseBoundedJson(nested(kMaxJsonDepth)));
    std::string error;
    EXPECT_FALSE(parseBoundedJson(nested(kMaxJsonDepth + 1), &error));
    EXPECT_EQ(error, "nested deeper than 512 levels");
    EXPECT_FALSE(parseBoundedJson(nested(100000)));
    EXPECT_FALSE(parseBoundedJson(std::string(100000, '{')));

    // Brackets inside texts, also after escaped quotes, are no nesting.
    const std::string texts = R"(["\"[[[[", "{{{{\\", {"a": "]]]"}])";
    auto parsed = parseBoundedJson(texts, nullptr, 2);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[2]["a"], "]]]");
    EXPECT_FALSE(parseBoundedJson("{\"a\": ", &error));
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform::core
