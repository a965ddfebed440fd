/*
 * Builds a text with mixed line ends and stray blanks, then compares its entries with the trimmed
 * line list in two ways: by index, and by walking the shares one after another. The test parameter
 * is passed on when the entries are built and is also one of the share counts walked.
 */
#include "core/compare/text_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/line_splitting.h"

namespace quillfen {
namespace {

// The entries of a text, read where they lie, are the ones its list of
// trimmed lines holds, numbered alike, however many shares it is read in.
class TextEntriesTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(TextEntriesTest, AreTheTrimmedLinesOfTheText) {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        // Indents, both kinds of line end and lines holding only a tab fall together in changing
        // combinations; 0 gives "  0\r\n\t\n".
        text += (i % 7 == 0 ? "  " : "") + std::to_string(i) + (i % 5 == 0 ? "\r\n" : "\n");
        if (i % 11 == 0) {
            text += i % 2 ? "\r" : "\t\n";
        }
    }
    // The text ends without a line end, so the last entry must be found without one.
    text += "last";
    const std::vector<std::string_view> expected = TrimmedLineViewsOf(text);
    const TextEntries entries(text, GetParam());
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        ASSERT_EQ(entries.At(index), expected[index]) << index;
    }
    // The walk may use another share count than the one given at construction.
    for (const unsigned count : {1u, 2u, GetParam()}) {
        std::vector<std::string_view> walked;
        for (unsigned share = 0; share < count; ++share) {
            entries.ForEachOfShare(share, count,
                                   [&](std::string_view entry, const PaneSnapshot::Place& place) {
                                       // Numbering runs on from one share to the next instead of
                                       // starting again at 0.
                                       EXPECT_EQ(place.index, walked.size());
                                       walked.push_back(entry);
                                   });
        }
        EXPECT_EQ(walked, expected) << count << " shares";
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, TextEntriesTest, ::testing::Values(1u, 3u, 8u));

TEST(TextEntriesTest, AnEmptyTextHasNone) {
    const TextEntries entries("", 4);
    EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace quillfen
