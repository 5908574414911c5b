#include "ClassPath.h"

#include "platform/Platform.h"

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
        if (classPath.size() != initialLength) {
            classPath.push_back(kClassPathSeparator);
        }
        classPath += directory;
        classPath += file.name;
    }
    return 0;
}

}  // namespace Calvetta
