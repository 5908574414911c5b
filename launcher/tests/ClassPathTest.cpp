#include "ClassPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Calvetta {
namespace {

namespace fs = std::filesystem;

class ClassPathWildcard : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/calvetta-classpath-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char* name : {"lib/b.jar", "lib/a.jar", "lib/[x].jar", "lib/core-1.jar",
                                 "lib/.hidden.jar", "lib/readme.txt", "lib/a.jar.bak", "top.jar",
                                 "lib/split:name.jar"}) {
            fs::create_directories((dir_ / name).parent_path());
            std::ofstream(dir_ / name) << "jar";
        }
        fs::create_directories(dir_ / "lib/c.jar");
        fs::create_directories(dir_ / "real-dir");
        fs::create_symlink(dir_ / "real-dir", dir_ / "lib/linked.jar");
        fs::create_symlink(dir_ / "gone", dir_ / "lib/dangling.jar");
        fs::create_directories(dir_ / "empty");
        ASSERT_EQ(::mkfifo((dir_ / "lib/pipe.jar").c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Expands entry into a class path text that starts as "-cp=" and already
    // holds start.
    int expand(const std::string& entry, const std::string& start, std::string& classPath) {
        classPath = start;
        return appendJarWildcard(entry, 4, classPath);  // "-cp=" is the initial text
    }

    fs::path dir_;
};

TEST_F(ClassPathWildcard, Expansions) {
    struct Case {
        std::string entry;
        std::string start;
        int result;
        std::string classPath;
    };
    const std::string d = dir_.string();
    const Case cases[] = {
        // Sorted, directories (and links to them) skipped, and so are what the
        // VM cannot open as a jar (a dangling link, a pipe) and a name the VM
        // would split; '[' and ']' are ordinary characters.
        {d + "/lib/*", "-cp=",  0,
         "-cp=" + d + "/lib/.hidden.jar:" + d + "/lib/[x].jar:" + d + "/lib/a.jar:" + d +
             "/lib/b.jar:" + d + "/lib/core-1.jar"},
        {d + "/lib/core*", "-cp=", 0, "-cp=" + d + "/lib/core-1.jar"},
        {d + "/lib/[x]*", "-cp=", 0, "-cp=" + d + "/lib/[x].jar"},
        {d + "/*", "-cp=x.jar", 0, "-cp=x.jar:" + d + "/top.jar"},
        // The separator depends on the text's length, not on what it holds.
        {d + "/*", "-cp=:", 0, "-cp=::" + d + "/top.jar"},
        {d + "/empty/*", "-cp=", ENOENT, "-cp="},
        {d + "/missing/*", "-cp=", ENOENT, "-cp="},
        {d + "/lib/zzz*", "-cp=", ENOENT, "-cp="},
        {d + "/top.jar/*", "-cp=", ENOTDIR, "-cp="},
    };
    for (const Case& c : cases) {
        std::string classPath;
        EXPECT_EQ(expand(c.entry, c.start, classPath), c.result) << c.entry;
        EXPECT_EQ(classPath, c.classPath) << c.entry;
    }
}

TEST_F(ClassPathWildcard, LoneStarIsTheWorkingDirectory) {
    char* saved = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    std::string classPath = "-Djava.class.path=";
    int result = appendJarWildcard("*", classPath.size(), classPath);
    ASSERT_EQ(::chdir(saved), 0);
    std::free(saved);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(classPath, "-Djava.class.path=top.jar");
}

}  // namespace
}  // namespace Calvetta
