#include "ClassPath.h"

#include "platform/Platform.h"

#include <cstdio>
#include <vector>

namespace Calvetta {

namespace {

// The entry's '*' and '?' are wildcards; every other character, including the
// shell pattern's '[', ']' and '\', stands for itself.
std::string namePattern(const std::string& name) {
    std::string pattern;
    for (char c : name) {
        if (c == '[' || c == ']' || c == '\\') {
            pattern.push_back('\\');
        }
        pattern.push_back(c);
    }
    return pattern;
}

}  // namespace

int appendJarWildcard(const std::string& entry, size_t initialLength, std::string& classPath) {
    const std::string pattern = entry + ".jar";
    const size_t slash = pattern.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    std::vector<platform::FoundFile> found;
    int result = platform::findFiles(directory, namePattern(name), found);
    if (result != 0) {
        return result;
    }
    for (const platform::FoundFile& file : found) {
        if (file.isDirectory) {
            continue;
        }
        // The VM would split such a name in two, or block opening a pipe or
        // device named like a jar.
        if (file.name.find(kClassPathSeparator) != std::string::npos) {
            std::fprintf(stderr, "Skipping class path entry '%s%s': its name contains '%c'\n",
                         directory.c_str(), file.name.c_str(), kClassPathSeparator);
            continue;
        }
        if (!file.isRegularFile) {
            std::fprintf(stderr, "Skipping class path entry '%s%s': not a regular file\n",
                         directory.c_str(), file.name.c_str());
            continue;
        }
        if (classPath.size() != initialLength) {
            classPath.push_back(kClassPathSeparator);
        }
        classPath += directory;
        classPath += file.name;
    }
    return 0;
}

bool usableClassPathEntry(const std::string& entry) {
    if (platform::fileKind(entry) == platform::FileKind::other) {
        std::fprintf(stderr, "Skipping class path entry '%s': neither a regular file nor a directory\n",
                     entry.c_str());
        return false;
    }
    return true;
}

}  // namespace Calvetta
