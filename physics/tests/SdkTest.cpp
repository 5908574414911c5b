// C++ tests of the stand-in SDK itself: foundation life and error levels,
// streams, the dispatcher's task running, and the collision core's bounds.
#include "sdk/PxPhysicsAPI.h"
#include "sdk/core/CollisionCore.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace physx;

namespace {

// The message and file are copied into strings, so a test can compare them after the call that
// reported has returned. The four vectors grow together: index i in each belongs to the same
// report.
struct Recorder : PxErrorCallback {
    void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) override {
        codes.push_back(code);
        messages.push_back(message);
        files.push_back(file);
        lines.push_back(line);
    }
    std::vector<int> codes;
    std::vector<std::string> messages, files;
    std::vector<int> lines;
};

// The allocator and the recorder are members because the foundation is given both by reference and
// they have to outlive its release in TearDown.
struct FoundationFixture : ::testing::Test {
    void SetUp() override {
        foundation = PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors);
        ASSERT_NE(foundation, nullptr);
    }
    void TearDown() override { foundation->release(); }
    PxDefaultAllocator allocator;
    Recorder errors;
    PxFoundation* foundation = nullptr;
};

// The counters are references, so copies of a task add to the same two totals. They are atomic
// because several workers may finish tasks at once.
struct CountingTask : PxBaseTask {
    explicit CountingTask(std::atomic<int>& r, std::atomic<int>& rel) : runs(r), releases(rel) {}
    void run() override { runs.fetch_add(1); }
    const char* getName() const override { return "CountingTask"; }
    void release() override { releases.fetch_add(1); }
    std::atomic<int>& runs;
    std::atomic<int>& releases;
};

}  // namespace

TEST_F(FoundationFixture, SecondFoundationIsRefusedAndReported) {
    Recorder other;
    // The refusal goes to the callback passed to the failing call, which is why a separate
    // recorder is used here.
    EXPECT_EQ(PxCreateFoundation(PX_PHYSICS_VERSION, allocator, other), nullptr);
    ASSERT_EQ(other.codes.size(), 1u);
    EXPECT_EQ(other.codes[0], PxErrorCode::eINVALID_OPERATION);
    EXPECT_EQ(PxGetFoundation(), foundation);
}

TEST_F(FoundationFixture, FileStreamOnMissingFileIsInvalidAndReported) {
    PxDefaultFileInputData in("/nonexistent/dir/file.bin");
    EXPECT_FALSE(in.isValid());
    char byte;
    EXPECT_EQ(in.read(&byte, 1), 0u);
    EXPECT_EQ(in.getLength(), 0u);
    PxDefaultFileOutputStream out(nullptr);
    EXPECT_FALSE(out.isValid());
    EXPECT_EQ(out.write("x", 1), 0u);
    // One report per failed open, the input's first. The read and the write on the invalid streams
    // return 0 and add no report.
    ASSERT_EQ(errors.codes.size(), 2u);
    EXPECT_NE(errors.messages[0].find("/nonexistent/dir/file.bin"), std::string::npos);
    EXPECT_EQ(errors.files[0], "sdk/Extensions.cpp");
    EXPECT_GT(errors.lines[0], 0);
}

TEST(MemoryStreams, OutputGrowsKeepingBytesAndInputReadsInPlace) {
    PxDefaultAllocator allocator;
    PxDefaultMemoryOutputStream out(allocator);
    std::vector<PxU8> pattern(10000);
    // The cast wraps at 256, so the pattern repeats every 256 bytes. Blocks of 1000 don't line up
    // with that: the second starts at 7000 mod 256 = 88, not 0, so a block copied to the wrong
    // place shows up in the comparison.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<PxU8>(i * 7);
    for (size_t i = 0; i < pattern.size(); i += 1000) EXPECT_EQ(out.write(&pattern[i], 1000), 1000u);
    ASSERT_EQ(out.getSize(), 10000u);
    EXPECT_EQ(std::memcmp(out.getData(), pattern.data(), pattern.size()), 0);

    PxDefaultMemoryInputData in(pattern.data(), 10);
    PxU8 buffer[16] = {};
    EXPECT_EQ(in.read(buffer, 4), 4u);
    EXPECT_EQ(in.tell(), 4u);
    EXPECT_EQ(in.read(buffer, 16), 6u);  // only what is left
    // The first read took bytes 0 to 3, so this one delivered 4 to 9 and its sixth byte is the
    // last of the input.
    EXPECT_EQ(buffer[5], pattern[9]);
    EXPECT_EQ(in.read(buffer, 1), 0u);
    in.seek(100);  // clamped to the end
    EXPECT_EQ(in.tell(), 10u);
}

