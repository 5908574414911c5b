// The few operating-system services the launcher needs: its own executable
// path, the current directory, the console window, the key read of the exit
// wait, loading the VM library and the directory search of class path
// wildcards. POSIX implementation in Posix.cpp.
#pragma once

#include <string>
#include <vector>

namespace Calvetta::platform {

// Full path of the running executable; empty when it cannot be read.
std::string executablePath();

// Current working directory, any length; empty when it cannot be read.
std::string currentDirectory();

// Changes the working directory. Returns 0, or -1 on failure (like chdir).
int changeDirectory(const std::string& path);

// Console window. A Linux terminal has no window the process could hide, so
// visibility is only recorded.
bool consoleWindowVisible();
void setConsoleWindowVisible(bool visible);

// One key from the controlling terminal, without echo and without waiting for
// Enter. The terminal is switched when the reader is made (so that a key
// pressed from then on is not echoed) and restored when it is destroyed.
// Without a controlling terminal the reader is not available.
class ConsoleKeyReader {
public:
    ConsoleKeyReader();
    ~ConsoleKeyReader();
    ConsoleKeyReader(const ConsoleKeyReader&) = delete;
    ConsoleKeyReader& operator=(const ConsoleKeyReader&) = delete;

    bool available() const { return fd_ >= 0; }

    // Waits for one key; returns its first byte, or -1 when reading failed.
    int readKey();

private:
    int fd_ = -1;
    bool restore_ = false;
    unsigned char saved_[128];  // the terminal's settings (a termios record)
};

// Dynamic libraries. On failure the handle is null, errorCode holds the
// system's error number (0 when the loader gave none) and reason the
// loader's own description.
struct LibraryError {
    int errorCode = 0;
    std::string reason;
};
void* loadLibrary(const std::string& path, LibraryError& error);
void* findSymbol(void* library, const char* name, LibraryError& error);
void releaseLibrary(void* library);

// One name found by findFiles. Links are followed; a dangling link is
// neither a directory nor a regular file.
struct FoundFile {
    std::string name;
    bool isDirectory = false;
    bool isRegularFile = false;
};

// What a path names, links followed.
enum class FileKind { missing, regular, directory, other };
FileKind fileKind(const std::string& path);

// Lists the entries of directory (empty string: the current directory) whose
// names match the shell pattern namePattern, sorted by name. Returns 0, or an
// errno value: ENOENT when the directory does not exist or nothing matches.
int findFiles(const std::string& directory, const std::string& namePattern,
              std::vector<FoundFile>& found);

}  // namespace Calvetta::platform
