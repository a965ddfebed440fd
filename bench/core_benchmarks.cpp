// Where the time of a comparison goes: decoding, splitting and trimming, the
// lookup, and the daily log against one plain write of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unicode/ustring.h>
#if __has_include(<xxhash.h>)
#define XXH_INLINE_ALL
#include <xxhash.h>
#endif

#include <cstring>
#include "core/compare/case_folding.h"
#include "core/compare/line_hash.h"
#include "core/compare/line_keys.h"
#include "core/compare/line_table.h"
#include "core/compare/missing_lines.h"
#include "core/compare/near_miss.h"
#include "core/log/daily_log.h"
#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/threads.h"
#include "core/text/line_splitting.h"
#include "core/text/text_decoding.h"
#include "tests/support/line_views.h"

namespace {

using namespace quillfen;

constexpr std::string_view kSyllables[] = {"김", "이", "박", "민", "수", "영", "지", "서", "울"};

// `count` lines of about 25 bytes, Korean and ASCII mixed.
std::vector<std::string> MakeLines(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        for (int s = 0; s < 3; ++s) {
            line += kSyllables[random() % std::size(kSyllables)];
        }
        line += ' ';
        line += std::to_string(random() % 10000000);
        line += " Seoul";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines, std::string_view end) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += end;
    }
    return text;
}

// The same text in CP949: Hangul syllables become two bytes each.
std::string ToCp949Like(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "\xC7\xD1\xB1\xDB\xB8\xF1 ";
        text += std::to_string(i);
        text += " Seoul\r\n";
    }
    return text;
}

void BM_DecodeUtf8(benchmark::State& state) {
    const std::string text = Join(MakeLines(state.range(0), 1), "\n");
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeText(std::string(text)));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeUtf8)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same lines in UTF-16 LE with its byte-order mark.
std::string ToUtf16(const std::string& utf8) {
    std::string bytes = "\xFF\xFE";
    std::u16string units(utf8.size(), u'\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<std::int32_t>(units.size()), &length, utf8.data(),
                  static_cast<std::int32_t>(utf8.size()), &status);
    bytes.append(reinterpret_cast<const char*>(units.data()), std::size_t(length) * 2);
    return bytes;
}

