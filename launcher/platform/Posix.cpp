// POSIX implementation of the launcher's platform services.
#include "platform/Platform.h"

#include <algorithm>
#include <cerrno>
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

// Opens the controlling terminal, or returns -1 when the process has none.
int openTerminal() {
    return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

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

bool hasConsoleWindow() {
    int fd = openTerminal();
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool consoleWindowVisible() {
    return consoleVisible;
}

void setConsoleWindowVisible(bool visible) {
    consoleVisible = visible;
}

int readKeyWithoutEcho() {
    int fd = openTerminal();
    if (fd < 0) {
        return -1;
    }
    termios saved{};
    bool haveSettings = ::tcgetattr(fd, &saved) == 0;
    if (haveSettings) {
        // One byte, no echo, no line editing; Ctrl-C counts as a key, as it
        // does for a console key read.
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    unsigned char key = 0;
    ssize_t got;
    do {
        got = ::read(fd, &key, 1);
    } while (got < 0 && errno == EINTR);
    if (haveSettings) {
        // The rest of a multi-byte key (an escape sequence) is dropped with
        // the wait, not handed to whatever reads the terminal next.
        ::tcflush(fd, TCIFLUSH);
        ::tcsetattr(fd, TCSANOW, &saved);
    }
    ::close(fd);
    return got == 1 ? key : -1;
}

void* loadLibrary(const std::string& path, LibraryError& error) {
    errno = 0;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        error.errorCode = errno;
        const char* reason = ::dlerror();
        error.reason = reason != nullptr ? reason : "";
    }
    return handle;
}

void* findSymbol(void* library, const char* name, LibraryError& error) {
    ::dlerror();
    errno = 0;
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) {
        error.errorCode = errno;
        const char* reason = ::dlerror();
        error.reason = reason != nullptr ? reason : "";
    }
    return symbol;
}

void releaseLibrary(void* library) {
    ::dlclose(library);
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
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // Follow links; a dangling link is listed as a file.
            struct stat info{};
            std::string full = opened + "/" + file.name;
            file.isDirectory = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
