// Debian's SimpleIni.h holds its member definitions behind this macro: this
// file is the one that instantiates them.
#define SI_IMPLEMENTATION
#include "LaunchConfig.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Calvetta {

namespace {

// The converter measures its input in 32-bit lengths: a larger file could not
// be decoded as a whole, so it counts as one that does not fit in memory.
constexpr size_t kMaxFileSize = INT32_MAX - 1;

}  // namespace

LaunchConfig::LaunchConfig() : document_(/*utf8*/ true, /*multiKey*/ false, /*multiLine*/ true) {
    document_.SetSpaces(true);
}

LaunchConfig::~LaunchConfig() = default;

int LaunchConfig::loadFile(const std::string& path) {
    // Read here rather than through SimpleIni's own file functions: a wide
    // file name would be copied into a small fixed buffer, and a directory
    // opens but cannot be sized or read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return SI_FILE;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return SI_FILE;
    }
    std::string data;
    try {
        if (S_ISREG(info.st_mode) && static_cast<size_t>(info.st_size) <= kMaxFileSize) {
            data.reserve(static_cast<size_t>(info.st_size));
        }
        char chunk[1 << 16];
        for (;;) {
            ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                ::close(fd);
                return SI_FILE;
            }
            if (got == 0) {
                break;
            }
            if (data.size() + static_cast<size_t>(got) > kMaxFileSize) {
                ::close(fd);
                return SI_NOMEM;
            }
            data.append(chunk, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return SI_NOMEM;
    }
    ::close(fd);
    return loadData(data.data(), data.size());
}

int LaunchConfig::loadData(const char* data, size_t size) {
    try {
        return document_.LoadData(data, size);
    } catch (const std::bad_alloc&) {
        return SI_NOMEM;
    }
}

const char16_t* LaunchConfig::value(const char16_t* section, const char16_t* key) const {
    return document_.GetValue(section, key, nullptr);
}

bool LaunchConfig::boolValue(const char16_t* section, const char16_t* key,
                             bool defaultValue) const {
    return document_.GetBoolValue(section, key, defaultValue);
}

}  // namespace Calvetta