TEST(CpuDispatcher, RunsEveryTaskOnWorkersOrInline) {
    for (PxU32 threads : {0u, 1u, 3u}) {
        std::atomic<int> runs{0}, releases{0};
        // The tasks are submitted by reference, so the vector must keep its size and outlive the
        // dispatcher's release.
        std::vector<CountingTask> tasks(50, CountingTask(runs, releases));
        PxDefaultCpuDispatcher* d = PxDefaultCpuDispatcherCreate(threads, nullptr);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getWorkerCount(), threads);
        for (auto& t : tasks) d->submitTask(t);
        d->release();  // joins after the queue is drained
        EXPECT_EQ(runs.load(), 50) << threads;
        EXPECT_EQ(releases.load(), 50) << threads;
    }
}

// A thread count far beyond what the process can start gives the workers that
// could be started; no exception leaves the create function (it would unwind
// into the JVM). The address space is limited in a child process so that the
// attempt ends after a few threads.
TEST(CpuDispatcherDeathTest, HugeThreadCountStartsWhatItCanWithoutThrowing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address-space limits do not combine with the address sanitizer";
#else
    // The limit is set in the child only. Exit code 0 means fewer workers than asked for, 1 an
    // exception, 2 a null dispatcher or the full count, and 4 that the limit could not be set.
    EXPECT_EXIT(
        {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            long pages = 0;
            if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
                // The first field is the process's virtual size in pages. The limit adds 256 MiB
                // to it: 50,000 pages give 204,800,000 + 268,435,456 bytes, leaving room for only
                // a few dozen thread stacks of 8 MiB.
                if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
                std::fclose(statm);
            }
            limit.rlim_cur = static_cast<rlim_t>(pages) * 4096 + (256u << 20);
            if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
            if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(4);  // unlimited, it would start thousands
            int status = 3;
            try {
                PxDefaultCpuDispatcher* d = PxDefaultCpuDispatcherCreate(0x7FFFFFFFu, nullptr);
                status = d != nullptr && d->getWorkerCount() < 0x7FFFFFFFu ? 0 : 2;
                // Releasing inside the try block means an exception while the workers are joined
                // also ends in status 1.
                if (d) d->release();
            } catch (...) {
                status = 1;
            }
            std::_Exit(status);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

TEST(CollisionCore, BoundsOfPrimitivesAndInflation) {
    PxTransform identityAt{{0, 0, 0, 1}, {0, 5, 0}};
    PxBounds3 s = core::geometryBounds(PxSphereGeometry(1.0f), identityAt, 1.0f);
    EXPECT_FLOAT_EQ(s.minimum.y, 4.0f);
    EXPECT_FLOAT_EQ(s.maximum.x, 1.0f);
    // Inflation multiplies the extents about the centre: 5 ± 1 × 2 gives 3 to 7. An added margin
    // of 2 would give 2 to 8.
    PxBounds3 inflated = core::geometryBounds(PxSphereGeometry(1.0f), identityAt, 2.0f);
    EXPECT_FLOAT_EQ(inflated.minimum.y, 3.0f);
    EXPECT_FLOAT_EQ(inflated.maximum.y, 7.0f);

    // A capsule's axis is local x; rotated 90 degrees about z it lies along y.
    const float h = 0.70710678f;
    // The quaternion comes first, as x, y, z, w. A turn of 90 degrees uses the sine and cosine of
    // 45, both h.
    PxTransform aboutZ{{0, 0, h, h}, {0, 0, 0}};
    PxBounds3 c = core::geometryBounds(PxCapsuleGeometry(0.5f, 2.0f), aboutZ, 1.0f);
    // Half height plus radius, 2 + 0.5, lies along y; across the axis only the radius remains.
    EXPECT_NEAR(c.maximum.y, 2.5f, 1e-5f);
    EXPECT_NEAR(c.maximum.x, 0.5f, 1e-5f);

    PxBounds3 b = core::geometryBounds(PxBoxGeometry(1, 2, 3), aboutZ, 1.0f);
    // The quarter turn swaps the x and y half extents, 1 and 2, and leaves z at 3.
    EXPECT_NEAR(b.maximum.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.maximum.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.maximum.z, 3.0f, 1e-5f);

    // Empty bounds are inside out, so the first box included replaces every limit without a
    // special case.
    PxBounds3 e = core::emptyBounds();
    EXPECT_EQ(e.minimum.x, FLT_MAX);
    EXPECT_EQ(e.maximum.z, -FLT_MAX);
    core::include(e, b);
    EXPECT_NEAR(e.minimum.z, -3.0f, 1e-5f);
}
