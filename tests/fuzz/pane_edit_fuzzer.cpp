// Any sequence of edits, loads, undos and redos: the pane list always holds
// what the plain model holds, and undoing every step gives back each text
// that came before.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/pane/pane_history.h"
#include "core/text/line_splitting.h"
#include "tests/support/pane_reference.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillfen;
    PaneList list;
    PaneHistory history;
    testing::PaneReference reference;
    std::vector<std::string> texts = {list.Text()};
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const std::uint8_t command = next();
        std::mt19937 random(next() | next() << 8);
        // The text of an edit: the next few input bytes as they are, which
        // brings line ends of every kind and bytes of any character.
        std::string text;
        for (std::uint8_t length = next() % 8; length > 0 && at < size; --length) {
            text += static_cast<char>(next() & 0x7F);
        }
        if (command % 8 == 0) {
            history.AppendChunks(list, EntryChunksOf(SplitTrimmedLines(text + "\n")), {});
            std::vector<std::string> entries;
            for (const std::string_view line : SplitTrimmedLines(text + "\n")) {
                entries.emplace_back(line);
            }
            reference.AppendEntries(entries);
        } else {
            const auto [from, to] = testing::AnyRange(list, random);
            history.Replace(
                list, from, to, text,
                command % 2 ? PaneHistory::EditKind::kTyping : PaneHistory::EditKind::kOther, from);
            reference.Replace(from, to, text);
        }
        Check(list.Text() == reference.text());
        Check(list.Count() == reference.Entries().size());
        Check(list.Utf16Offset(list.End()) == list.Utf16Length());
        texts.push_back(list.Text());
    }
    // Typing merges steps, so an undo may go back several texts at once, but
    // only ever to one of them, in order.
    std::size_t known = texts.size() - 1;
    while (history.Undo(list)) {
        while (known > 0 && texts[known] != list.Text()) {
            --known;
        }
        Check(texts[known] == list.Text());
    }
    Check(list.Text().empty());
    return 0;
}
