// Class path wildcards: an entry ending in '*' stands for the jar files of its
// directory ("lib/*", or "*" for the working directory), or for those whose
// names begin with the characters before the '*' ("lib/core*").
#pragma once

#include <string>

namespace Calvetta {

// The separator between class path entries on this platform.
constexpr char kClassPathSeparator = ':';

// Appends the jar files matching entry (which ends in '*') to classPath, each
// with the entry's directory in front and sorted by name; directories are
// skipped, and so (with one line on standard error each) are names holding
// the separator and matches that are not regular files (pipes, devices,
// dangling links). An entry goes without a separator while classPath still has its
// initial length. Returns 0, or the directory search's errno (ENOENT when the
// directory does not exist or no name matches).
int appendJarWildcard(const std::string& entry, size_t initialLength, std::string& classPath);

// Whether a plain class path entry can go to the VM: anything but an
// existing pipe, socket or device (which the VM would block opening), for
// which one line goes to standard error. Missing entries are the VM's to
// ignore.
bool usableClassPathEntry(const std::string& entry);

}  // namespace Calvetta
