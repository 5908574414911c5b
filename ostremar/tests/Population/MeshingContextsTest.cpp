/*
 * Drives the life cycle of the mesh generation contexts by calling the JNI entry points directly,
 * without a Java machine. Loading fills a global registry with sixteen contexts, each with its own
 * 1 MiB arena, and installs the view factory tables; unloading empties the registry. Views are
 * bump-allocated from a context's arena and have to be destroyed newest first. Registry and count
 * are process-wide, so the fixture unloads before and after each test, and calls expected to end
 * the process run in a child, which leaves the parent's state as it was.
 */
#include "Population/MeshingContexts.h"

#include <jni.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

extern "C" {
// With C linkage the linker matches these by name alone, so a parameter list that differs from the
// definition would still link. Keep the two in step.
jint JNI_OnLoad(JavaVM*, void*);
void JNI_OnUnload(JavaVM*, void*);
jlong Java_natives_BlockViewNative_createCore(JNIEnv*, jclass, jint, jlong, jint);
void Java_natives_BlockViewNative_destroy(JNIEnv*, jclass, jint, jlong);
jboolean Java_natives_MeshingCommonNative_invalidateContext(JNIEnv*, jclass, jint);
jboolean Java_natives_MeshingCommonNative_consumeContextInvalidation(JNIEnv*, jclass, jint);
}

namespace {

using namespace Ostrem;

// Death tests search the child's standard error for this pattern. It pins the place of the shared
// check as well as its text, so moving that check means changing the pattern.
constexpr const char* kBrenloReport = "Brenlo/BrenloGlobals:24: .*Assertion `\"Brenlo assertion failed!\"' failed";

// Every test starts from an unloaded library and leaves it unloaded.
class MeshingContextsTest : public ::testing::Test {
protected:
    // Unloading must work with nothing loaded and with a null JavaVM, since it runs here before
    // the first load.
    void SetUp() override { JNI_OnUnload(nullptr, nullptr); }
    void TearDown() override { JNI_OnUnload(nullptr, nullptr); }
};

TEST_F(MeshingContextsTest, LoadCreatesSixteenFreshContexts) {
    EXPECT_EQ(contextCount, 0);
    EXPECT_EQ(JNI_OnLoad(nullptr, nullptr), 0x00010002);
    ASSERT_EQ(contextCount, 16);
    for (int i = 0; i < 16; ++i) {
        const ChunkMeshGenerationContext* c = contextRegistry[i];
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->pArena, nullptr);
        // With the base on a 64-byte boundary, an offset aligned to 8 or 16 within the arena is
        // aligned in memory too.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c->pArena) % 64, 0u);
        EXPECT_EQ(c->arenaOffset, 0);
        EXPECT_EQ(c->arenaSize, 1 << 20);
        EXPECT_EQ(c->arenaAllocated, 1 << 20);
        EXPECT_EQ(c->arenaTop, 0);
        EXPECT_EQ(c->arenaMark, -1);
        EXPECT_EQ(c->invalidated.load(), 0);
        for (int j = 0; j < i; ++j) EXPECT_NE(contextRegistry[j], c);
    }
    for (const auto* table : {&coreViewFactories[0], &coreViewFactories[1], &coreViewFactories[2]})
        EXPECT_TRUE(static_cast<bool>(*table));
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(static_cast<bool>(faceViewFactories[k]));
        EXPECT_TRUE(static_cast<bool>(edgeViewFactories[k]));
        EXPECT_TRUE(static_cast<bool>(cornerViewFactories[k]));
    }
}

TEST_F(MeshingContextsTest, UnloadTwiceIsHarmlessAndReloadWorks) {
    ASSERT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_VERSION_1_2);
    JNI_OnUnload(nullptr, nullptr);
    EXPECT_EQ(contextCount, 0);
    for (auto* c : contextRegistry) EXPECT_EQ(c, nullptr);
    JNI_OnUnload(nullptr, nullptr);
    EXPECT_EQ(contextCount, 0);
    // The factory tables stay installed across the unload.
    EXPECT_TRUE(static_cast<bool>(coreViewFactories[1]));
    ASSERT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_VERSION_1_2);
    // Index 15 is the last context, so this call shows that the reload filled the registry to its
    // end.
    EXPECT_EQ(Java_natives_MeshingCommonNative_invalidateContext(nullptr, nullptr, 15), JNI_FALSE);
}

using MeshingContextsDeathTest = MeshingContextsTest;

// GoogleTest runs suites whose name ends in DeathTest before the others; the alias gives the same
// fixture such a name.
TEST_F(MeshingContextsDeathTest, ContextNativesAfterUnloadEndTheProcess) {
    ASSERT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_VERSION_1_2);
    PMegaChunk record{0};
    // The same arguments work while the library is loaded, so the deaths below come from the
    // unload and not from a bad record.
    const jlong view = Java_natives_BlockViewNative_createCore(nullptr, nullptr, 0, jlong(&record), 0);
    Java_natives_BlockViewNative_destroy(nullptr, nullptr, 0, view);
    JNI_OnUnload(nullptr, nullptr);
    EXPECT_DEATH(Java_natives_BlockViewNative_createCore(nullptr, nullptr, 0, jlong(&record), 0), kBrenloReport);
    EXPECT_DEATH(Java_natives_BlockViewNative_destroy(nullptr, nullptr, 0, view), kBrenloReport);
    EXPECT_DEATH(Java_natives_MeshingCommonNative_invalidateContext(nullptr, nullptr, 0), kBrenloReport);
    EXPECT_DEATH(Java_natives_MeshingCommonNative_consumeContextInvalidation(nullptr, nullptr, 0), kBrenloReport);
}

