// Any two lists: the extraction, on one thread or several, gives exactly what
// searching the right list entry by entry for every trimmed, non-blank left
// line gives; and every near miss it names is a right entry of the same
// loose form, different as bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/missing_lines.h"
#include "core/near_miss.h"
#include "core/trim.h"
#include "tests/support/line_views.h"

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
    return 0;
}
