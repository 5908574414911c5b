// Splits the configuration's list values (VM arguments, class path entries,
// entry arguments) into tokens. Separators are NUL, TAB, LF, CR and SPACE;
// double quotes group separators into a token and are never part of one.
// There is no escape character. Only 7-bit ASCII is accepted.
#pragma once

#include <cstdint>
#include <functional>

namespace Calvetta {

// Receives one token (its bytes, followed by a NUL byte, and its length);
// returns 0 to go on, anything else to stop the tokenizer with that status.
using TokenSink = std::function<int32_t(const char* token, int32_t length)>;

// Hands every token of value (NUL-terminated, never null) to sink. Returns 0,
// the sink's first non-zero status, or -2 after printing the message for a
// non-ASCII unit or an unclosed quote; context names the activity in those
// messages.
int32_t forEachToken(const char16_t* context, const char16_t* value, const TokenSink& sink);

}  // namespace Calvetta
