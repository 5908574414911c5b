// In-house contract check and the explicit-location assertion report.
//
// brenloCheck guards the library's shared state (context indices, arena
// bounds, the condensing walk). Its report is fixed: the text
// "\"Brenlo assertion failed!\"" at Brenlo/BrenloGlobals line 24, whoever
// calls it. Every other contract check reports its own expression, file and
// line; those locations are part of the library's observable behaviour, so
// they are given explicitly (OSTREM_ASSERT_AT) instead of taken from where the
// code happens to sit. Both stay active in release builds and end the process.
#pragma once

namespace Ostrem {

// The runtime's standard assertion report for the given expression text,
// file and line; ends the process (abort).
[[noreturn]] void reportAssertion(const char* expression, const char* file, unsigned line,
                                  const char* function) noexcept;

[[noreturn]] void brenloFail() noexcept;

inline void brenloCheck(bool condition) noexcept {
    if (!condition) [[unlikely]]
        brenloFail();
}

} // namespace Ostrem

// Standard assertion with an explicit report: OSTREM_ASSERT_AT(cond, "text", "Dir/File", line).
#define OSTREM_ASSERT_AT(condition, text, file, line)                                   \
    ((condition) ? static_cast<void>(0)                                                 \
                 : ::Ostrem::reportAssertion(text, file, line, __PRETTY_FUNCTION__))
