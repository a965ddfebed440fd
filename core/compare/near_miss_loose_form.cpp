#include "core/compare/near_miss_loose_form.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <stdexcept>

#include "core/compare/ascii_and_hangul.h"

namespace quillfen {
namespace {

enum class Form { kNfc, kNfkc, kNfkcCasefold };

// ICU owns the instance and shares it between callers, so the reference stays good and must not be
// deleted.
const icu::Normalizer2& Normalizer(Form form) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        form == Form::kNfkcCasefold ? icu::Normalizer2::getNFKCCasefoldInstance(status)
        : form == Form::kNfkc       ? icu::Normalizer2::getNFKCInstance(status)
                                    : icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr) {
        throw std::runtime_error(std::string("cannot load ICU's normalisation data: ") +
                                 u_errorName(status));
    }
    return *normalizer;
}

void AppendUtf8(std::string& out, UChar32 c) {
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    [[maybe_unused]] UBool error = false;
    U8_APPEND(reinterpret_cast<std::uint8_t*>(bytes), length, U8_MAX_LENGTH, c, error);
    out.append(bytes, static_cast<std::size_t>(length));
}

template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 c = 0;
        // ICU's macro steps `at` within its own conditions.
        U8_NEXT(bytes, at, length, c);  // NOLINT(bugprone-inc-dec-in-conditions)
        visit(c < 0 ? UChar32{0xFFFD} : c);
    }
}

// Dash and quote variants made ASCII, white space runs made one space and
// trimmed: the steps after normalisation (and dashes and quotes before it
// too, since normalisation splits some of them).
void AppendFolded(std::string& out, std::string_view text) {
    bool pending_space = false;
    ForEachCodePoint(text, [&](UChar32 c) {
        if (u_isUWhiteSpace(c)) {
            pending_space = true;
            return;
        }
        // A space is written only once something follows it and something precedes it, so " a  b "
        // gives "a b". That holds only if `out` comes in empty.
        if (pending_space && !out.empty()) {
            out += ' ';
        }
        pending_space = false;
        if (IsDash(static_cast<char32_t>(c))) {
            out += '-';
        } else if (const char quote = QuoteFor(static_cast<char32_t>(c))) {
            out += quote;
        } else {
            AppendUtf8(out, c);
        }
    });
}

// What normalisation and case folding do to a line of ASCII and precomposed
// Hangul syllables (U+AC00 to U+D7A3) only: nothing, which makes the loose
// form of most lines of a Korean list a plain walk over its bytes.
enum class PlainLine {
    kNotPlain,     // holds other characters: ICU is needed
    kOwnForm,      // its own loose form: no capital, no white space but single inner spaces
    kFoldedByHand  // capitals or white space to fold, byte by byte
};

PlainLine ClassifyPlainLine(std::string_view text) {
    const std::size_t size = text.size();
    // Spaces at the ends are checked here and the rest byte by byte below, so "a b" is its own
    // form, while " a", "a  b" and "A" are not.
    bool own_form = size == 0 || (text[0] != ' ' && text[size - 1] != ' ');
    const bool plain = IsAsciiAndHangul(text, [&](std::size_t at) {
        const char byte = text[at];
        if ((byte >= 'A' && byte <= 'Z') || (byte >= '\t' && byte <= '\r') ||
            (byte == ' ' && at + 1 < size && text[at + 1] == ' ')) {
            own_form = false;
        }
    });
    if (!plain) {
        return PlainLine::kNotPlain;
    }
    return own_form ? PlainLine::kOwnForm : PlainLine::kFoldedByHand;
}

