// POSIX implementation of the launcher's platform services.
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Calvetta::platform {

namespace {

bool consoleVisible = true;

}  // namespace

std::string executablePath() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);  // possibly truncated: try a larger buffer
    }
}

std::string currentDirectory() {
    std::string path(256, '\0');
    for (;;) {
        if (::getcwd(path.data(), path.size()) != nullptr) {
            path.resize(std::char_traits<char>::length(path.c_str()));
            return path;
        }
        if (errno != ERANGE) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

int changeDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? 0 : -1;
}

bool consoleWindowVisible() {
    return consoleVisible;
}

void setConsoleWindowVisible(bool visible) {
    consoleVisible = visible;
}

static_assert(sizeof(termios) <= 128, "ConsoleKeyReader::saved_ too small");

ConsoleKeyReader::ConsoleKeyReader() {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    termios saved{};
    if (::tcgetattr(fd_, &saved) != 0) {
        return;
    }
    std::memcpy(saved_, &saved, sizeof saved);
    // One byte, no echo, no line editing; Ctrl-C counts as a key, as it does
    // for a console key read.
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    restore_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

ConsoleKeyReader::~ConsoleKeyReader() {
    if (fd_ < 0) {
        return;
    }
    if (restore_) {
        // The rest of a multi-byte key (an escape sequence) goes with the
        // wait, not to whatever reads the terminal next.
        ::tcflush(fd_, TCIFLUSH);
        termios saved{};
        std::memcpy(&saved, saved_, sizeof saved);
        ::tcsetattr(fd_, TCSANOW, &saved);
    }
    ::close(fd_);
}

int ConsoleKeyReader::readKey() {
    if (fd_ < 0) {
        return -1;
    }
    unsigned char key = 0;
    ssize_t got;
    do {
        got = ::read(fd_, &key, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? key : -1;
}

void* loadLibrary(const std::string& path, LibraryError& error) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        error.reason = reason != nullptr ? reason : "";
        // The loader keeps no error number: take it from the file itself, and
        // call a file that is there but does not load not executable.
        struct stat info{};
        if (::stat(path.c_str(), &info) != 0) {
            error.errorCode = errno;
        } else if (S_ISDIR(info.st_mode)) {
            error.errorCode = EISDIR;
        } else if (::access(path.c_str(), R_OK) != 0) {
            error.errorCode = errno;
        } else {
            error.errorCode = ENOEXEC;
        }
    }
    return handle;
}

void* findSymbol(void* library, const char* name, LibraryError& error) {
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) {
        error.errorCode = ENOENT;  // the loader has no number for a missing symbol
        const char* reason = ::dlerror();
        error.reason = reason != nullptr ? reason : "";
    }
    return symbol;
}

void releaseLibrary(void* library) {
    ::dlclose(library);
}

FileKind fileKind(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        return FileKind::missing;
    }
    if (S_ISREG(info.st_mode)) {
        return FileKind::regular;
    }
    return S_ISDIR(info.st_mode) ? FileKind::directory : FileKind::other;
}

int findFiles(const std::string& directory, const std::string& namePattern,
              std::vector<FoundFile>& found) {
    const std::string opened = directory.empty() ? std::string(".") : directory;
    DIR* dir = ::opendir(opened.c_str());
    if (dir == nullptr) {
        return errno;
    }
    size_t firstNew = found.size();
    int result = 0;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            result = errno;  // 0 at the end of the listing
            break;
        }
        if (::fnmatch(namePattern.c_str(), entry->d_name, 0) != 0) {
            continue;
        }
        FoundFile file;
        file.name = entry->d_name;
        if (entry->d_type == DT_DIR) {
            file.isDirectory = true;
        } else if (entry->d_type == DT_REG) {
            file.isRegularFile = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            const FileKind kind = fileKind(opened + "/" + file.name);
            file.isDirectory = kind == FileKind::directory;
            file.isRegularFile = kind == FileKind::regular;
        }
        found.push_back(std::move(file));
    }
    ::closedir(dir);
    if (result == 0 && found.size() == firstNew) {
        result = ENOENT;
    }
    // Directory order varies between runs and file systems; names sort stably.
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(firstNew), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return result;
}

}  // namespace Calvetta::platform
