/*
 * Feeds small configuration texts to LaunchConfig, from memory through loadData and from real
 * files through loadFile, and compares what value and boolValue then return. The in-memory tests
 * load through parse, which expects status 0; string lookups go through valueOf, which makes an
 * absent key comparable. The file test works in a temporary directory that its fixture creates
 * beforehand and removes afterwards.
 */
#include "LaunchConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Calvetta {
namespace {

// A u16string cannot be built from the null of an absent key; the marker also keeps that case
// apart from a key present with an empty value.
std::u16string valueOf(const LaunchConfig& config, const char16_t* section, const char16_t* key) {
    const char16_t* value = config.value(section, key);
    return value != nullptr ? std::u16string(value) : std::u16string(u"<absent>");
}

void parse(LaunchConfig& config, const std::string& text) {
    EXPECT_EQ(config.loadData(text.data(), text.size()), 0);
}

struct BoolCase {
    const char* spelling;
    int expected;  // 1 true, 0 false, -1 the default
};

TEST(LaunchConfigBool, SpellingsAsSimpleIniReadsThem) {
    // The first character decides, so "yesterday" and "12" are true and "00" is false. After an o
    // the second one decides: "on" is true, "off" is false, "o" and "ox" are neither. Quotes count
    // as part of the value, so the quoted true falls to the default.
    const BoolCase cases[] = {
        {"true", 1}, {"TRUE", 1}, {"t", 1},    {"Yes", 1},   {"y", 1},     {"1", 1},
        {"on", 1},   {"ON", 1},   {"oN", 1},   {"12", 1},    {"yesterday", 1},
        {"false", 0}, {"False", 0}, {"F", 0},  {"no", 0},    {"N", 0},     {"0", 0},
        {"off", 0},  {"OFF", 0},  {"00", 0},
        {"o", -1},   {"maybe", -1}, {"2", -1}, {"", -1},     {"-1", -1},   {"ox", -1},
        {"\"true\"", -1},
    };
    for (const BoolCase& c : cases) {
        LaunchConfig config;
        parse(config, std::string("[Console]\nFlag=") + c.spelling + "\n");
        // Both defaults are tried because one alone could not tell a fallback from a fixed answer:
        // "maybe" must give false, then true.
        for (bool defaultValue : {false, true}) {
            bool expected = c.expected < 0 ? defaultValue : c.expected == 1;
            EXPECT_EQ(config.boolValue(u"Console", u"Flag", defaultValue), expected)
                << "'" << c.spelling << "' default " << defaultValue;
        }
    }
    LaunchConfig empty;
    parse(empty, "");
    EXPECT_TRUE(empty.boolValue(u"Console", u"Flag", true));
    EXPECT_FALSE(empty.boolValue(u"Console", u"Flag", false));
}

TEST(LaunchConfigParse, SectionsKeysAndLineForms) {
    LaunchConfig config;
    // The byte order mark must not become part of the name WorkingDir. The block value ends at the
    // line END and joins its lines with LF, keeping indentation but no CR.
    parse(config,
        "\xEF\xBB\xBFWorkingDir = run dir \r\n"
        "; a comment\r\n"
        "[vm]\r\n"
        "JREPATH=/first\r\n"
        "JrePath=/second\r\n"
        "Args = <<<END\r\n"
        "-Xmx64m\r\n"
        "  -Dx=1\r\n"
        "END\r\n"
        "[Entry]\n"
        "Class=app/Main\n"
        "Empty=\n");
    EXPECT_EQ(valueOf(config, u"", u"WorkingDir"), u"run dir");
    EXPECT_EQ(valueOf(config, u"VM", u"JrePath"), u"/second");  // last of a repeated key
    EXPECT_EQ(valueOf(config, u"Vm", u"args"), u"-Xmx64m\n  -Dx=1");
    EXPECT_EQ(valueOf(config, u"entry", u"class"), u"app/Main");
    EXPECT_EQ(valueOf(config, u"Entry", u"Empty"), u"");
    EXPECT_EQ(valueOf(config, u"Entry", u"Method"), u"<absent>");
    EXPECT_EQ(valueOf(config, u"", u"JrePath"), u"<absent>");
}

TEST(LaunchConfigParse, Utf8DecodesToUtf16AndInvalidBytesBecomeReplacement) {
    LaunchConfig config;
    // The stray FF and the C3 cut off by the line end each become one U+FFFD.
    parse(config, "[VM]\nA=caf\xC3\xA9 \xF0\x9F\x98\x80\nB=x\xFFy\xC3\n");
    EXPECT_EQ(valueOf(config, u"VM", u"A"), u"caf\u00e9 \U0001F600");
    EXPECT_EQ(valueOf(config, u"VM", u"B"), u"x\ufffdy\ufffd");
}

class LaunchConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/calvetta-config-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(LaunchConfigFile, LoadResults) {
    LaunchConfig missing;
    EXPECT_EQ(missing.loadFile((dir_ / "missing.ini").string()), -3);
    LaunchConfig directory;
    EXPECT_EQ(directory.loadFile(dir_.string()), -3);

    std::ofstream(dir_ / "empty.ini").close();
    LaunchConfig empty;
    EXPECT_EQ(empty.loadFile((dir_ / "empty.ini").string()), 0);
    EXPECT_EQ(empty.value(u"", u"WorkingDir"), nullptr);

    // A name longer than any fixed path buffer.
    std::filesystem::path deep = dir_;
    // Six names of 120 characters each stay below the usual limit of 255 for one name, and with
    // their slashes add 726 characters to the path.
    for (int i = 0; i < 6; ++i) {
        deep /= std::string(120, char('a' + i));
    }
    std::filesystem::create_directories(deep);
    std::ofstream(deep / "launch.ini") << "[VM]\nJrePath=/jre\n";
    LaunchConfig longName;
    ASSERT_GT((deep / "launch.ini").string().size(), 700u);
    EXPECT_EQ(longName.loadFile((deep / "launch.ini").string()), 0);
    EXPECT_EQ(valueOf(longName, u"VM", u"JrePath"), u"/jre");
}

}  // namespace
}  // namespace Calvetta
