#include "Tokenizer.h"

#include "Text.h"

#include <cstdio>
#include <string>

namespace Calvetta {

namespace {

bool isSeparator(char16_t unit) {
    return unit == 0x00 || unit == 0x09 || unit == 0x0A || unit == 0x0D || unit == 0x20;
}

// The offending character for the message: a surrogate pair is shown as the
// character it encodes, a lone surrogate as U+FFFD.
std::string characterAt(const char16_t* unit) {
    char16_t text[3] = {unit[0], 0, 0};
    if (unit[0] >= 0xD800 && unit[0] <= 0xDBFF && unit[1] >= 0xDC00 && unit[1] <= 0xDFFF) {
        text[1] = unit[1];
    }
    return toUtf8(text);
}

}  // namespace

int32_t forEachToken(const char16_t* context, const char16_t* value, const TokenSink& sink) {
    std::string token;
    bool quoted = false;
    for (const char16_t* unit = value;; ++unit) {
        const char16_t c = *unit;
        if (c > 0x7F) {
            std::printf("Non-UTF8 character '%s' encountered while %s! Exiting...\n",
                        characterAt(unit).c_str(), toUtf8(context).c_str());
            return -2;
        }
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && isSeparator(c)) {
            if (!token.empty()) {
                int32_t status = sink(token.c_str(), static_cast<int32_t>(token.size()));
                if (status != 0) {
                    return status;
                }
                token.clear();
            }
        } else {
            token.push_back(static_cast<char>(c));
        }
        if (c == 0) {
            break;
        }
    }
    if (quoted) {
        std::printf("Unclosed quote while %s! Exiting...\n", toUtf8(context).c_str());
        return -2;
    }
    return 0;
}

}  // namespace Calvetta
