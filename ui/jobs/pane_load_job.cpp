/*
 * Loads files into pane entries in a fixed order: size check, read and decode, count lines, check
 * them against memory, split. With two files, the first runs on the caller's thread and the second
 * on a new one, which waits, once its lines are counted, until the first has said what its lines
 * take. Ordinary failures travel inside the outcomes, while a stop leaves as WorkStopped. The
 * second thread only stores its progress; the calling side averages and reports both.
 */
#include "ui/jobs/pane_load_job.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <future>
#include <new>
#include <thread>
#include <utility>

#include "core/compare/missing_lines.h"
#include "core/pane/pane_list.h"
#include "core/pane/pane_snapshot.h"
#include "core/system/work_control.h"
#include "core/text/text_file_reading.h"
#include "ui/jobs/comparison_job.h"
#include "ui/pane_capacity.h"
#include "words/encoding_text.h"
#include "words/file_name.h"

namespace {

// Share of a load's progress that reading and decoding the file take;
// splitting it into lines takes the rest.
constexpr double kShareOfReadingAndDecoding = 0.5;

}  // namespace

LoadedFile ReadFileIntoEntries(quillfen::FileReading file, const QString& name,
                               std::optional<std::uint64_t> available, double progress_share,
                               quillfen::WorkControl& control, const RoomForLines& room) {
    try {
        RefuseFileTooLargeToRead(name, file.size().value_or(0), available);
        // With a progress_share of 0.8, reading and decoding report up to 0.4 and splitting goes
        // on from 0.4 to 0.8.
        const double read_share = progress_share * kShareOfReadingAndDecoding;
        quillfen::WorkControl reading = control.Part(0.0, read_share);
        quillfen::DecodedText text = quillfen::ReadDecodedText(std::move(file), reading);
        // Counted before the split: a file of short lines costs the pane's
        // slots and the comparison's views many times its size.
        text.line_runs.CountLines(text.utf8);
        // Ask room.available just once: for the second of two files it blocks on a future whose
        // value can be taken only once.
        RefuseLinesPaneCannotHold(name, text.line_runs.LineCount(), text.utf8.size(),
                                  room.available ? room.available() : available);
        // Told before the split, so that a second file waiting for this figure can go on while
        // this one is split.
        if (room.taken) {
            room.taken(PaneBytesNeeded(text.line_runs.LineCount(), text.utf8.size()));
        }
        quillfen::WorkControl splitting = control.Part(read_share, progress_share);
        LoadedFile loaded;
        loaded.encoding = DescribeEncoding(text.encoding, text.lines_in_other_encoding,
                                           text.damaged_lines, text.lines_with_nul);
        loaded.entries =
            quillfen::EntryChunksOfText(std::move(text.utf8), std::move(text.line_runs), splitting);
        control.ThrowIfStopped();
        return loaded;
    } catch (const std::bad_alloc&) {
        throw PaneTooLargeError(
            QCoreApplication::translate("PaneCapacity", "메모리가 부족합니다:\n") +
            DisplayedFileName(name));
    }
}

void AddEntryTable(LoadedFile& loaded, const quillfen::WorkControl& control) {
    try {
        // The entries are passed without a move, since the caller still needs them in loaded for
        // the pane.
        quillfen::PaneList alone;
        alone.AppendChunks(loaded.entries);
        loaded.table = MakeRightEntryTable(quillfen::PaneSnapshot(alone), control);
    } catch (const quillfen::WorkStopped&) {
        throw;
    } catch (...) {
        loaded.table_failure = std::current_exception();
    }
}

namespace {

// Reads `file` into an outcome, with its table where asked for, letting only
// WorkStopped through.
FileReadOutcome ReadIntoOutcome(const FileToRead& file, std::optional<std::uint64_t> available,
                                double progress_share, quillfen::WorkControl& control,
                                const RoomForLines& room) {
    try {
        LoadedFile loaded =
            ReadFileIntoEntries(file.open(), file.name, available, progress_share, control, room);
        if (file.with_table) {
            // A failure here lands in table_failure, so the entries still come back as a
            // LoadedFile.
            AddEntryTable(loaded, control);
        }
        return loaded;
    } catch (const quillfen::WorkStopped&) {
        throw;
    } catch (...) {
        return std::current_exception();
    }
}

// Sets `promise` to `value` unless it has been set.
class PromiseKeeper {
  public:
    explicit PromiseKeeper(std::promise<std::uint64_t>& promise) : promise_(promise) {}
    PromiseKeeper(const PromiseKeeper&) = delete;
    PromiseKeeper& operator=(const PromiseKeeper&) = delete;
    ~PromiseKeeper() { Keep(0); }
    void Keep(std::uint64_t value) {
        if (!kept_) {
            kept_ = true;
            promise_.set_value(value);
        }
    }

  private:
    std::promise<std::uint64_t>& promise_;
    bool kept_ = false;
};

}  // namespace

TwoFilesRead ReadTwoFilesIntoEntries(const FileToRead& first, const FileToRead& second,
                                     std::optional<std::uint64_t> available, double progress_share,
                                     TwoFilesProgress& progress, quillfen::WorkControl& control) {
    // What the first file's lines take, 0 once it will take none: the second
    // waits for it before its own lines are held to what is left.
    std::promise<std::uint64_t> first_lines;
    std::future<std::uint64_t> first_lines_taken = first_lines.get_future();
    std::promise<FileReadOutcome> second_read;
    std::future<FileReadOutcome> second_outcome = second_read.get_future();
    // The first at 0.8 and the second at 0.4 report 0.6.
    const auto tell = [&] { control.Report((progress.first + progress.second) / 2); };

    // Joined when the first stops, after the promise above is kept; the
    // second stops with the whole.
    std::jthread second_thread([&] {
        quillfen::WorkControl own(control.stop_token(),
                                  [&](double fraction) { progress.second = fraction; });
        const RoomForLines room{[&]() -> std::optional<std::uint64_t> {
                                    const std::uint64_t taken = first_lines_taken.get();
                                    if (!available) {
                                        return std::nullopt;
                                    }
                                    // Held at 0 rather than wrapping: 100 available and 130 taken
                                    // leave 0.
                                    return *available - std::min(*available, taken);
                                },
                                {}};
        try {
            second_read.set_value(ReadIntoOutcome(second, available, progress_share, own, room));
        } catch (...) {
            // An exception leaving the thread function would end the program; the stop is rethrown
            // by get on the calling thread instead.
            second_read.set_exception(std::current_exception());
        }
    });

    // Must be declared after second_thread: locals are destroyed in reverse, so a stop in the
    // first read sets the promise to 0 before the thread is joined. The other way round, the join
    // would wait for a thread that waits for the promise.
    PromiseKeeper first_lines_keeper(first_lines);
    quillfen::WorkControl own(control.stop_token(), [&](double fraction) {
        progress.first = fraction;
        tell();
    });
    const RoomForLines room{{}, [&](std::uint64_t bytes) { first_lines_keeper.Keep(bytes); }};
    TwoFilesRead read{ReadIntoOutcome(first, available, progress_share, own, room), {}};
    // Has an effect only when the first file failed before its lines were accepted; the second may
    // then use all of available. If it failed later, while splitting, the figure it told stands.
    first_lines_keeper.Keep(0);
    constexpr auto kLookEvery = std::chrono::milliseconds(5);
    // With the first file done, this loop is what passes the second's stored fraction on, every 5
    // ms, until its outcome is there.
    while (second_outcome.wait_for(kLookEvery) != std::future_status::ready) {
        tell();
    }
    read.second = second_outcome.get();
    tell();
    return read;
}
