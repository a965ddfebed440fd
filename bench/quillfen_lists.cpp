// Benchmark driver: prints every line of file A that file B lacks, exactly as
// the window's comparison finds them (read, decode, trim, extract), one per
// line ending in LF.
#include <cstdio>
#include <exception>
#include <string>

#include "core/missing_lines.h"
#include "core/text_file_reading.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s A B\n", argv[0]);
        return 2;
    }
    try {
        const auto left = quillfen::ReadTextFileLines(argv[1]);
        const auto right = quillfen::ReadTextFileLines(argv[2]);
        std::string out;
        for (const std::string_view line :
             quillfen::FindMissingLines(left.lines.lines(), right.lines.lines())) {
            out += line;
            out += '\n';
        }
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout)) {
            std::perror("stdout");
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
