/*
 * Ends the process on a failed check: brenloFail supplies the fixed report, and reportAssertion
 * hands it to __assert_fail, which prints it and aborts.
 */
#include "Brenlo/BrenloGlobals.h"

#include <assert.h>

namespace Ostrem {

void reportAssertion(const char* expression, const char* file, unsigned line,
                     const char* function) noexcept {
    __assert_fail(expression, file, line, function);
}

void brenloFail() noexcept {
    reportAssertion("\"Brenlo assertion failed!\"", "Brenlo/BrenloGlobals", 24,
                    "void Ostrem::brenloCheck(bool)");
}

} // namespace Ostrem