TEST_F(MeshingContextsDeathTest, NativesBeforeLoadEndTheProcess) {
    EXPECT_DEATH(Java_natives_MeshingCommonNative_invalidateContext(nullptr, nullptr, 0), kBrenloReport);
}

long virtualMemoryBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    // strtol skips the blanks after the label and stops at the unit. If the file cannot be opened
    // or lacks the row, kib stays -1 and the result is -1024.
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmSize:", 7) == 0) kib = std::strtol(line + 7, nullptr, 10);
    if (f) std::fclose(f);
    return kib * 1024;
}

// Run in a child: with the address space capped a few contexts short of 16,
// the load is refused, nothing is left behind and no exception escapes.
[[noreturn]] void loadWithCappedMemory() {
    const long before = virtualMemoryBytes();
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    rlimit capped = limit;
    // 5 MiB of headroom cannot hold sixteen arenas of 1 MiB, so the load has to fail part way.
    // Only the soft limit is lowered, which lets the process raise it again up to the unchanged
    // hard limit.
    capped.rlim_cur = rlim_t(before + 5 * (1 << 20));
    if (setrlimit(RLIMIT_AS, &capped) != 0) std::_Exit(10);
    const jint result = JNI_OnLoad(nullptr, nullptr);
    const long after = virtualMemoryBytes();
    // The limit is lifted before the results are judged, because the second load needs room for
    // all sixteen arenas.
    setrlimit(RLIMIT_AS, &limit);
    // Each step has its own exit code, 10 to 15, so the parent's failure message tells where the
    // child stopped.
    if (result != JNI_ERR) std::_Exit(11);
    if (contextCount != 0) std::_Exit(12);
    for (auto* c : contextRegistry)
        if (c) std::_Exit(13);
    // The arenas built before the failure were given back.
    if (after - before > (1 << 20)) std::_Exit(14);
    // Memory is back: the next load succeeds.
    if (JNI_OnLoad(nullptr, nullptr) != JNI_VERSION_1_2 || contextCount != 16) std::_Exit(15);
    std::_Exit(0);
}

TEST_F(MeshingContextsDeathTest, LoadRefusesCleanlyWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory does not run under a capped address space";
#endif
    EXPECT_EXIT(loadWithCappedMemory(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MeshingContextsTest, ArenaTopsFollowTheBumpRule) {
    ASSERT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_VERSION_1_2);
    ChunkMeshGenerationContext& c = *contextRegistry[5];
    PMegaChunkFace face{std::uint64_t(1) << 50, 3, 0};
    PBlockView* air = coreViewFactories[0](c, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(air), c.pArena);
    // A bump adds size + alignment - 1 to the top, however much padding was really needed: 8 + 8 -
    // 1 = 15.
    EXPECT_EQ(c.arenaTop, 15);
    PBlockView* coarse = faceViewFactories[2](c, &face);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(coarse), c.pArena + 16);
    // 24 + 8 - 1 = 31 on top of 15 gives 46, while the view itself starts at 16, the first
    // multiple of 8 from 15 on.
    EXPECT_EQ(c.arenaTop, 46);
    EXPECT_EQ(coarse->arenaSizeOf(), 24);
    EXPECT_EQ(coarse->arenaAlignOf(), 8);
    EXPECT_FALSE(coarse->isDirect());
    // A scratch placement of alignment 16 rounds up from the top.
    void* scratch = arenaBump(c, 32, 16);
    EXPECT_EQ(static_cast<std::uint8_t*>(scratch), c.pArena + 48);
    EXPECT_EQ(c.arenaTop, 46 + 47);
    // Release takes off what the matching bump added, so it needs the same size and alignment and
    // the reverse order: 93 - 47 = 46, then 46 - 31 = 15, then 15 - 15 = 0.
    arenaRelease(c, 32, 16);
    destroyView(c, coarse);
    EXPECT_EQ(c.arenaTop, 15);
    destroyView(c, air);
    EXPECT_EQ(c.arenaTop, 0);
    EXPECT_EQ(c.liveViewCount, 0);
}

// destroy takes only the newest live view: not an older one, not one already
// destroyed.
TEST_F(MeshingContextsDeathTest, DestroyRefusesAnyViewButTheNewest) {
    ASSERT_EQ(JNI_OnLoad(nullptr, nullptr), JNI_VERSION_1_2);
    ChunkMeshGenerationContext& c = *contextRegistry[0];
    PBlockView* a = coreViewFactories[0](c, nullptr);
    PBlockView* b = coreViewFactories[0](c, nullptr);
    // The attempt happens in a child process, so both views are still live in the parent and can
    // be destroyed in order below.
    EXPECT_DEATH(destroyView(c, a), kBrenloReport);
    destroyView(c, b);
    EXPECT_DEATH(destroyView(c, b), kBrenloReport);
    destroyView(c, a);
    EXPECT_DEATH(destroyView(c, a), kBrenloReport);
}

} // namespace