void BM_DecodeUtf16(benchmark::State& state) {
    const std::string text = ToUtf16(Join(MakeLines(state.range(0), 1), "\r\n"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeText(std::string(text)));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeUtf16)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// ICU's own UTF-16 to UTF-8, as the floor of what a library gives: it
// replaces a unit that is no character by U+FFFD instead of keeping its
// bytes, and counts no damaged lines.
void BM_DecodeUtf16WithIcu(benchmark::State& state) {
    const std::string text = ToUtf16(Join(MakeLines(state.range(0), 1), "\r\n"));
    for (auto _ : state) {
        const std::string copy(text);
        std::u16string units((copy.size() - 2) / 2, u'\0');
        std::memcpy(units.data(), copy.data() + 2, units.size() * 2);
        std::string utf8(units.size() * 3, '\0');
        std::int32_t length = 0;
        std::int32_t substitutions = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(utf8.data(), static_cast<std::int32_t>(utf8.size()), &length,
                           units.data(), static_cast<std::int32_t>(units.size()), 0xFFFD,
                           &substitutions, &status);
        utf8.resize(static_cast<std::size_t>(length));
        benchmark::DoNotOptimize(utf8);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeUtf16WithIcu)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_DecodeCp949(benchmark::State& state) {
    const std::string text = ToCp949Like(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeText(std::string(text)));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeCp949)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SplitTrimmedLines(benchmark::State& state) {
    const std::string text = Join(MakeLines(state.range(0), 2), " \r\n");
    for (auto _ : state) {
        benchmark::DoNotOptimize(SplitTrimmedLines(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitTrimmedLines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A load's last step: a decoded text cut into a pane's chunks, its lines
// trimmed, packed and counted for the pane, on the threads a text of its
// size gets.
void BM_EntryChunksOfText(benchmark::State& state) {
    const std::string text = Join(MakeLines(state.range(0), 2), " \r\n");
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = text;
        LineRuns runs(copy);
        state.ResumeTiming();
        LineChunks chunks = EntryChunksOfText(std::move(copy), std::move(runs));
        benchmark::DoNotOptimize(chunks);
        state.PauseTiming();
        chunks.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EntryChunksOfText)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two texts of list lines, the right one holding 90% of the left's lines,
// shuffled.
std::pair<std::string, std::string> MakeListTexts(std::size_t lines) {
    std::vector<std::string> left_lines = MakeLines(lines, 3);
    std::vector<std::string> right_lines;
    for (std::size_t i = 0; i < left_lines.size(); ++i) {
        if (i % 10 != 0) {
            right_lines.push_back(left_lines[i]);
        }
    }
    std::shuffle(right_lines.begin(), right_lines.end(), std::mt19937(4));
    return {Join(left_lines, "\n"), Join(right_lines, "\n")};
}

// The line hash alone over a million lines as the lists hold them: ours, and
// XXH3 (Debian's libxxhash-dev) with the same per-run seed, where installed.
template <typename Hash>
void HashEveryLine(benchmark::State& state, Hash&& hash) {
    auto [left_text, right_text] = MakeListTexts(static_cast<std::size_t>(state.range(0)));
    const LineList lines = SplitTrimmedLines(std::move(left_text));
    const std::uint64_t seed = ProcessHashSeed();
    for (auto _ : state) {
        std::uint64_t all = 0;
        for (const std::string_view line : lines) {
            all += hash(line, seed);
        }
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void BM_HashLines(benchmark::State& state) {
    HashEveryLine(state, &HashLine);
}
BENCHMARK(BM_HashLines)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

#if __has_include(<xxhash.h>)
void BM_HashLinesXxh3(benchmark::State& state) {
    HashEveryLine(state, [](std::string_view line, std::uint64_t seed) {
        return XXH3_64bits_withSeed(line.data(), line.size(), seed);
    });
}
BENCHMARK(BM_HashLinesXxh3)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
#endif

void BM_FindMissingLines(benchmark::State& state) {
    // As the window has them: each list's lines are views into its own text.
    auto [left_text, right_text] = MakeListTexts(static_cast<std::size_t>(state.range(0)));
    const LineList left = SplitTrimmedLines(std::move(left_text));
    const LineList right = SplitTrimmedLines(std::move(right_text));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindMissingLines(left.lines(), right.lines()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(left.size()));
}
BENCHMARK(BM_FindMissingLines)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FindMissingEntries(benchmark::State& state) {
    // As the window has them: two pane snapshots, read where their chunks
    // hold the entries.
    auto [left_text, right_text] = MakeListTexts(static_cast<std::size_t>(state.range(0)));
    PaneList left;
    left.AppendLines(SplitTrimmedLines(std::move(left_text)));
    PaneList right;
    right.AppendLines(SplitTrimmedLines(std::move(right_text)));
    const PaneSnapshot left_snapshot(left);
    const PaneSnapshot right_snapshot(right);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindMissingEntries(left_snapshot, right_snapshot));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(left.Count()));
}
BENCHMARK(BM_FindMissingEntries)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_FindMissingLinesOfTexts(benchmark::State& state) {
    // As the command has them: two texts, never cut into lists. The second
    // argument is the number of threads.
    const auto [left, right] = MakeListTexts(static_cast<std::size_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindMissingLinesOfTextsOnThreads(left, right, threads));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindMissingLinesOfTexts)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, static_cast<int64_t>(UsableThreads())})
    ->Unit(benchmark::kMillisecond);

// The command's other questions on the same texts: the third argument is 0
// for the missing lines, 1 for the common ones, 2 for the missing lines with
// case left out, 3 for the missing lines each once.
void BM_SelectLinesOfTexts(benchmark::State& state) {
    const auto [left, right] = MakeListTexts(static_cast<std::size_t>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    static constexpr LineSelection kSelections[] = {
        {},
        {Membership::kHeld},
        {Membership::kLacking, false, LetterCase::kIgnored},
        {Membership::kLacking, true}};
    const LineSelection& selection = kSelections[state.range(2)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectLinesOfTextsOnThreads(left, right, selection, threads));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectLinesOfTexts)
    ->ArgsProduct({{1'000'000}, {1, static_cast<int64_t>(UsableThreads())}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// A line's two looser readings, one thread, over lines as MakeLines makes
// them (Hangul, digits and "Seoul": the shortcut's lines) or with one line
// in ten holding other letters ("Straße", Greek, full-width), which only ICU
// folds: the near misses' loose form, and the case folding of
// --ignore-case. The argument is 1 for the other letters.
std::vector<std::string> LinesToFold(bool other_letters) {
    std::vector<std::string> lines = MakeLines(1'000'000, 8);
    if (other_letters) {
        static constexpr std::string_view kOthers[] = {" Straße", " ΣΊΣΥΦΟΣ", " ＡＢＣ"};
        for (std::size_t i = 0; i < lines.size(); i += 10) {
            lines[i] += kOthers[i / 10 % std::size(kOthers)];
        }
    }
    return lines;
}

void BM_LooseFormOfLines(benchmark::State& state) {
    const std::vector<std::string> lines = LinesToFold(state.range(0) != 0);
    for (auto _ : state) {
        for (const std::string& line : lines) {
            benchmark::DoNotOptimize(LooseForm(line));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_LooseFormOfLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CaseFoldedLines(benchmark::State& state) {
    const std::vector<std::string> lines = LinesToFold(state.range(0) != 0);
    std::string out;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            benchmark::DoNotOptimize(CaseFolded(line, out));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_CaseFoldedLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Lines of Greek, Cyrillic and accented Latin words as bench/make_lists.py
// makes them ("façade жёлтый 0000000 νύχτα"), each beside the same line in
// capitals (as Python's str.upper makes them: ß becomes SS).
constexpr std::string_view kWords[][2] = {
    {"Αθήνα", "ΑΘΉΝΑ"},       {"θάλασσα", "ΘΆΛΑΣΣΑ"}, {"ουρανός", "ΟΥΡΑΝΌΣ"},
    {"Ελλάδα", "ΕΛΛΆΔΑ"},     {"φίλος", "ΦΊΛΟΣ"},     {"ψυχή", "ΨΥΧΉ"},
    {"Σωκράτης", "ΣΩΚΡΆΤΗΣ"}, {"νύχτα", "ΝΎΧΤΑ"},     {"Москва", "МОСКВА"},
    {"улица", "УЛИЦА"},       {"дом", "ДОМ"},         {"Пётр", "ПЁТР"},
    {"щука", "ЩУКА"},         {"жёлтый", "ЖЁЛТЫЙ"},   {"Київ", "КИЇВ"},
    {"объём", "ОБЪЁМ"},       {"café", "CAFÉ"},       {"Ärger", "ÄRGER"},
    {"niño", "NIÑO"},         {"Łódź", "ŁÓDŹ"},       {"Straße", "STRASSE"},
    {"forêt", "FORÊT"},       {"Dvořák", "DVOŘÁK"},   {"Ångström", "ÅNGSTRÖM"},
    {"façade", "FAÇADE"},     {"Øresund", "ØRESUND"}, {"größer", "GRÖSSER"},
    {"señora", "SEÑORA"},     {"Škoda", "ŠKODA"},     {"Ţară", "ŢARĂ"},
    {"naïve", "NAÏVE"},       {"Ísland", "ÍSLAND"},
};

struct WordLines {
    std::vector<std::string> lines;
    std::vector<std::string> capitals;
};

WordLines MakeWordLines(std::size_t count) {
    std::mt19937 random(9);
    WordLines made;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& first = kWords[random() % std::size(kWords)];
        const auto& second = kWords[random() % std::size(kWords)];
        const auto& third = kWords[random() % std::size(kWords)];
        std::string number = std::to_string(i);
        number.insert(0, 7 - std::min<std::size_t>(7, number.size()), '0');
        for (const int form : {0, 1}) {
            std::string line;
            line.append(first[form]).append(" ").append(second[form]).append(" ");
            line.append(number).append(" ").append(third[form]);
            (form == 0 ? made.lines : made.capitals).push_back(std::move(line));
        }
    }
    return made;
}

// One thread over a million such lines: the exact hash (range 0) against
// the hash of the folding (1), and a line told equal to its capitals (2), as
// --ignore-case does for each line and for a line found in capitals.
void BM_CaseFoldedWords(benchmark::State& state) {
    const WordLines words = MakeWordLines(1'000'000);
    const std::uint64_t seed = ProcessHashSeed();
    for (auto _ : state) {
        std::uint64_t all = 0;
        for (std::size_t i = 0; i < words.lines.size(); ++i) {
            switch (state.range(0)) {
                case 0:
                    all += HashLine(words.lines[i], seed);
                    break;
                case 1:
                    all += HashCaseFolded(words.lines[i], seed);
                    break;
                default:
                    all += SameCaseFolded(words.lines[i], words.capitals[i]) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.lines.size()));
}
BENCHMARK(BM_CaseFoldedWords)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Lines of 12 bytes that a table keyed with seed 0 files into its first 256
// slots: what a file made against a fixed hash would hold. Built once, from
// random candidates.
const std::vector<std::string>& LinesCollidingUnderSeedZero() {
    static const std::vector<std::string> lines = [] {
        constexpr std::size_t kCount = 20'000;
        // The table's size for kCount lines: twice as many slots.
        constexpr std::uint64_t kSlots = kCount * 2;
        std::vector<std::string> found;
        std::mt19937_64 random(6);
        std::string candidate(12, ' ');
        while (found.size() < kCount) {
            const std::uint64_t bits = random();
            for (std::size_t i = 0; i < candidate.size(); ++i) {
                candidate[i] = static_cast<char>('a' + (bits >> (5 * i)) % 26);
            }
            if (((HashLine(candidate, 0) & 0xFFFFFFFFu) * kSlots >> 32) < 256) {
                found.push_back(candidate);
            }
        }
        return found;
    }();
    return lines;
}

// Building a table of the colliding lines and looking them up: with seed 0
// (range 0) every probe walks one long run of slots, with this process's
// random seed (range 1) the lines spread as any others do.
void BM_CraftedCollisions(benchmark::State& state) {
    const auto views = ViewsOf(LinesCollidingUnderSeedZero());
    const std::uint64_t seed = state.range(0) == 0 ? 0 : ProcessHashSeed();
    for (auto _ : state) {
        LineTable table{ListKeys{std::span<const std::string_view>(views)}, seed};
        table.MakeRoomFor(views.size());
        table.PrepareShare(0, 1);
        table.Insert([&](auto&& emit) {
            for (std::size_t i = 0; i < views.size(); ++i) {
                emit(views[i], static_cast<std::uint32_t>(i));
            }
        });
        std::size_t lacking = 0;
        table.ForEachPicked(
            [&](auto&& emit) {
                for (const std::string_view line : views) {
                    emit(line, 0);
                }
            },
            Membership::kLacking, [&](std::string_view) { ++lacking; });
        benchmark::DoNotOptimize(lacking);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(views.size()));
}
BENCHMARK(BM_CraftedCollisions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::filesystem::path BenchDirectory() {
    const auto directory = std::filesystem::temp_directory_path() / "quillfen-bench";
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}

void BM_DailyLog(benchmark::State& state) {
    const std::vector<std::string> lines = MakeLines(state.range(0), 5);
    const auto directory = BenchDirectory();
    const auto views = ViewsOf(lines);
    DailyLogSource source = SystemDailyLogSource();
    source.current_directory = [&] { return directory; };
    for (auto _ : state) {
        AppendLinesToDailyLog(views, source);
        state.PauseTiming();
        std::filesystem::remove_all(directory / "FILE");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(directory);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_DailyLog)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The floor for the daily log: the same bytes in one write, then synced.
void BM_DailyLogFloor(benchmark::State& state) {
    const std::vector<std::string> lines = MakeLines(state.range(0), 5);
    const auto directory = BenchDirectory();
    const auto file = directory / "floor.txt";
    for (auto _ : state) {
        const std::string text = Join(lines, "\r\n");
        const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        benchmark::DoNotOptimize(::write(descriptor, text.data(), text.size()));
        ::fsync(descriptor);
        ::close(descriptor);
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(directory);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_DailyLogFloor)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
