#pragma once

#include <sys/wait.h>
#include <unistd.h>

namespace quillfen::testing {

// Runs `work` without root's power to ignore file permissions: directly when
// the tests run as an ordinary user, and in a child process as the user
// nobody when they run as root. Returns what `work` returns (0 for what the
// test expects), or 97 to 99 when it could not run or threw.
template <typename Work>
int RunUnprivileged(Work work) {
    if (::geteuid() != 0) {
        return work();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 98;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            try {
                code = work();
            } catch (...) {
                code = 99;
            }
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 97;
}

}  // namespace quillfen::testing
