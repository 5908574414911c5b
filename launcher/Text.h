// Conversions between the UTF-16 text of the configuration document and the
// narrow UTF-8 text of the console, file names and JNI.
#pragma once

#include <string>

namespace Calvetta {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const char16_t* text);
std::string toUtf8(const std::u16string& text);

// UTF-8 to UTF-16; each invalid sequence becomes U+FFFD.
std::u16string fromUtf8(const std::string& text);

// Copies text one byte per unit into out. Returns false, with out emptied,
// when a unit lies above 0x7F.
bool narrowAscii(const char16_t* text, std::string& out);

}  // namespace Calvetta
