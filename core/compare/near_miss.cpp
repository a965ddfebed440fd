/*
 * Finds, for each missing line, the earliest right entry with the same loose form, and describes
 * how the two differ. The missing lines are indexed by loose form in MissingLooseForms, then
 * FirstOfEachLooseForm streams the right side past that table, so the right side's loose forms are
 * held only a block at a time. The threads share one atomic slot per missing line, which ends up
 * with the lowest index found. FindNearMissesIn ties the steps together and works out the
 * differences on the calling thread.
 */
#include "core/compare/near_miss.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

#include "core/compare/entry_lists.h"
#include "core/compare/line_hash.h"
#include "core/compare/line_keys.h"
#include "core/compare/line_table.h"
#include "core/compare/text_entries.h"
#include "core/system/threads.h"

namespace quillfen {
namespace {

// How often the threads look whether they are to stop.
constexpr std::size_t kStopCheckEvery = 4096;
// No line: no stand-in, or no entry found.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The missing lines' loose forms, and a table of them, made on `threads`
// threads. Several missing lines may share a loose form: any one of them
// stands for all, and the others follow it.
class MissingLooseForms {
  public:
    // The table views keys_, which is sized here and not resized later, since moving its elements
    // would leave the table with stale views. The keys are filled in by the team before the first
    // insert.
    MissingLooseForms(std::span<const std::string_view> missing, unsigned threads,
                      const WorkControl& control, std::uint64_t seed)
        : keys_(missing.size()),
          same_as_(missing.size(), kNone),
          made_(threads),
          table_{ListKeys{std::span<const std::string_view>(keys_)}, seed} {
        table_.MakeRoomFor(missing.size());
        RunAsTeam(threads, [&](TeamThread& me) {
            // Shares are contiguous and leave no gap, since one ends where the next begins: 10
            // lines on 3 threads give 0 to 3, 3 to 6 and 6 to 10, ends excluded.
            const std::size_t begin = missing.size() * me.index() / me.count();
            const std::size_t end = missing.size() * (me.index() + 1) / me.count();
            LooseKeys loose;
            for (std::size_t k = begin; k < end; ++k) {
                // Counted from the start of the share, so each thread with work checks before its
                // first line and then after every 4096.
                if ((k - begin) % kStopCheckEvery == 0) {
                    control.ThrowIfStopped();
                }
                loose.Add(missing[k]);
            }
            // Writes the loose forms into this thread's part of keys_. Some of them view into the
            // returned text, so it is kept in made_ for as long as the table lives.
            made_[me.index()] = loose.Take(std::span(keys_).subspan(begin, end - begin));
            table_.PrepareShare(me.index(), me.count());
            // The table compares a new key with keys that other threads have made, so all of keys_
            // must be written, and the table's shares prepared, before anyone inserts.
            if (!me.WaitForTheOthers()) {
                return;
            }
            for (std::size_t k = begin; k < end; ++k) {
                // A line with an empty loose form stays out of the table. It stands for itself,
                // its slot is never filled, and so it gets no near miss.
                if (!keys_[k].empty()) {
                    const auto key = static_cast<std::uint32_t>(k);
                    const std::uint32_t held =
                        table_.InsertOrFind(keys_[k], table_.keys().Hash(keys_[k], seed), key);
                    if (held != key) {
                        same_as_[k] = held;
                    }
                }
            }
        });
    }
    // A copy's table would still view the keys of the object it was copied from.
    MissingLooseForms(const MissingLooseForms&) = delete;
    MissingLooseForms& operator=(const MissingLooseForms&) = delete;

    // The loose forms, each known by the first missing line of that form.
    const LineTable<ListKeys<std::string_view>>& table() const { return table_; }
    std::size_t size() const { return keys_.size(); }
    // The missing line that stands for line `k` in the table.
    std::size_t StandIn(std::size_t k) const { return same_as_[k] == kNone ? k : same_as_[k]; }

