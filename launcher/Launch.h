// The launcher's single run: configuration, console, working directory, then
// (see the VM steps in Launch.cpp) the Java VM and the entry call.
#pragma once

#include <jni.h>

namespace Calvetta {

// The run record that runMain zeroes and launch fills.
struct LaunchState {
    void* jvmLibrary = nullptr;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass entryClass = nullptr;
    jmethodID entryMethod = nullptr;
    jobjectArray entryArgs = nullptr;
    bool awaitKeyStroke = false;
};

// The start sequence. argv is the process's narrow argument vector: argv[1]
// names the configuration file (default "launch.ini"). Returns 0 or the exit
// code of the failure, after printing its message.
int launch(int argc, char** argv, LaunchState& state);

// The whole program: launch, entry call, teardown, key wait. Returns the
// process's exit code.
int runMain(int argc, char** argv);

// Waits for one key on the console, at most once per process; no prompt
// without a console.
void awaitKeyOnce();

}  // namespace Calvetta
