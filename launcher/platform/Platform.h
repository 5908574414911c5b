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
// visibility is only recorded; "having a console" means having a controlling
// terminal, which is where the exit wait prompts and reads its key.
bool hasConsoleWindow();
bool consoleWindowVisible();
void setConsoleWindowVisible(bool visible);

// Reads one key from the controlling terminal without echo and without
// waiting for Enter; the terminal settings are restored afterwards.
// Returns the key's first byte, or -1 when there is no terminal to read.
int readKeyWithoutEcho();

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

// One name found by findFiles.
struct FoundFile {
    std::string name;
    bool isDirectory = false;
};

// Lists the entries of directory (empty string: the current directory) whose
// names match the shell pattern namePattern, sorted by name. Returns 0, or an
// errno value: ENOENT when the directory does not exist or nothing matches.
int findFiles(const std::string& directory, const std::string& namePattern,
              std::vector<FoundFile>& found);

}  // namespace Calvetta::platform
