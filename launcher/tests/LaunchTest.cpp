/*
 * Checks that launch applies the [Console] settings even though it then fails. launchWith writes a
 * launch.ini holding just that section, runs launch on it and gathers the status, the key-wait
 * flag from LaunchState and the visibility recorded by the platform layer. That visibility is
 * process-wide, so it is set to true before each run and again after the table.
 */
#include "Launch.h"

#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Calvetta {
namespace {

// Runs the configuration steps on a file without a JRE: launch stops at the
// VM library's key, after the console settings were applied.
struct ConsoleOutcome {
    int result;
    bool awaitKeyStroke;
    bool visible;
};

ConsoleOutcome launchWith(const std::string& console) {
    char pattern[] = "/tmp/calvetta-launch-XXXXXX";
    EXPECT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::path file = std::filesystem::path(pattern) / "launch.ini";
    std::ofstream(file) << "[Console]\n" << console << "\n";
    platform::setConsoleWindowVisible(true);
    std::string name = file.string();
    // launch takes its arguments as main does, with the configuration's path as argv[1] and a
    // closing null; name must outlive the call because argv points into its buffer.
    char* argv[] = {const_cast<char*>("Calvetta"), name.data(), nullptr};
    LaunchState state{};
    ::testing::internal::CaptureStdout();
    int result = launch(2, argv, state);
    ::testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(pattern);
    return {result, state.awaitKeyStroke, platform::consoleWindowVisible()};
}

TEST(LaunchConsole, SettingsAreAppliedBeforeLaterFailures) {
    struct Case {
        const char* console;
        bool awaitKeyStroke;
        bool visible;
    };
    // Values that are neither true nor false, such as "maybe", "2" and "o", must leave the
    // defaults: window visible, no wait for a key.
    const Case cases[] = {
        {"", false, true},
        {"InitiallyVisible=no", false, false},
        {"InitiallyVisible=0", false, false},
        {"initiallyvisible=off", false, false},
        {"InitiallyVisible=False", false, false},
        {"InitiallyVisible=maybe", false, true},
        {"InitiallyVisible=2", false, true},
        {"InitiallyVisible=", false, true},
        {"AwaitKeyStrokeOnExit=on", true, true},
        {"AwaitKeyStrokeOnExit=1", true, true},
        {"AwaitKeyStrokeOnExit=yes", true, true},
        {"AWAITKEYSTROKEONEXIT=TRUE", true, true},
        {"AwaitKeyStrokeOnExit=o", false, true},
    };
    for (const Case& c : cases) {
        ConsoleOutcome outcome = launchWith(c.console);
        EXPECT_EQ(outcome.result, -2) << c.console;
        EXPECT_EQ(outcome.awaitKeyStroke, c.awaitKeyStroke) << c.console;
        EXPECT_EQ(outcome.visible, c.visible) << c.console;
    }
    platform::setConsoleWindowVisible(true);
}

}  // namespace
}  // namespace Calvetta
