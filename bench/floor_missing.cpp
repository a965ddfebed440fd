// The floor that `quillfen --missing` is measured against: the least a
// program does for the same answer on UTF-8 files with LF or CR LF line ends,
// with nothing of ours. It maps both files (their pages come in as the
// threads first read them), cuts them into runs of whole lines of about
// 256 KB that the threads claim in turn, trims each line of blanks, files
// the right lines in one open-addressing table that the threads fill at once
// (compare-and-swap on eight-byte slots: 32 bits of hash, where the line
// starts; at most five slots in eight used, in huge pages where the kernel
// gives them), looks up the left lines, and writes each run's missing lines,
// in order. No decoding, no other line ends, no error words: a floor, not a
// product.
// Usage: floor_missing LEFT RIGHT [THREADS] > missing.txt
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string_view Map(const char* path) {
    const int descriptor = ::open(path, O_RDONLY);
    struct stat status = {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
        std::perror(path);
        std::exit(2);
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    void* bytes =
        size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    ::close(descriptor);
    return {static_cast<const char*>(bytes), size};
}

// Runs of whole lines of about 256 KB.
std::vector<std::string_view> Runs(std::string_view text) {
    constexpr std::size_t kRunBytes = std::size_t{256} << 10;
    std::vector<std::string_view> runs;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', std::min(text.size(), begin + kRunBytes));
        end = end == std::string_view::npos ? text.size() : end + 1;
        runs.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return runs;
}

template <typename Visit>
void ForEachTrimmedLine(std::string_view run, Visit&& visit) {
    const char* at = run.data();
    const char* const end = run.data() + run.size();
    while (at < end) {
        const char* stop =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* next = stop == nullptr ? end : stop + 1;
        const char* first = at;
        const char* last = stop == nullptr ? end : stop;
        while (first < last && (*first == ' ' || *first == '\t')) {
            ++first;
        }
        while (last > first && (last[-1] == ' ' || last[-1] == '\t' || last[-1] == '\r')) {
            --last;
        }
        if (last > first) {
            visit(std::string_view(first, static_cast<std::size_t>(last - first)));
        }
        at = next;
    }
}

std::uint64_t Hash(std::string_view line) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ line.size();
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + at, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, line.data() + at, line.size() - at);
    hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 29);
}

// Calls `probe(line, hash)` for the trimmed lines of `run`, sixteen at a
// time, once their first slots have been asked for from memory, so that the
// cache misses of a batch overlap.
template <typename Probe>
void InBatches(std::string_view run, const std::atomic<std::uint64_t>* table, std::size_t slots,
               Probe&& probe) {
    constexpr std::size_t kBatch = 16;
    std::string_view lines[kBatch];
    std::uint64_t hashes[kBatch];
    std::size_t count = 0;
    const auto flush = [&] {
        for (std::size_t k = 0; k < count; ++k) {
            probe(lines[k], hashes[k]);
        }
        count = 0;
    };
    ForEachTrimmedLine(run, [&](std::string_view line) {
        hashes[count] = Hash(line);
        __builtin_prefetch(&table[hashes[count] & (slots - 1)]);
        lines[count++] = line;
        if (count == kBatch) {
            flush();
        }
    });
    flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LEFT RIGHT [THREADS]\n", argv[0]);
        return 2;
    }
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3]))
                                      : std::max(1u, std::thread::hardware_concurrency());
    const std::string_view left = Map(argv[1]);
    const std::string_view right = Map(argv[2]);
    // Calls work(run) for each of `runs` runs, claimed in turn by the threads.
    const auto run_all = [&](std::size_t runs, auto&& work) {
        std::atomic<std::size_t> next = 0;
        std::vector<std::jthread> team;
        for (unsigned thread = 0; thread < threads; ++thread) {
            team.emplace_back([&] {
                for (std::size_t run; (run = next++) < runs;) {
                    work(run);
                }
            });
        }
    };
    const std::vector<std::string_view> right_runs = Runs(right);
    std::vector<std::size_t> counts(right_runs.size());
    run_all(right_runs.size(), [&](std::size_t run) {
        counts[run] = static_cast<std::size_t>(
            std::count(right_runs[run].begin(), right_runs[run].end(), '\n'));
    });
    std::size_t lines = 1;
    for (const std::size_t count : counts) {
        lines += count;
    }
    // At least eight slots for five right lines, in fresh zero pages that the
    // threads fault in as they fill them.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(lines * 8 / 5, 16));
    auto* table = static_cast<std::atomic<std::uint64_t>*>(
        ::mmap(nullptr, slots * 8, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ::madvise(table, slots * 8, MADV_HUGEPAGE);
    // A slot holds the hash's high 32 bits and where the line starts, plus one.
    const auto line_at = [&](std::uint64_t slot) {
        std::string_view rest = right.substr((slot & 0xFFFFFFFFu) - 1);
        std::size_t size = 0;
        ForEachTrimmedLine(rest.substr(0, rest.find('\n')),
                           [&](std::string_view line) { size = line.size(); });
        return rest.substr(0, size);
    };
    run_all(right_runs.size(), [&](std::size_t run) {
        InBatches(right_runs[run], table, slots, [&](std::string_view line, std::uint64_t hash) {
            const std::uint64_t mine =
                (hash >> 32 << 32) | static_cast<std::uint64_t>(line.data() - right.data() + 1);
            for (std::size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
                std::uint64_t seen = table[at].load(std::memory_order_relaxed);
                if (seen == 0 &&
                    table[at].compare_exchange_strong(seen, mine, std::memory_order_relaxed)) {
                    return;
                }
                if (seen >> 32 == hash >> 32 && line_at(seen) == line) {
                    return;
                }
            }
        });
    });
    const std::vector<std::string_view> left_runs = Runs(left);
    std::vector<std::string> missing(left_runs.size());
    run_all(left_runs.size(), [&](std::size_t run) {
        InBatches(left_runs[run], table, slots, [&](std::string_view line, std::uint64_t hash) {
            for (std::size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
                const std::uint64_t seen = table[at].load(std::memory_order_relaxed);
                if (seen == 0) {
                    missing[run].append(line).push_back('\n');
                    return;
                }
                if (seen >> 32 == hash >> 32 && line_at(seen) == line) {
                    return;
                }
            }
        });
    });
    for (const std::string& out : missing) {
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t wrote = ::write(1, out.data() + done, out.size() - done);
            if (wrote <= 0) {
                return 2;
            }
            done += static_cast<std::size_t>(wrote);
        }
    }
    return 0;
}
