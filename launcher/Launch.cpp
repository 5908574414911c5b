// The launcher's run: configuration file, console setting, working directory,
// VM library, VM options with the class path, VM creation, entry class and
// method, entry arguments; then the entry call, VM teardown and key wait.
#include "Launch.h"

#include "ClassPath.h"
#include "LaunchConfig.h"
#include "Text.h"
#include "Tokenizer.h"
#include "platform/Platform.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace Calvetta {

namespace {

using CreateJavaVm = jint(JNICALL*)(JavaVM** vm, void** env, void* initArgs);

bool keyWaitDone = false;

// Read by the VM's hooks, which may run on any thread: set while
// JNI_CreateJavaVM runs, and the configuration's key wait.
std::atomic<bool> creatingVm{false};
std::atomic<bool> awaitKeyOnExit{false};

// The VM ended itself while it was being created (a heap too small, an agent
// that cannot be loaded, ...): without a hook it would end the process from
// inside JNI_CreateJavaVM. Take the launcher's own failure path instead.
[[noreturn]] void failVmCreation() {
    std::printf("Couldn't create VM (error code %d). Exiting...\n", JNI_ERR);
    if (awaitKeyOnExit.load()) {
        awaitKeyOnce();
    }
    std::fflush(stdout);
    std::exit(-2);
}

// The VM's exit hook: the application ended the VM itself, so the end of
// runMain will not be reached. Also while the VM is being created (an agent
// calling System.exit): that is the application's status, not a failure.
void JNICALL onVmExit(jint /*status*/) { awaitKeyOnce(); }

// The VM's abort hook: the way out of a failed initialisation (a heap too
// small, an agent that cannot be loaded, ...). Once the VM exists an abort is
// a crash, left to the VM.
void JNICALL onVmAbort() {
    if (creatingVm.load()) {
        failVmCreation();
    }
}

// A VM option text with its extra information, owned until the VM exists.
struct VmOption {
    std::string text;
    void* extraInfo = nullptr;
};

// A failed lookup leaves an exception pending; no further JNI call may be
// made until it is cleared.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    }
}

