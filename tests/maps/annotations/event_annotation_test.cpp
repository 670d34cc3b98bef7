/*
 * Checks that recordAnnotations gives each record of a batch its own annotation, in order and at
 * distinct addresses, and that one annotation kept after the batch and the records are gone still
 * reaches its record and coordinate.
 */
#include "maps/annotations/event_annotation.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/maps/annotations/annotations_fixture.hpp"

namespace riri {
namespace {

TEST(RecordAnnotationsTest, ABatchGivesEachRecordItsOwnAnnotationThatOutlivesTheOthers) {
    std::vector<std::shared_ptr<const INGVEvent>> records;
    for (int i = 0; i < 3; ++i) {
        records.push_back(testing::eventAnnotation(static_cast<float>(i), 60)->record());
    }
    auto annotations = recordAnnotations<const INGVEvent>(records);
    ASSERT_EQ(annotations.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(eventOf(annotations[i].get()), records[i]);
    }
    EXPECT_NE(annotations[0], annotations[1]) << "the map tells annotations apart by address";

    // The last one kept alone still reads its record.
    const auto kept = annotations.back();
    // Clearing both vectors leaves kept as the only holder. The checks below pass only if the
    // annotation keeps its record readable on its own.
    annotations.clear();
    records.clear();
    ASSERT_TRUE(eventOf(kept.get()));
    EXPECT_EQ(eventOf(kept.get())->magnitude, 2.0f);
    EXPECT_EQ(kept->coordinate().latitude, 43.7);
}

}  // namespace
}  // namespace riri