  private:
    std::vector<std::string_view> keys_;
    std::vector<std::uint32_t> same_as_;
    // The loose forms that are not the lines themselves, one text a thread.
    std::vector<std::vector<char>> made_;
    // Declared after keys_ because members are initialized in this order and the table is built
    // from a view of it.
    LineTable<ListKeys<std::string_view>> table_;
};

// For each missing line standing in for its loose form, the index of the
// earliest entry of `right` of that form, or kNone. The threads scan shares
// of `right`, a block at a time; whichever thread finds an entry, the
// earliest wins.
template <typename Right>
std::vector<std::atomic<std::uint32_t>> FirstOfEachLooseForm(const Right& right,
                                                             const MissingLooseForms& missing,
                                                             unsigned threads,
                                                             const WorkControl& control) {
    const auto& table = missing.table();
    std::vector<std::atomic<std::uint32_t>> first(missing.size());
    for (auto& entry : first) {
        // Index 0 is a real entry, so the slots can't start at zero. As kNone is the largest
        // value, any index found is lower and replaces it.
        entry.store(kNone, std::memory_order_relaxed);
    }
    // The table is no longer changed from here on, so the threads can look up in it without
    // waiting for each other.
    RunOnThreads(threads, [&](unsigned thread) {
        constexpr std::size_t kBlock = 256;
        LooseKeys loose;
        std::string_view block_keys[kBlock];
        std::uint32_t refs[kBlock];
        std::size_t indices[kBlock];
        std::size_t count = 0;
        const auto look_up_block = [&] {
            // The text behind the block's keys is held here until the lookups are done, and then
            // given back for the next block to reuse.
            std::vector<char> held_here = loose.Take(std::span(block_keys, count));
            table.FindAll(std::span(block_keys, count), std::span(refs, count));
            for (std::size_t i = 0; i < count; ++i) {
                if (refs[i] == table.kNotHeld || block_keys[i].empty()) {
                    continue;
                }
                const auto index = static_cast<std::uint32_t>(indices[i]);
                // Lowers the slot to the smallest index seen. If 12 is stored and another thread
                // brings 25, the loop ends at once; if 25 came first, 12 replaces it. A failed
                // exchange reloads `known`, so the comparison is made afresh. Relaxed order is
                // enough, as nothing but the number itself is passed on.
                std::uint32_t known = first[refs[i]].load(std::memory_order_relaxed);
                while (index < known && !first[refs[i]].compare_exchange_weak(
                                            known, index, std::memory_order_relaxed)) {
                }
            }
            loose.Reuse(std::move(held_here));
            count = 0;
        };
        ForEachOfShareInRuns(right, thread, threads, control,
                             [&](std::string_view entry, const PaneSnapshot::Place& place) {
                                 loose.Add(entry);
                                 // The index is stored in step with loose.Add, so that key i of
                                 // the block belongs to indices[i].
                                 indices[count++] = place.index;
                                 if (count == kBlock) {
                                     look_up_block();
                                 }
                             });
        // Looks up what is left over: a share of 600 entries makes two blocks of 256 and a last
        // one of 88.
        if (count > 0) {
            look_up_block();
        }
    });
    return first;
}

template <typename Right>
std::vector<std::optional<NearMiss>> FindNearMissesIn(const Right& right,
                                                      std::span<const std::string_view> missing,
                                                      unsigned threads,
                                                      const WorkControl& control) {
    std::vector<std::optional<NearMiss>> found(missing.size());
    if (missing.empty() || right.empty()) {
        return found;
    }
    threads = std::max(1u, threads);
    const MissingLooseForms forms(missing, threads, control, ProcessHashSeed());
    const std::vector<std::atomic<std::uint32_t>> first =
        FirstOfEachLooseForm(right, forms, threads, control);
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const std::uint32_t index = first[forms.StandIn(k)].load(std::memory_order_relaxed);
        if (index != kNone) {
            control.ThrowIfStopped();
            found[k] = NearMiss{index, DescribeDifferences(missing[k], right.At(index))};
        }
    }
    return found;
}

}  // namespace

std::vector<std::optional<NearMiss>> FindNearMisses(std::span<const std::string_view> right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads, const WorkControl& control) {
    return FindNearMissesIn(ListEntries(right), missing, threads, control);
}

std::vector<std::optional<NearMiss>> FindNearMisses(const PaneSnapshot& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads, const WorkControl& control) {
    return FindNearMissesIn(SnapshotEntries(right), missing, threads, control);
}

std::vector<std::optional<NearMiss>> FindNearMisses(const TextEntries& right,
                                                    std::span<const std::string_view> missing,
                                                    unsigned threads, const WorkControl& control) {
    // TextEntries is passed without a wrapper, as it is itself one of the sources the template can
    // read.
    return FindNearMissesIn(right, missing, threads, control);
}

}  // namespace quillfen
