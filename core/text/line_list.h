#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// A list of lines that all view into one text that the list owns: a million
// lines cost one block of text and a million views, not a million strings.
// Moving the list keeps every view valid.
class LineList {
  public:
    LineList() : text_(std::make_unique<std::string>()) {}
    explicit LineList(std::string text) : text_(std::make_unique<std::string>(std::move(text))) {}

    // The owned text, to cut lines from.
    std::string_view text() const { return *text_; }

    // Makes room for `count` lines in all, so that adding them moves nothing.
    void Reserve(std::size_t count) { lines_.reserve(count); }

    // Appends `line`, which must view into text().
    void Add(std::string_view line) { lines_.push_back(line); }

    // Appends `count` empty lines and hands them out to be set, each to a
    // view into text().
    std::span<std::string_view> AddToFill(std::size_t count) {
        const std::size_t first = lines_.size();
        lines_.resize(first + count);
        return std::span(lines_).subspan(first);
    }

    std::span<const std::string_view> lines() const { return lines_; }

    // Hands over the text and the views into it, leaving the list empty.
    std::unique_ptr<std::string> ReleaseText() { return std::move(text_); }
    std::vector<std::string_view> ReleaseLines() { return std::move(lines_); }
    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::string_view operator[](std::size_t index) const { return lines_[index]; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

  private:
    std::unique_ptr<std::string> text_;
    std::vector<std::string_view> lines_;
};

}  // namespace quillfen
