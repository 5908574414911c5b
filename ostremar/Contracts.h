// The voxel library's one contract layer: how a broken contract is reported.
//
// Three outcomes, all reported in the runtime's assertion layout
// "<program>: <file>:<line>: <function>: Assertion `<expression>' failed.":
//   - assert and end (OSTREM_ASSERT, OSTREM_ASSERT_AT, brenloCheck): the
//     standard assertion report, then abort;
//   - report and return (OSTREM_CHECK, OSTREM_CHECK_AT): the same report,
//     one write to standard error, and the caller returns without writing
//     anything; the process goes on;
//   - out of memory where no failure can be returned (endOutOfMemory): a
//     one-line report, then abort.
// The file and line of a report are part of the library's observable
// behaviour, so they are given explicitly instead of taken from where the
// code happens to sit. The plain forms report the condition as written; the
// _AT forms take the reported text where it differs from the expression.
// Everything here stays active in release builds.
//
// brenloCheck guards the library's shared state (context indices, arena
// bounds, the condensing walk). Its report is fixed: the text
// "\"Brenlo assertion failed!\"" at Brenlo/BrenloGlobals line 24, whoever
// calls it.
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

// Writes the report (one write to standard error); never ends the process.
void reportContractFailure(const char* expression, const char* file, unsigned line, const char* function) noexcept;

inline bool checkContract(bool condition, const char* expression, const char* file, unsigned line,
                          const char* function) noexcept {
    if (!condition) [[unlikely]]
        reportContractFailure(expression, file, line, function);
    return condition;
}

// "<what>: out of memory" on standard error, then abort.
[[noreturn]] void endOutOfMemory(const char* what) noexcept;

// Source names that the reports of the map and painting natives carry.
inline constexpr const char* kMapOperationsFile = "Jni/natives_MapOperations";
inline constexpr const char* kMaterialOperationsFile = "Jni/natives_MaterialOperations";

} // namespace Ostrem

// Assert and end: OSTREM_ASSERT(cond, "Dir/File", line) reports the condition
// as written; OSTREM_ASSERT_AT(cond, "text", "Dir/File", line) reports text.
#define OSTREM_ASSERT_AT(condition, text, file, line)                                                                  \
    ((condition) ? static_cast<void>(0) : ::Ostrem::reportAssertion(text, file, line, __PRETTY_FUNCTION__))
#define OSTREM_ASSERT(condition, file, line) OSTREM_ASSERT_AT(condition, #condition, file, line)

// Report and return: true when the condition holds; otherwise reports and
// yields false:
//   if (!OSTREM_CHECK(ok, kMapOperationsFile, 779)) return;
#define OSTREM_CHECK_AT(condition, text, file, line)                                                                   \
    ::Ostrem::checkContract(static_cast<bool>(condition), text, file, line, __PRETTY_FUNCTION__)
#define OSTREM_CHECK(condition, file, line) OSTREM_CHECK_AT(condition, #condition, file, line)
