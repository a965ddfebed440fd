// Holds a file open as an editor or a spreadsheet keeps the file it shows:
// others may read it, and no one may write to it, for SECONDS. Says "held"
// on standard output once it holds the file.
// Usage: hold_file_open FILE SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: hold_file_open FILE SECONDS\n", stderr);
        return 2;
    }
    HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_file_open: cannot open %s (%lu)\n", argv[1], ::GetLastError());
        return 2;
    }
    std::puts("held");
    std::fflush(stdout);
    ::Sleep(static_cast<DWORD>(std::atof(argv[2]) * 1000));
    ::CloseHandle(file);
    return 0;
}