// The loose form of `line`: `line` itself when it is its own, else made in
// `out`, reusing its buffer; `scratch` too.
std::string_view LooseKeyOf(std::string& out, std::string& scratch, std::string_view line) {
    const PlainLine plain = ClassifyPlainLine(line);
    if (plain == PlainLine::kOwnForm) {
        // The view keeps the line's own address, by which LooseKeys::Add tells that nothing was
        // made.
        return line;
    }
    out.clear();
    if (plain == PlainLine::kFoldedByHand) {
        bool pending_space = false;
        // Going by bytes is enough here: the bytes of a Hangul syllable in UTF-8 are all 0x80 or
        // above and match none of the tests.
        for (const char byte : line) {
            if (byte == ' ' || (byte >= '\t' && byte <= '\r')) {
                pending_space = true;
                continue;
            }
            if (pending_space && !out.empty()) {
                out += ' ';
            }
            pending_space = false;
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
        }
        return out;
    }
    scratch.clear();
    // U+2033 shows why this pass comes first: NFKC would split it into two U+2032, which would end
    // as two single quotes instead of one double quote.
    AppendFolded(scratch, line);
    const icu::Normalizer2& normalizer = Normalizer(Form::kNfkcCasefold);
    UErrorCode status = U_ZERO_ERROR;
    // A line already in normal form needs no second fold; swapping keeps both buffers for later
    // lines.
    if (normalizer.isNormalizedUTF8(scratch, status) && U_SUCCESS(status)) {
        out.swap(scratch);
        return out;
    }
    std::string normalized;
    icu::StringByteSink<std::string> sink(&normalized);
    status = U_ZERO_ERROR;
    normalizer.normalizeUTF8(0, scratch, sink, nullptr, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("cannot normalise a line: ") + u_errorName(status));
    }
    // Normalisation can bring spaces together: in "a", space, U+200B, space, "b", the U+200B is
    // dropped, and this pass makes the two spaces one.
    AppendFolded(out, normalized);
    return out;
}

}  // namespace

bool IsDash(char32_t c) {
    return (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 || c == 0xFF0D;
}

char QuoteFor(char32_t c) {
    if ((c >= 0x2018 && c <= 0x201B) || c == 0x2032 || c == 0xFF07) {
        return '\'';
    }
    if ((c >= 0x201C && c <= 0x201F) || c == 0x2033 || c == 0xFF02) {
        return '"';
    }
    return 0;
}

std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    ForEachCodePoint(text, [&](UChar32 c) { points += static_cast<char32_t>(c); });
    return points;
}

std::string Utf8Of(std::u32string_view points) {
    std::string utf8;
    for (const char32_t c : points) {
        AppendUtf8(utf8, static_cast<UChar32>(c));
    }
    return utf8;
}

std::string Normalized(std::string_view text, NormalForm form) {
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    UErrorCode status = U_ZERO_ERROR;
    Normalizer(form == NormalForm::kNfkc ? Form::kNfkc : Form::kNfc)
        .normalizeUTF8(0, text, sink, nullptr, status);
    return U_SUCCESS(status) ? composed : std::string(text);
}

std::string LooseForm(std::string_view line) {
    std::string out;
    std::string scratch;
    return std::string(LooseKeyOf(out, scratch, line));
}

void LooseKeys::Add(std::string_view line) {
    const std::string_view key = LooseKeyOf(made_, scratch_, line);
    if (key.data() == line.data()) {
        keys_.push_back({line, kViewed});
    } else {
        // Only size and offset are kept, as text_ may move while it grows; Take makes the views.
        // Forms "ab" and "cde", made one after the other, get offsets 0 and 2.
        keys_.push_back({{nullptr, key.size()}, text_.size()});
        text_.insert(text_.end(), key.begin(), key.end());
    }
}

std::vector<char> LooseKeys::Take(std::span<std::string_view> views) {
    // Moved out first, so that the views point into the vector that is returned, in the order of
    // the Add calls.
    std::vector<char> text = std::move(text_);
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const Key& key = keys_[k];
        views[k] =
            key.at == kViewed ? key.line : std::string_view(text.data() + key.at, key.line.size());
    }
    keys_.clear();
    text_.clear();
    return text;
}

void LooseKeys::Reuse(std::vector<char> text) {
    // Belongs before the first Add after a Take, since it replaces the text that stored offsets
    // refer to; clear keeps the capacity.
    text.clear();
    text_ = std::move(text);
}

}  // namespace quillfen
