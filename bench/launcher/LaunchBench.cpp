// Start-up of Calvetta against the standard java command on the same class
// path: time from process start to the entry method's first output line, and
// to process exit. Each iteration starts one process; items per second are
// launches per second.
//
// Run (after the build):  build/bench/bench_launcher
// Compare the Calvetta and Java rows of each benchmark; the aim is that
// Calvetta is not slower. --benchmark_repetitions=5 steadies the figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The probe's main prints this first.
const std::string kFirstLine = "Probe.main 0\n";

// The launch.ini that makes Calvetta run what the java command runs.
const std::string& calvettaConfig() {
    static const std::string path = [] {
        char pattern[] = "/tmp/calvetta-bench-XXXXXX";
        std::string dir = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::string file = dir + "/launch.ini";
        std::ofstream(file) << "[VM]\nJrePath=" JRE_PATH "\nClasspath=\"" PROBE_JAR "\"\n"
                               "[Entry]\nClass=probe/Probe\nMethod=main\n";
        return file;
    }();
    return path;
}

std::vector<std::string> command(bool calvetta) {
    if (calvetta) {
        return {CALVETTA_PATH, calvettaConfig()};
    }
    return {JAVA_PATH, "-cp", PROBE_JAR, "probe.Probe"};
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child start(const std::vector<std::string>& args) {
    int pipeFds[2];
    Child child;
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    child.out = pipeFds[0];
    return child;
}

// Reads until the first line of the entry method has arrived; false at the
// end of the output without it.
bool awaitFirstLine(int fd) {
    std::string output;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        output.append(buffer, static_cast<size_t>(got));
        if (output.find(kFirstLine) != std::string::npos) {
            return true;
        }
    }
}

int finish(Child& child) {
    char buffer[4096];
    while (::read(child.out, buffer, sizeof buffer) > 0) {
    }
    ::close(child.out);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    return status;
}

void firstLine(benchmark::State& state, bool calvetta) {
    const std::vector<std::string> args = command(calvetta);
    for (auto _ : state) {
        auto begin = Clock::now();
        Child child = start(args);
        bool seen = child.pid > 0 && awaitFirstLine(child.out);
        auto end = Clock::now();
        int status = child.pid > 0 ? finish(child) : -1;
        if (!seen || status != 0) {
            state.SkipWithError("the probe did not run");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.SetItemsProcessed(state.iterations());
}

void toExit(benchmark::State& state, bool calvetta) {
    const std::vector<std::string> args = command(calvetta);
    for (auto _ : state) {
        auto begin = Clock::now();
        Child child = start(args);
        int status = child.pid > 0 ? finish(child) : -1;
        auto end = Clock::now();
        if (status != 0) {
            state.SkipWithError("the probe did not run");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FirstLineCalvetta(benchmark::State& state) { firstLine(state, true); }
void BM_FirstLineJava(benchmark::State& state) { firstLine(state, false); }
void BM_ExitCalvetta(benchmark::State& state) { toExit(state, true); }
void BM_ExitJava(benchmark::State& state) { toExit(state, false); }

BENCHMARK(BM_FirstLineCalvetta)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstLineJava)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExitCalvetta)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExitJava)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
