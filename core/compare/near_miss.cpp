#include "core/compare/near_miss.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "core/compare/ascii_and_hangul.h"
#include "core/compare/entry_lists.h"
#include "core/compare/line_hash.h"
#include "core/compare/line_keys.h"
#include "core/compare/line_table.h"
#include "core/compare/text_entries.h"
#include "core/system/threads.h"
#include "core/text/trim.h"

namespace quillfen {
namespace {

enum class Form { Nfc, Nfkc, NfkcCasefold };

const icu::Normalizer2& Normalizer(Form form) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer =
        form == Form::NfkcCasefold ? icu::Normalizer2::getNFKCCasefoldInstance(status)
        : form == Form::Nfkc       ? icu::Normalizer2::getNFKCInstance(status)
                                   : icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || normalizer == nullptr) {
        throw std::runtime_error(std::string("cannot load ICU's normalisation data: ") +
                                 u_errorName(status));
    }
    return *normalizer;
}

bool IsDash(UChar32 c) {
    return (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE63 || c == 0xFF0D;
}

// The ASCII quote that a quote variant stands for, or 0.
char QuoteFor(UChar32 c) {
    if ((c >= 0x2018 && c <= 0x201B) || c == 0x2032 || c == 0xFF07) {
        return '\'';
    }
    if ((c >= 0x201C && c <= 0x201F) || c == 0x2033 || c == 0xFF02) {
        return '"';
    }
    return 0;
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
        U8_NEXT(bytes, at, length, c);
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
        if (pending_space && !out.empty()) {
            out += ' ';
        }
        pending_space = false;
        if (IsDash(c)) {
            out += '-';
        } else if (const char quote = QuoteFor(c)) {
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
        return line;
    }
    out.clear();
    if (plain == PlainLine::kFoldedByHand) {
        bool pending_space = false;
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
    AppendFolded(scratch, line);
    const icu::Normalizer2& normalizer = Normalizer(Form::NfkcCasefold);
    UErrorCode status = U_ZERO_ERROR;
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
    AppendFolded(out, normalized);
    return out;
}

std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    ForEachCodePoint(text, [&](UChar32 c) { points += static_cast<char32_t>(c); });
    return points;
}

std::string Normalized(std::string_view text, Form form) {
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    UErrorCode status = U_ZERO_ERROR;
    Normalizer(form).normalizeUTF8(0, text, sink, nullptr, status);
    return U_SUCCESS(status) ? composed : std::string(text);
}

std::string Utf8Of(std::u32string_view points) {
    std::string utf8;
    for (const char32_t c : points) {
        AppendUtf8(utf8, static_cast<UChar32>(c));
    }
    return utf8;
}

// "U+00A0 NO-BREAK SPACE".
std::string Named(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    char name[128] = {};
    UErrorCode status = U_ZERO_ERROR;
    u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    return U_SUCCESS(status) && name[0] != '\0' ? std::string(code) + " " + name : code;
}

bool IsInvisible(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool IsSpace(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

bool IsDecomposedHangul(char32_t c) {
    const auto type = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_HANGUL_SYLLABLE_TYPE);
    return type == U_HST_LEADING_JAMO || type == U_HST_VOWEL_JAMO || type == U_HST_TRAILING_JAMO;
}

std::string LooseFormOf(std::u32string_view points) {
    return LooseForm(Utf8Of(points));
}

// Collects differences, one of each kind (a full-width form and another
// compatibility character count as one), the first ones found.
class Differences {
  public:
    void Add(Difference::Kind kind, std::string characters = {}) {
        Add(Difference{kind, std::move(characters)});
    }
    void Add(Difference difference) {
        const auto same_kind = [&](const Difference& known) {
            return Group(known.kind) == Group(difference.kind);
        };
        if (found_.size() < kMost && std::none_of(found_.begin(), found_.end(), same_kind)) {
            found_.push_back(std::move(difference));
        }
    }
    std::vector<Difference> Take() { return std::move(found_); }

  private:
    static constexpr std::size_t kMost = 4;
    static Difference::Kind Group(Difference::Kind kind) {
        return kind == Difference::Kind::kFullWidth ? Difference::Kind::kCompatibility : kind;
    }
    std::vector<Difference> found_;
};

std::string NamesOf(std::u32string_view run) {
    std::string names;
    std::u32string seen;
    for (const char32_t c : run) {
        if (seen.find(c) == std::u32string::npos) {
            seen += c;
            names += (names.empty() ? "" : ", ") + Named(c);
        }
    }
    return names;
}

bool IsFullWidthForm(char32_t c) {
    return c >= 0xFF01 && c <= 0xFF5E;
}

std::size_t RunOf(std::u32string_view text, std::size_t at, bool (*in_run)(char32_t)) {
    std::size_t end = at;
    while (end < text.size() && in_run(text[end])) {
        ++end;
    }
    return end - at;
}

// The loose forms of lines added one after another, as views: a line that
// is its own loose form is viewed where it is, the others are kept in one
// text, which Take hands over.
class LooseKeys {
  public:
    void Add(std::string_view line) {
        const std::string_view key = LooseKeyOf(made_, scratch_, line);
        if (key.data() == line.data()) {
            keys_.push_back({line, kViewed});
        } else {
            keys_.push_back({{nullptr, key.size()}, text_.size()});
            text_.insert(text_.end(), key.begin(), key.end());
        }
    }
    // The keys added, into `views` (as many), viewing the returned text; the
    // keys are forgotten. (A vector, unlike a short string, keeps its bytes
    // where they are when it moves.)
    std::vector<char> Take(std::span<std::string_view> views) {
        std::vector<char> text = std::move(text_);
        for (std::size_t k = 0; k < keys_.size(); ++k) {
            const Key& key = keys_[k];
            views[k] = key.at == kViewed ? key.line
                                         : std::string_view(text.data() + key.at, key.line.size());
        }
        keys_.clear();
        text_.clear();
        return text;
    }
    // A text that Take handed over and that is no longer viewed, for its room.
    void Reuse(std::vector<char> text) {
        text.clear();
        text_ = std::move(text);
    }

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

}  // namespace

std::string LooseForm(std::string_view line) {
    std::string out;
    std::string scratch;
    return std::string(LooseKeyOf(out, scratch, line));
}

std::optional<std::string> DescribeLooksBlank(std::string_view line) {
    // Any visible ASCII character settles it at once.
    if (std::any_of(line.begin(), line.end(),
                    [](char byte) { return byte > 0x20 && byte < 0x7F; })) {
        return std::nullopt;
    }
    const std::u32string points = CodePoints(line);
    if (points.empty() || !std::all_of(points.begin(), points.end(), [](char32_t c) {
            return IsSpace(c) || IsInvisible(c) || c < 0x20;
        })) {
        return std::nullopt;
    }
    return NamesOf(points);
}

std::vector<Difference> DescribeDifferences(std::string_view left_line,
                                            std::string_view right_line) {
    Differences found;
    if (Trim(right_line) != right_line) {
        found.Add(Difference::Kind::kRightBlanks);
    }
    const std::string left_utf8 = Normalized(left_line, Form::Nfc);
    const std::string right_utf8 = Normalized(Trim(right_line), Form::Nfc);
    const auto decomposed = [](std::string_view original, std::string_view composed) {
        const std::u32string points = CodePoints(original);
        return original != composed &&
               std::any_of(points.begin(), points.end(), IsDecomposedHangul);
    };
    if (decomposed(left_line, left_utf8) || decomposed(Trim(right_line), right_utf8)) {
        found.Add(Difference::Kind::kDecomposedHangul);
    }
    const std::u32string left = CodePoints(left_utf8);
    const std::u32string right = CodePoints(right_utf8);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() || j < right.size()) {
        const bool same = i < left.size() && j < right.size() && left[i] == right[j];
        if (same && !IsSpace(left[i])) {
            ++i;
            ++j;
            continue;
        }
        const bool left_space = i < left.size() && IsSpace(left[i]);
        const bool right_space = j < right.size() && IsSpace(right[j]);
        if (left_space || right_space) {
            const std::size_t left_run = left_space ? RunOf(left, i, IsSpace) : 0;
            const std::size_t right_run = right_space ? RunOf(right, j, IsSpace) : 0;
            if (left_run > 0 && right_run > 0) {
                if (left_run != right_run) {
                    found.Add({Difference::Kind::kSpaceCount, {}, left_run, right_run});
                }
                for (std::size_t k = 0; k < std::min(left_run, right_run); ++k) {
                    if (left[i + k] != right[j + k]) {
                        found.Add(Difference::Kind::kSpaceKind,
                                  Named(left[i + k]) + " / " + Named(right[j + k]));
                        break;
                    }
                }
            } else {
                const bool at_start = i == 0 && j == 0;
                const std::u32string_view run =
                    left_run > 0 ? std::u32string_view(left).substr(i, left_run)
                                 : std::u32string_view(right).substr(j, right_run);
                const bool at_end =
                    left_run > 0 ? i + left_run == left.size() : j + right_run == right.size();
                found.Add(at_start ? Difference::Kind::kSpaceAtStart
                          : at_end ? Difference::Kind::kSpaceAtEnd
                                   : Difference::Kind::kSpaceBetween,
                          NamesOf(run));
            }
            i += left_run;
            j += right_run;
            continue;
        }
        if (i < left.size() && IsInvisible(left[i])) {
            found.Add(Difference::Kind::kInvisible, Named(left[i]));
            ++i;
            continue;
        }
        if (j < right.size() && IsInvisible(right[j])) {
            found.Add(Difference::Kind::kInvisible, Named(right[j]));
            ++j;
            continue;
        }
        if (i >= left.size() || j >= right.size()) {
            const char32_t rest = i < left.size() ? left[i] : right[j];
            found.Add(i < left.size() ? Difference::Kind::kMoreOnTheLeft
                                      : Difference::Kind::kMoreOnTheRight,
                      Named(rest));
            break;
        }
        const char32_t a = left[i];
        const char32_t b = right[j];
        if (u_foldCase(static_cast<UChar32>(a), U_FOLD_CASE_DEFAULT) ==
            u_foldCase(static_cast<UChar32>(b), U_FOLD_CASE_DEFAULT)) {
            found.Add(Difference::Kind::kLetterCase);
            ++i;
            ++j;
            continue;
        }
        if ((IsDash(a) || a == '-') && (IsDash(b) || b == '-')) {
            found.Add(Difference::Kind::kDash, Named(a) + " / " + Named(b));
            ++i;
            ++j;
            continue;
        }
        const char quote_a = a < 0x80 ? static_cast<char>(a) : QuoteFor(static_cast<UChar32>(a));
        const char quote_b = b < 0x80 ? static_cast<char>(b) : QuoteFor(static_cast<UChar32>(b));
        if (quote_a != 0 && quote_a == quote_b && (quote_a == '\'' || quote_a == '"')) {
            found.Add(Difference::Kind::kQuote, Named(a) + " / " + Named(b));
            ++i;
            ++j;
            continue;
        }
        // A compatibility character (full width, a ligature) against what it
        // stands for, which may be several characters long.
        bool matched = false;
        for (std::size_t length = 1; length <= 4 && !matched; ++length) {
            const std::string one_left = LooseFormOf(std::u32string_view(left).substr(i, 1));
            const std::string one_right = LooseFormOf(std::u32string_view(right).substr(j, 1));
            if (j + length <= right.size() &&
                one_left == LooseFormOf(std::u32string_view(right).substr(j, length))) {
                const char32_t odd = a;
                found.Add(IsFullWidthForm(odd) ? Difference::Kind::kFullWidth
                                               : Difference::Kind::kCompatibility,
                          Named(odd));
                if (Normalized(Utf8Of(std::u32string_view(left).substr(i, 1)), Form::Nfkc) !=
                    Normalized(Utf8Of(std::u32string_view(right).substr(j, length)), Form::Nfkc)) {
                    found.Add(Difference::Kind::kLetterCase);
                }
                i += 1;
                j += length;
                matched = true;
            } else if (i + length <= left.size() &&
                       one_right == LooseFormOf(std::u32string_view(left).substr(i, length))) {
                const char32_t odd = b;
                found.Add(IsFullWidthForm(odd) ? Difference::Kind::kFullWidth
                                               : Difference::Kind::kCompatibility,
                          Named(odd));
                i += length;
                j += 1;
                matched = true;
            }
        }
        if (!matched) {
            found.Add(Difference::Kind::kOther, Named(a) + " / " + Named(b));
            ++i;
            ++j;
        }
    }
    return found.Take();
}

namespace {

template <typename Right>
std::vector<std::optional<NearMiss>> FindNearMissesIn(const Right& right,
                                                      std::span<const std::string_view> missing,
                                                      unsigned threads,
                                                      const std::stop_token& stop) {
    // How often the threads look whether they are to stop.
    constexpr std::size_t kStopCheckEvery = 4096;
    std::vector<std::optional<NearMiss>> found(missing.size());
    if (missing.empty() || right.empty()) {
        return found;
    }
    threads = std::max(1u, threads);
    const std::uint64_t seed = ProcessHashSeed();
    // The missing lines' loose forms, and a table of them: the right list is
    // then scanned once, each entry's loose form looked up there.
    std::vector<std::string_view> keys(missing.size());
    // Several missing lines may share a loose form: any one of them stands
    // for all, and the others follow it.
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> same_as(missing.size(), kNone);
    // The loose forms that are not the lines themselves, one text a thread.
    std::vector<std::vector<char>> made(threads);
    LineTable table{ListKeys{std::span<const std::string_view>(keys)}, seed};
    table.MakeRoomFor(missing.size());
    RunAsTeam(threads, [&](TeamThread& me) {
        const std::size_t begin = missing.size() * me.index() / me.count();
        const std::size_t end = missing.size() * (me.index() + 1) / me.count();
        LooseKeys loose;
        for (std::size_t k = begin; k < end; ++k) {
            if ((k - begin) % kStopCheckEvery == 0 && stop.stop_requested()) {
                break;
            }
            loose.Add(missing[k]);
        }
        made[me.index()] = loose.Take(std::span(keys).subspan(begin, end - begin));
        table.PrepareShare(me.index(), me.count());
        if (!me.WaitForTheOthers()) {
            return;
        }
        for (std::size_t k = begin; k < end; ++k) {
            if (!keys[k].empty()) {
                const auto key = static_cast<std::uint32_t>(k);
                const std::uint32_t held =
                    table.InsertOrFind(keys[k], table.keys().Hash(keys[k], seed), key);
                if (held != key) {
                    same_as[k] = held;
                }
            }
        }
    });
    // The threads scan shares of the right list, a block at a time; for each
    // key the earliest right entry of that loose form wins, whichever thread
    // found it.
    std::vector<std::atomic<std::uint32_t>> first(missing.size());
    for (auto& entry : first) {
        entry.store(kNone, std::memory_order_relaxed);
    }
    RunOnThreads(threads, [&](unsigned thread) {
        constexpr std::size_t kBlock = 256;
        LooseKeys loose;
        std::string_view block_keys[kBlock];
        std::uint32_t refs[kBlock];
        std::size_t indices[kBlock];
        std::size_t count = 0;
        std::size_t seen = 0;
        bool stopped = false;
        const auto look_up_block = [&] {
            std::vector<char> held_here = loose.Take(std::span(block_keys, count));
            table.FindAll(std::span(block_keys, count), std::span(refs, count));
            for (std::size_t i = 0; i < count; ++i) {
                if (refs[i] == table.kNotHeld || block_keys[i].empty()) {
                    continue;
                }
                const auto index = static_cast<std::uint32_t>(indices[i]);
                std::uint32_t known = first[refs[i]].load(std::memory_order_relaxed);
                while (index < known && !first[refs[i]].compare_exchange_weak(
                                            known, index, std::memory_order_relaxed)) {
                }
            }
            loose.Reuse(std::move(held_here));
            count = 0;
        };
        right.ForEachOfShare(
            thread, threads, [&](std::string_view entry, const PaneSnapshot::Place& place) {
                if (stopped || (++seen % kStopCheckEvery == 0 && stop.stop_requested())) {
                    stopped = true;
                    return;
                }
                loose.Add(entry);
                indices[count++] = place.index;
                if (count == kBlock) {
                    look_up_block();
                }
            });
        if (count > 0 && !stopped) {
            look_up_block();
        }
    });
    for (std::size_t k = 0; k < missing.size() && !stop.stop_requested(); ++k) {
        const std::size_t key = same_as[k] == kNone ? k : same_as[k];
        const std::uint32_t index = first[key].load(std::memory_order_relaxed);
        if (index != kNone) {
            found[k] = NearMiss{index, DescribeDifferences(missing[k], right.At(index))};
        }
    }
    return found;
}

}  // namespace

std::vector<std::optional<NearMiss>> FindNearMisses(std::span<const std::string_view> right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads, const std::stop_token& stop) {
    return FindNearMissesIn(ListEntries(right), missing, threads, stop);
}

std::vector<std::optional<NearMiss>> FindNearMisses(const PaneSnapshot& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads, const std::stop_token& stop) {
    return FindNearMissesIn(SnapshotEntries(right), missing, threads, stop);
}

std::vector<std::optional<NearMiss>> FindNearMisses(const TextEntries& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads, const std::stop_token& stop) {
    return FindNearMissesIn(right, missing, threads, stop);
}

}  // namespace quillfen
