#include "Text.h"

#include <unicode/ustring.h>

namespace Calvetta {

namespace {
constexpr UChar32 kReplacement = 0xFFFD;
}

std::string toUtf8(const char16_t* text) {
    std::string out;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8WithSub(nullptr, 0, &length, text, -1, kReplacement, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return out;
    }
    out.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length + 1, &length, text, -1, kReplacement, nullptr, &status);
    if (U_FAILURE(status)) {
        out.clear();
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    return toUtf8(text.c_str());
}

std::u16string fromUtf8(const std::string& text) {
    std::u16string out;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const auto sourceLength = static_cast<int32_t>(text.size());
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), sourceLength, kReplacement, nullptr,
                         &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return out;
    }
    out.resize(static_cast<size_t>(length));
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), length + 1, &length, text.data(), sourceLength, kReplacement,
                         nullptr, &status);
    if (U_FAILURE(status)) {
        out.clear();
    }
    return out;
}

bool narrowAscii(const char16_t* text, std::string& out) {
    out.clear();
    for (const char16_t* unit = text; *unit != 0; ++unit) {
        if (*unit > 0x7F) {
            out.clear();
            return false;
        }
        out.push_back(static_cast<char>(*unit));
    }
    return true;
}

}  // namespace Calvetta
