// The contract reports (see Contracts.h).
#include "Contracts.h"

#include <assert.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Ostrem {

// Calling __assert_fail directly instead of through assert keeps the report in builds that define
// NDEBUG.
void reportAssertion(const char* expression, const char* file, unsigned line, const char* function) noexcept {
    __assert_fail(expression, file, line, function);
}

void brenloFail() noexcept {
    reportAssertion("\"Brenlo assertion failed!\"", "Brenlo/BrenloGlobals", 24, "void Ostrem::brenloCheck(bool)");
}

void reportContractFailure(const char* expression, const char* file, unsigned line, const char* function) noexcept {
    // glibc's __assert_fail layout, composed first so that the report reaches
    // the stream in one piece even when other threads write to it.
    const char* program = program_invocation_short_name;
    char report[2048];
    int length =
        std::snprintf(report, sizeof report, "%s%s%s:%u: %s%sAssertion `%s' failed.\n", program, program[0] ? ": " : "",
                      file, line, function ? function : "", function ? ": " : "", expression);
    if (length < 0) return;
    // snprintf returns the length the full text needs, so 3000 means truncation: length becomes
    // 2047, which leaves out the NUL at index 2047, and the last kept character, at index 2046,
    // gives way to the line feed.
    if (std::size_t(length) >= sizeof report) {
        length = sizeof report - 1;
        report[length - 1] = '\n';
    }
    const char* p = report;
    while (length > 0) {
        // write may take fewer bytes than asked, so the loop goes on from p. An interrupted call
        // is repeated; another error drops the rest of the report and returns.
        const ssize_t written = ::write(STDERR_FILENO, p, std::size_t(length));
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += written;
        length -= int(written);
    }
}

void endOutOfMemory(const char* what) noexcept {
    std::fprintf(stderr, "%s: out of memory\n", what);
    std::abort();
}

} // namespace Ostrem
