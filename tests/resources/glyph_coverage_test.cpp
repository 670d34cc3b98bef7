// Every character the application ships draws with a glyph of the shipped fonts (fallbacks
// included), never as a missing-glyph box.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/graphics/font.hpp"
#include "platform/graphics/font_catalog.hpp"
#include "platform/graphics/glyph_coverage.hpp"
#include "platform/graphics/resource_locator.hpp"
#include "source_texts.hpp"

namespace riri::testing {
namespace {

namespace fs = std::filesystem;
namespace graphics = platform::graphics;

/// Each character of `text` outside ASCII, as its own UTF-8 text.
void addCharacters(const std::string& text, const std::string& where,
                   std::map<std::string, std::string>& characters) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        length = std::min(length, text.size() - i);
        if (byte >= 0x80) {
            characters.emplace(text.substr(i, length), where);
        }
        i += length;
    }
}

class GlyphCoverage : public ::testing::Test {
  protected:
    void SetUp() override {
        graphics::ResourceLocator::setResourcesDirectory(RIRI_RESOURCES);
        graphics::FontCatalog::shared().reload();
    }

    /// Characters no face draws, in the system font and in the bold face the headers use.
    static void expectDrawn(const std::map<std::string, std::string>& characters) {
        ASSERT_FALSE(characters.empty());
        for (const auto& font :
             {graphics::Font::systemFont(17), *graphics::Font::named("HelveticaNeue-Bold", 17)}) {
            graphics::TextLayoutOptions options;
            options.font = font;
            for (const auto& [character, where] : characters) {
                EXPECT_EQ(
                    graphics::unknownGlyphCount(graphics::AttributedString(character), options), 0)
                    << "\"" << character << "\" from " << where << " has no glyph in "
                    << font.description();
            }
        }
    }
};

TEST_F(GlyphCoverage, EveryCharacterOfEveryStringTableHasAGlyph) {
    std::map<std::string, std::string> characters;
    for (const auto& entry : fs::recursive_directory_iterator(RIRI_RESOURCES)) {
        if (entry.path().extension() != ".json" ||
            entry.path().parent_path().filename() != "strings") {
            continue;
        }
        const auto table = nlohmann::json::parse(readText(entry.path()), nullptr, false);
        ASSERT_TRUE(table.is_object()) << entry.path();
        for (const auto& [key, value] : table.items()) {
            addCharacters(key, entry.path().string(), characters);
            if (value.is_string()) {
                addCharacters(value.get<std::string>(), entry.path().string(), characters);
            }
        }
    }
    // Tables in Chinese, Korean, Greek and Russian are among them.
    EXPECT_TRUE(characters.count("\u4eca") == 1 && characters.count("\uc9c0") == 1);
    expectDrawn(characters);
}

TEST_F(GlyphCoverage, EveryCharacterOfTheCodesTextsHasAGlyph) {
    std::map<std::string, std::string> characters;
    const fs::path root(RIRI_SOURCE_DIR);
    for (const auto& file : applicationSources(root)) {
        for (const auto& literal : stringLiterals(readText(file))) {
            addCharacters(literal, fs::relative(file, root).string(), characters);
        }
    }
    // The separator of the tsunami source and the search headers is among them.
    EXPECT_EQ(characters.count("\u30fb"), 1U);
    expectDrawn(characters);
}

TEST_F(GlyphCoverage, ACharacterNoFontHasCountsAsUnknown) {
    graphics::TextLayoutOptions options;
    // A private-use character: no shipped face draws it.
    EXPECT_EQ(graphics::unknownGlyphCount(graphics::AttributedString("a\ue000b"), options), 1);
    EXPECT_EQ(graphics::unknownGlyphCount(graphics::AttributedString("Ab"), options), 0);
}

}  // namespace
}  // namespace riri::testing
