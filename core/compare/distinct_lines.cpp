/*
 * Drops repeated lines in two parallel passes over one shared table: the team enters each line
 * under its place, the least winning among equals, then looks each line up again. One thread
 * afterwards closes the gaps, so the survivors keep their order.
 */
#include "core/compare/distinct_lines.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "core/compare/line_hash.h"
#include "core/compare/line_keys.h"
#include "core/compare/line_table.h"
#include "core/system/threads.h"

namespace quillfen {

std::vector<std::string_view> FirstOfEachLine(std::vector<std::string_view> lines,
                                              LetterCase letter_case, unsigned threads) {
    using Table = LineTable<ListKeys<std::string_view>>;
    // Checked before places are narrowed to 32-bit references below.
    if (lines.size() > Table::kLargestRef) {
        throw std::length_error("too many lines to compare");
    }
    threads = std::max(threads, 1u);
    // Each line's place is its reference: once every line is in, the table
    // holds each by its first place, and a line is kept where it is found
    // by its own.
    Table table(ListKeys<std::string_view>(lines, letter_case), ProcessHashSeed());
    table.MakeRoomFor(lines.size());
    std::vector<std::uint32_t> held(lines.size());
    RunAsTeam(threads, [&](TeamThread& me) {
        // Shares meet without gap or overlap: 10 lines on 3 threads give 0-3, 3-6 and 6-10, ends
        // excluded.
        const std::size_t begin = lines.size() * me.index() / me.count();
        const std::size_t end = lines.size() * (me.index() + 1) / me.count();
        table.PrepareShare(me.index(), me.count());
        if (!me.WaitForTheOthers()) {
            return;
        }
        table.InsertKeepingLeast([&](auto&& emit) {
            for (std::size_t place = begin; place < end; ++place) {
                emit(lines[place], static_cast<std::uint32_t>(place));
            }
        });
        // A lookup before the last insertion could find a place that a smaller one still replaces.
        if (!me.WaitForTheOthers()) {
            return;
        }
        table.FindAll(std::span<const std::string_view>(lines).subspan(begin, end - begin),
                      std::span(held).subspan(begin, end - begin));
    });
    std::size_t kept = 0;
    // For a, b, a `held` is 0, 1, 0, so places 0 and 1 stay. `kept` never passes `place`, so no
    // unread line is overwritten.
    for (std::size_t place = 0; place < lines.size(); ++place) {
        if (held[place] == place) {
            lines[kept++] = lines[place];
        }
    }
    lines.resize(kept);
    return lines;
}

}  // namespace quillfen
