// Debian's SimpleIni.h holds its member definitions behind this macro: this
// file is the one that instantiates them.
#define SI_IMPLEMENTATION
#include "LaunchConfig.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Calvetta {

namespace {

// A launch file is a few lines: anything larger is refused before it is
// read, as one that does not fit in memory.
constexpr size_t kMaxFileSize = size_t{16} << 20;

}  // namespace

LaunchConfig::LaunchConfig() : document_(/*utf8*/ true, /*multiKey*/ false, /*multiLine*/ true) {
    document_.SetSpaces(true);
}

LaunchConfig::~LaunchConfig() = default;

int LaunchConfig::loadFile(const std::string& path) {
    // Read here rather than through SimpleIni's own file functions: a wide
    // file name would be copied into a small fixed buffer, and a directory
    // opens but cannot be sized or read.
    // Not blocking: opening a pipe would wait for a writer before the type
    // check could refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return SI_FILE;
    }
    // Only a regular file: a directory cannot be read, and a device or pipe
    // could be read without end.
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return SI_FILE;
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxFileSize) {
        ::close(fd);
        return SI_NOMEM;
    }
    std::string data;
    try {
        data.reserve(static_cast<size_t>(info.st_size));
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
    // The parser would take a NUL byte as the end of the text and drop the
    // keys after it without a word: such a file cannot be read as text.
    if (size != 0 && std::memchr(data, 0, size) != nullptr) {
        return SI_FAIL;
    }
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
