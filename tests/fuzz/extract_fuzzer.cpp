// Any two lists: the extraction, on one thread or several, gives exactly what
// searching the right list entry by entry for every trimmed, non-blank left
// line gives; and every near miss it names is a right entry of the same
// loose form, different as bytes. The same bytes as two texts (before and
// after the first 0xFF): the extraction over the texts gives what searching
// the right text's trimmed lines one by one gives, and so does every other
// selection (the common lines, each line once, case left out).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/compare/case_folding.h"
#include "core/compare/missing_lines.h"
#include "core/compare/near_miss.h"
#include "core/text/line_splitting.h"
#include "core/text/trim.h"
#include "tests/support/line_views.h"

namespace {

// What `selection` gives when every left line is searched for in `right`
// one by one, and in the lines listed before it for once.
std::vector<std::string_view> SearchedOneByOne(std::string_view left_text,
                                               const std::vector<std::string_view>& right,
                                               const quillfen::LineSelection& selection) {
    const auto same = [&](std::string_view a, std::string_view b) {
        return selection.letter_case == quillfen::LetterCase::kIgnored
                   ? quillfen::SameCaseFolded(a, b)
                   : a == b;
    };
    const auto in = [&](const std::vector<std::string_view>& lines, std::string_view line) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](std::string_view other) { return same(other, line); });
    };
    std::vector<std::string_view> found;
    quillfen::ForEachLine(left_text, [&](std::string_view line) {
        const std::string_view trimmed = quillfen::Trim(line);
        if (!trimmed.empty() &&
            in(right, trimmed) == (selection.lines == quillfen::Membership::kHeld) &&
            !(selection.once && in(found, trimmed))) {
            found.push_back(trimmed);
        }
    });
    return found;
}

void CheckTexts(std::string_view bytes) {
    const std::size_t cut = std::min(bytes.find('\xFF'), bytes.size());
    const std::string_view left_text = bytes.substr(0, cut);
    const std::string_view right_text = bytes.substr(std::min(cut + 1, bytes.size()));
    std::vector<std::string_view> right;
    quillfen::ForEachLine(right_text,
                          [&](std::string_view line) { right.push_back(quillfen::Trim(line)); });
    std::vector<std::string_view> expected;
    quillfen::ForEachLine(left_text, [&](std::string_view line) {
        const std::string_view trimmed = quillfen::Trim(line);
        if (!trimmed.empty() && std::find(right.begin(), right.end(), trimmed) == right.end()) {
            expected.push_back(trimmed);
        }
    });
    for (const unsigned threads : {1u, 2u, 5u}) {
        if (quillfen::FindMissingLinesOfTextsOnThreads(left_text, right_text, threads) !=
            expected) {
            std::abort();
        }
    }
    // Every selection on one thread, and one of them, by the input's size, on
    // several (threads cost more than these short inputs).
    std::size_t number = 0;
    for (const auto lines : {quillfen::Membership::kLacking, quillfen::Membership::kHeld}) {
        for (const bool once : {false, true}) {
            for (const auto letter_case :
                 {quillfen::LetterCase::kCounts, quillfen::LetterCase::kIgnored}) {
                const quillfen::LineSelection selection{lines, once, letter_case};
                const unsigned threads = number++ == bytes.size() % 8 ? 3 : 1;
                if (quillfen::SelectLinesOfTextsOnThreads(left_text, right_text, selection,
                                                          threads) !=
                    SearchedOneByOne(left_text, right, selection)) {
                    std::abort();
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Entries end at NUL; the first byte 0xFF switches from the left list to
    // the right one.
    std::vector<std::string> left;
    std::vector<std::string> right;
    std::vector<std::string>* list = &left;
    std::string entry;
    for (std::size_t i = 0; i < size; ++i) {
        const char byte = static_cast<char>(data[i]);
        if (byte == '\xFF' && list == &left) {
            left.push_back(entry);
            entry.clear();
            list = &right;
        } else if (byte == '\0') {
            list->push_back(entry);
            entry.clear();
        } else {
            entry.push_back(byte);
        }
    }
    list->push_back(entry);

    std::vector<std::string> expected;
    for (const std::string& candidate : left) {
        const std::string_view line = quillfen::Trim(candidate);
        if (!line.empty() && std::find(right.begin(), right.end(), line) == right.end()) {
            expected.emplace_back(line);
        }
    }
    for (const unsigned threads : {1u, 2u, 5u}) {
        if (quillfen::StringsOf(quillfen::FindMissingLinesOnThreads(
                quillfen::ViewsOf(left), quillfen::ViewsOf(right), threads)) != expected) {
            std::abort();
        }
    }
    // A near miss names a right entry of the same loose form that differs as
    // bytes from the missing line.
    const auto missing =
        quillfen::FindMissingLines(quillfen::ViewsOf(left), quillfen::ViewsOf(right));
    const auto near = quillfen::FindNearMisses(quillfen::ViewsOf(right), missing, 2);
    for (std::size_t k = 0; k < missing.size(); ++k) {
        if (near[k] &&
            (near[k]->right_index >= right.size() || right[near[k]->right_index] == missing[k] ||
             quillfen::LooseForm(right[near[k]->right_index]) != quillfen::LooseForm(missing[k]))) {
            std::abort();
        }
    }
    CheckTexts(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
