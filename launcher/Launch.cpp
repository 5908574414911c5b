#include "Launch.h"

#include "LaunchConfig.h"
#include "Text.h"
#include "platform/Platform.h"

#include <cstdio>
#include <string>

namespace Calvetta {

namespace {

bool keyWaitDone = false;

int launchSteps(int argc, char** argv, LaunchState& state, LaunchConfig& config) {
    // 1. Where we run from.
    std::printf("Exe path: %s\n", platform::executablePath().c_str());

    // 2. The configuration file; a relative name is taken from the start
    // directory, since the working directory has not been changed yet.
    const std::string configName = argc >= 2 ? std::string(argv[1]) : std::string("launch.ini");
    std::printf("Loading ini from '%s'\n", configName.c_str());

    // 3.
    int loaded = config.loadFile(configName);
    if (loaded != 0) {
        std::printf("Couldn't load ini file '%s' (error code %d). Exiting...\n", configName.c_str(),
                    loaded);
        return -2;
    }

    // 4. Stored before anything else can fail, so every later failure still
    // gets the key wait.
    state.awaitKeyStroke = config.boolValue(u"Console", u"AwaitKeyStrokeOnExit", false);

    // 5.
    if (!config.boolValue(u"Console", u"InitiallyVisible", true)) {
        platform::setConsoleWindowVisible(false);
    }

    // 6.
    if (const char16_t* workingDir = config.value(u"", u"WorkingDir")) {
        int changed = platform::changeDirectory(toUtf8(workingDir));
        if (changed != 0) {
            std::printf("Couldn't change working directory to '%s' (error code %d). Exiting...\n",
                        toUtf8(workingDir).c_str(), changed);
            return -2;
        }
    }
    std::printf("Working dir: %s\n", platform::currentDirectory().c_str());
    return 0;
}

}  // namespace

int launch(int argc, char** argv, LaunchState& state) {
    LaunchConfig config;  // freed on every path out of the launch
    return launchSteps(argc, argv, state, config);
}

void awaitKeyOnce() {
    if (keyWaitDone) {
        return;
    }
    keyWaitDone = true;
    if (!platform::hasConsoleWindow()) {
        return;
    }
    if (!platform::consoleWindowVisible()) {
        platform::setConsoleWindowVisible(true);
    }
    std::printf("Press any key to continue . . .");
    std::fflush(stdout);
    platform::readKeyWithoutEcho();
    std::printf("\n");
    std::fflush(stdout);
}

int runMain(int argc, char** argv) {
    // The VM writes to the same descriptor: every line must be out before it
    // runs.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    LaunchState state{};
    int result = launch(argc, argv, state);
    if (state.awaitKeyStroke) {
        awaitKeyOnce();
    }
    return result;
}

}  // namespace Calvetta
