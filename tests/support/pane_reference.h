#pragma once

// The plain model a pane list must agree with: its text as one string, its
// lines split at every LF, and edits done by string surgery. Used by the pane
// list's tests and its fuzzer.

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/pane/pane_list.h"

namespace quillfen::testing {

class PaneReference {
  public:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines(1);
        for (const char byte : text_) {
            if (byte == '\n') {
                lines.emplace_back();
            } else {
                lines.back() += byte;
            }
        }
        return lines;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> lines = Lines();
        if (lines.back().empty()) {
            lines.pop_back();
        }
        return lines;
    }
    const std::string& text() const { return text_; }

    std::size_t OffsetOf(TextPosition position) const {
        std::size_t offset = 0;
        for (std::size_t line = 0; line < position.line; ++line) {
            offset = text_.find('\n', offset) + 1;
        }
        return offset + position.offset;
    }

    void Replace(TextPosition from, TextPosition to, std::string_view text) {
        std::string normal;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r') {
                normal += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;
                }
            } else {
                normal += text[i];
            }
        }
        const std::size_t begin = OffsetOf(from);
        text_.replace(begin, OffsetOf(to) - begin, normal);
    }

    void AppendEntries(const std::vector<std::string>& entries) {
        if (entries.empty()) {
            return;
        }
        if (!text_.empty() && text_.back() != '\n') {
            text_ += '\n';
        }
        for (const std::string& entry : entries) {
            text_ += entry + '\n';
        }
    }

  private:
    std::string text_;
};

// A position at a character start somewhere in `list`.
inline TextPosition AnyPosition(const PaneList& list, std::mt19937& random) {
    const std::size_t line = random() % list.LineCount();
    const std::string_view text = list.Line(line);
    std::size_t offset = random() % (text.size() + 1);
    while (offset > 0 && offset < text.size() &&
           (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
        --offset;
    }
    return {line, offset};
}

// Two such positions, the earlier first.
inline std::pair<TextPosition, TextPosition> AnyRange(const PaneList& list, std::mt19937& random) {
    const TextPosition one = AnyPosition(list, random);
    const TextPosition other = AnyPosition(list, random);
    return {std::min(one, other), std::max(one, other)};
}

}  // namespace quillfen::testing
