// Contract checks of the map and painting natives that do not end the process.
//
// A failed check writes the runtime's assertion report to standard error,
// "<program>: <file>:<line>: <function>: Assertion `<expression>' failed.",
// with the file and line the caller names, and the native then returns
// without writing anything. Unlike assert(), the process goes on.
#pragma once

namespace Ostrem {

// Source names that the reports of the map and painting natives carry.
inline constexpr const char* kMapOperationsFile = "Jni/natives_MapOperations";
inline constexpr const char* kMaterialOperationsFile = "Jni/natives_MaterialOperations";

// Writes the report (one write to standard error); never ends the process.
void reportContractFailure(const char* expression, const char* file, unsigned line,
                           const char* function) noexcept;

inline bool checkContract(bool condition, const char* expression, const char* file, unsigned line,
                          const char* function) noexcept {
    if (!condition) [[unlikely]]
        reportContractFailure(expression, file, line, function);
    return condition;
}

} // namespace Ostrem

// True when the condition holds; otherwise reports and yields false:
//   if (!OSTREM_CHECK_AT(ok, "text", kMapOperationsFile, 779)) return;
#define OSTREM_CHECK_AT(condition, text, file, line) \
    ::Ostrem::checkContract(static_cast<bool>(condition), text, file, line, __PRETTY_FUNCTION__)
