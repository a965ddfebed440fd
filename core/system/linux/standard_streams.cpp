#include "core/system/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace quillfen {

void OpenClosedStandardDescriptors() {
    for (const int descriptor : {kStandardInput, kStandardOutput, kStandardError}) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is the one closed, since those below it
        // are open by now.
        const int flags = descriptor == kStandardInput ? O_WRONLY : O_RDONLY;
        if (::open("/dev/null", flags) != descriptor) {
            std::_Exit(2);
        }
    }
}

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

std::string_view NativeLineEnd() {
    return "\n";
}

void WriteTextToStream(std::FILE* stream, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace quillfen
