// The launch configuration: one SimpleIni document of UTF-16 text, decoded
// from UTF-8 through ICU (a leading byte-order mark is skipped; an invalid
// byte sequence becomes U+FFFD), one value per key (a repeated key keeps its
// last value), multi-line values allowed, names matched without regard to
// ASCII case. Keys before the first section header belong to section "".
#pragma once

#ifndef SI_CONVERT_ICU
#define SI_CONVERT_ICU
#endif
#include <SimpleIni.h>

#include <string>

namespace Calvetta {

class LaunchConfig {
public:
    LaunchConfig();
    ~LaunchConfig();
    LaunchConfig(const LaunchConfig&) = delete;
    LaunchConfig& operator=(const LaunchConfig&) = delete;

    // Reads the whole file (any length of name) and parses it. Returns
    // SimpleIni's code: 0, -3 when the file cannot be opened or read or is
    // not a regular file (a directory, pipe or device), -2 out of memory or
    // larger than 16 MiB, -1 when it cannot be decoded or holds a NUL byte.
    int loadFile(const std::string& path);

    // Parses text held in memory; same codes as loadFile.
    int loadData(const char* data, size_t size);

    // The value of key in section, or null when the key is absent.
    const char16_t* value(const char16_t* section, const char16_t* key) const;

    // SimpleIni's boolean reading: t, y, 1, "on" are true; f, n, 0, "off"
    // false; anything else (and a missing key) gives defaultValue.
    bool boolValue(const char16_t* section, const char16_t* key, bool defaultValue) const;

private:
    CSimpleIniW document_;
};

}  // namespace Calvetta