// Steps up to the working directory.
int configure(int argc, char** argv, LaunchState& state, LaunchConfig& config) {
    std::printf("Exe path: %s\n", platform::executablePath().c_str());

    // A relative name is taken from the start directory: the working
    // directory has not been changed yet.
    const std::string configName = argc >= 2 ? std::string(argv[1]) : std::string("launch.ini");
    std::printf("Loading ini from '%s'\n", configName.c_str());

    int loaded = config.loadFile(configName);
    if (loaded != 0) {
        std::printf("Couldn't load ini file '%s' (error code %d). Exiting...\n", configName.c_str(),
                    loaded);
        return -2;
    }

    // Stored before anything else can fail, so every later failure still gets
    // the key wait.
    state.awaitKeyStroke = config.boolValue(u"Console", u"AwaitKeyStrokeOnExit", false);

    if (!config.boolValue(u"Console", u"InitiallyVisible", true)) {
        platform::setConsoleWindowVisible(false);
    }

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

// Loads the VM library named by VM/JrePath and finds JNI_CreateJavaVM.
int loadVmLibrary(LaunchState& state, const LaunchConfig& config, CreateJavaVm& createVm) {
    const char16_t* jrePath = config.value(u"VM", u"JrePath");
    if (jrePath == nullptr || *jrePath == 0) {
        std::printf("Ini key 'JrePath' in section 'VM' is missing or empty! Exiting...\n");
        return -2;
    }
    std::string libraryPath = toUtf8(jrePath);
    if (libraryPath.back() != '/') {
        libraryPath.push_back('/');
    }
    libraryPath += "lib/server/libjvm.so";
    std::printf("Loading JVM DLL from '%s'\n", libraryPath.c_str());

    platform::LibraryError error;
    state.jvmLibrary = platform::loadLibrary(libraryPath, error);
    if (state.jvmLibrary == nullptr) {
        std::printf("Couldn't load DLL '%s' (error code %d). Exiting...\n", libraryPath.c_str(),
                    error.errorCode);
        std::fprintf(stderr, "%s\n", error.reason.c_str());
        return -2;
    }
    void* symbol = platform::findSymbol(state.jvmLibrary, "JNI_CreateJavaVM", error);
    if (symbol == nullptr) {
        std::printf("Couldn't load procedure 'JNI_CreateJavaVM' from DLL '%s' (error code %d). "
                    "Exiting...\n",
                    libraryPath.c_str(), error.errorCode);
        std::fprintf(stderr, "%s\n", error.reason.c_str());
        return -2;
    }
    createVm = reinterpret_cast<CreateJavaVm>(symbol);
    return 0;
}

// VM arguments, class path and exit hook, in that order.
int buildVmOptions(const LaunchState& state, const LaunchConfig& config,
                   std::vector<VmOption>& options) {
    if (const char16_t* vmArgs = config.value(u"VM", u"Args")) {
        int32_t result = forEachToken(u"processing ini vm_args", vmArgs,
                                      [&](const char* token, int32_t length) {
                                          std::printf("VM arg: %s\n", token);
                                          options.push_back({std::string(token, length), nullptr});
                                          return 0;
                                      });
        if (result != 0) {
            return result;
        }
    }

    if (const char16_t* classPathValue = config.value(u"VM", u"Classpath")) {
        std::string classPath = "-Djava.class.path=";
        const size_t initialLength = classPath.size();
        int32_t result = forEachToken(
            u"processing ini classpath", classPathValue, [&](const char* token, int32_t length) {
                std::printf("Classpath: %s\n", token);
                const std::string entry(token, static_cast<size_t>(length));
                if (entry.back() == '*') {
                    int code = appendJarWildcard(entry, initialLength, classPath);
                    if (code != 0) {
                        std::printf("Failed to append jars to classpath from '%s' (error code %d). "
                                    "Exiting...\n",
                                    token, code);
                    }
                    return code;
                }
                if (!usableClassPathEntry(entry)) {
                    return 0;
                }
                if (classPath.size() != initialLength) {
                    classPath.push_back(kClassPathSeparator);
                }
                classPath += entry;
                return 0;
            });
        if (result != 0) {
            return result;
        }
        std::printf("Classpath resolved: %s\n", classPath.c_str());
        options.push_back({classPath, nullptr});
    }

    // Always given: a VM that fails during its creation must come back
    // through the launcher's failure path, key wait or not.
    awaitKeyOnExit.store(state.awaitKeyStroke);
    options.push_back({"abort", reinterpret_cast<void*>(&onVmAbort)});
    if (state.awaitKeyStroke) {
        options.push_back({"exit", reinterpret_cast<void*>(&onVmExit)});
    }
    return 0;
}

int createVm(LaunchState& state, const LaunchConfig& config, CreateJavaVm create,
             std::vector<VmOption>& options) {
    std::vector<JavaVMOption> vmOptions;
    vmOptions.reserve(options.size());
    for (VmOption& option : options) {
        vmOptions.push_back({option.text.data(), option.extraInfo});
    }
    JavaVMInitArgs initArgs{};
    initArgs.version = JNI_VERSION_1_8;
    initArgs.nOptions = static_cast<jint>(vmOptions.size());
    initArgs.options = vmOptions.data();
    initArgs.ignoreUnrecognized =
        config.boolValue(u"VM", u"IgnoreUnrecognizedOptions", false) ? JNI_TRUE : JNI_FALSE;

    std::printf("Creating VM...\n");
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    creatingVm.store(true);
    jint created = create(&vm, reinterpret_cast<void**>(&env), &initArgs);
    creatingVm.store(false);
    options.clear();
    if (created != JNI_OK || vm == nullptr || env == nullptr) {
        // The VM reports its own reason on standard error.
        std::printf("Couldn't create VM (error code %d). Exiting...\n", static_cast<int>(created));
        return -2;
    }
    state.vm = vm;
    state.env = env;
    return 0;
}

// After a failed FindClass: whether the pending exception says only that no
// class of that name exists (a NoClassDefFoundError naming the class
// itself), rather than that the class failed to load (its initialiser threw,
// its superclass is missing, its class file is not readable by this VM).
bool classIsAbsent(JNIEnv* env, const std::string& className) {
    jthrowable pending = env->ExceptionOccurred();
    if (pending == nullptr) {
        return true;
    }
    env->ExceptionClear();
    bool absent = false;
    jclass noClassDef = env->FindClass("java/lang/NoClassDefFoundError");
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID getMessage = throwable == nullptr
                               ? nullptr
                               : env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;");
    if (noClassDef != nullptr && getMessage != nullptr && env->IsInstanceOf(pending, noClassDef)) {
        jstring message = static_cast<jstring>(env->CallObjectMethod(pending, getMessage));
        if (message != nullptr && !env->ExceptionCheck()) {
            const char* text = env->GetStringUTFChars(message, nullptr);
            if (text != nullptr) {
                absent = className == text;
                env->ReleaseStringUTFChars(message, text);
            }
        }
        if (message != nullptr) {
            env->DeleteLocalRef(message);
        }
    }
    clearPendingException(env);
    for (jobject ref : {static_cast<jobject>(noClassDef), static_cast<jobject>(throwable)}) {
        if (ref != nullptr) {
            env->DeleteLocalRef(ref);
        }
    }
    // Pending again, for the caller to describe or clear.
    env->Throw(pending);
    env->DeleteLocalRef(pending);
    return absent;
}

// Entry class and method; neither being found is no error. Returns 0, or 1
// when the entry class exists but cannot be loaded.
int resolveEntry(LaunchState& state, const LaunchConfig& config) {
    JNIEnv* env = state.env;
    std::string className;
    const char16_t* classValue = config.value(u"Entry", u"Class");
    if (classValue != nullptr) {
        if (!narrowAscii(classValue, className)) {
            std::printf("Ini key 'EntryClass=%s' contained non-UTF8 characters! Entry method will "
                        "not be invoked...\n",
                        toUtf8(classValue).c_str());
        } else {
            state.entryClass = env->FindClass(className.c_str());
            if (state.entryClass == nullptr) {
                // A class that is there but cannot be loaded or initialised is
                // an exception escaping the launch, shown as the entry
                // method's would be; the launch ends there with status 1.
                const bool absent = classIsAbsent(env, className);
                if (!absent) {
                    env->ExceptionDescribe();
                }
                clearPendingException(env);
                std::printf("Couldn't find entry class '%s'. Entry method will not be invoked...\n",
                            className.c_str());
                if (!absent) {
                    return 1;
                }
            }
        }
    }

    std::string methodName;
    const char16_t* methodValue = config.value(u"Entry", u"Method");
    if (methodValue != nullptr) {
        if (!narrowAscii(methodValue, methodName)) {
            std::printf("Ini key 'EntryMethod=%s' contained non-UTF8 characters! Entry method will "
                        "not be invoked...\n",
                        toUtf8(methodValue).c_str());
        } else if (state.entryClass != nullptr) {
            state.entryMethod = env->GetStaticMethodID(state.entryClass, methodName.c_str(),
                                                       "([Ljava/lang/String;)V");
            if (state.entryMethod == nullptr) {
                clearPendingException(env);
                std::printf("Couldn't find entry method '%s(String[])'. Entry method will not be "
                            "invoked...\n",
                            methodName.c_str());
            }
        }
    }

    std::printf("Entry method: %s.%s\n", classValue != nullptr ? className.c_str() : "???",
                methodValue != nullptr ? methodName.c_str() : "???");
    return 0;
}

// The entry method's String[]: from the command line when it carries entry
// arguments, else from Entry/Args.
int buildEntryArgs(int argc, char** argv, LaunchState& state, const LaunchConfig& config) {
    std::vector<std::u16string> arguments;
    if (argc <= 2) {
        std::printf("Entry arg strategy: read from ini\n");
        if (const char16_t* entryArgs = config.value(u"Entry", u"Args")) {
            int32_t result = forEachToken(u"processing entry args", entryArgs,
                                          [&](const char* token, int32_t length) {
                                              std::printf("Entry arg: %s\n", token);
                                              arguments.push_back(
                                                  fromUtf8(std::string(token, length)));
                                              return 0;
                                          });
            if (result != 0) {
                return result;
            }
        }
    } else {
        std::printf("Entry arg strategy: pass through via command line\n");
        for (int i = 2; i < argc; ++i) {
            std::printf("Entry arg: %s\n", argv[i]);
            // Command-line bytes are UTF-8 here; an invalid sequence becomes
            // U+FFFD rather than reaching the VM as malformed modified UTF-8.
            arguments.push_back(fromUtf8(argv[i]));
        }
    }

    // Strings are made one at a time so that no more than a few local
    // references are alive, however many arguments there are.
    JNIEnv* env = state.env;
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = stringClass == nullptr
                             ? nullptr
                             : env->NewObjectArray(static_cast<jsize>(arguments.size()),
                                                   stringClass, nullptr);
    for (size_t i = 0; array != nullptr && i < arguments.size(); ++i) {
        jstring text = env->NewString(reinterpret_cast<const jchar*>(arguments[i].data()),
                                      static_cast<jsize>(arguments[i].size()));
        if (text == nullptr) {
            array = nullptr;
            break;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    if (array == nullptr || env->ExceptionCheck()) {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
        std::printf("Couldn't create the entry arguments. Exiting...\n");
        return -2;
    }
    state.entryArgs = array;
    return 0;
}

int launchSteps(int argc, char** argv, LaunchState& state, LaunchConfig& config) {
    int result = configure(argc, argv, state, config);
    if (result != 0) {
        return result;
    }
    CreateJavaVm create = nullptr;
    result = loadVmLibrary(state, config, create);
    if (result != 0) {
        return result;
    }
    std::vector<VmOption> options;
    result = buildVmOptions(state, config, options);
    if (result != 0) {
        return result;
    }
    result = createVm(state, config, create, options);
    if (result != 0) {
        return result;
    }
    result = resolveEntry(state, config);
    if (result != 0) {
        return result;
    }
    return buildEntryArgs(argc, argv, state, config);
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
    platform::ConsoleKeyReader reader;
    if (!reader.available()) {
        return;
    }
    if (!platform::consoleWindowVisible()) {
        platform::setConsoleWindowVisible(true);
    }
    std::printf("Press any key to continue . . .");
    std::fflush(stdout);
    reader.readKey();
    std::printf("\n");
    std::fflush(stdout);
}

int runMain(int argc, char** argv) {
    // The VM writes to the same descriptor: each line must be out before the
    // VM runs.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    LaunchState state{};
    int result = launch(argc, argv, state);
    if (result == 0) {
        if (state.entryClass != nullptr && state.entryMethod != nullptr) {
            std::printf("Calling entry method...\n");
            state.env->CallStaticVoidMethod(state.entryClass, state.entryMethod, state.entryArgs);
            // An exception that escaped the entry method is a failed run, as
            // with the java command: report it and end with status 1.
            if (state.env->ExceptionCheck()) {
                state.env->ExceptionDescribe();
                state.env->ExceptionClear();
                result = 1;
            }
        } else {
            std::printf(
                "Entry class or method not available! Please specify them in the ini with keys 'EntryClass' and 'EntryMethod'. Skipping...\n");
        }
    }
    if (state.vm != nullptr) {
        // Returns once the application's other non-daemon threads have ended.
        state.vm->DestroyJavaVM();
    }
    if (state.jvmLibrary != nullptr) {
        platform::releaseLibrary(state.jvmLibrary);
    }
    if (state.awaitKeyStroke) {
        awaitKeyOnce();
    }
    return result;
}

}  // namespace Calvetta
