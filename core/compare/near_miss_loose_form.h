#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

// The form in which two lines count as the same line in another form: ICU's
// NFKC with case folding (which also drops default-ignorable characters such
// as U+200B and U+FEFF), every run of white space made one space and trimmed,
// and dash, minus and quote variants made '-', ' and ". Nothing looser.
std::string LooseForm(std::string_view line);

// The loose forms of lines added one after another, as views: a line that
// is its own loose form is viewed where it is, the others are kept in one
// text, which Take hands over.
class LooseKeys {
  public:
    void Add(std::string_view line);
    // The keys added, into `views` (as many), viewing the returned text; the
    // keys are forgotten. (A vector, unlike a short string, keeps its bytes
    // where they are when it moves.)
    std::vector<char> Take(std::span<std::string_view> views);
    // A text that Take handed over and that is no longer viewed, for its room.
    void Reuse(std::vector<char> text);

  private:
    static constexpr std::size_t kViewed = std::numeric_limits<std::size_t>::max();
    struct Key {
        std::string_view line;  // the line itself, or only the key's size
        std::size_t at;         // where the key is in the text, or kViewed
    };
    std::vector<Key> keys_;
    std::vector<char> text_;
    std::string made_;
    std::string scratch_;
};

// The pieces of the loose form that the differences between two lines of
// the same loose form are told by.
enum class NormalForm { kNfc, kNfkc };
// `text` in that form, or `text` itself when ICU cannot make it.
std::string Normalized(std::string_view text, NormalForm form);
bool IsDash(char32_t c);
// The ASCII quote that a quote variant stands for, or 0.
char QuoteFor(char32_t c);
// The code points of UTF-8 `text`, U+FFFD for each ill-formed sequence.
std::u32string CodePoints(std::string_view text);
std::string Utf8Of(std::u32string_view points);

}  // namespace quillfen
