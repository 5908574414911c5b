// A foundation, a physics object and a material for the stand-in's C++ tests,
// with the reports and Bullet's allocations through the foundation counted.
#pragma once

#include "sdk/PxPhysicsAPI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace sdktest {

struct Reports : physx::PxErrorCallback {
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char*, int) override {
        codes.push_back(code);
        messages.push_back(message);
    }
    std::vector<int> codes;
    std::vector<std::string> messages;
};

// The live count is of blocks, not bytes, and goes up and down with each allocate and deallocate.
struct CountingAllocator : physx::PxAllocatorCallback {
    void* allocate(std::size_t size, const char* typeName, const char*, int) override {
        // The null check comes first because a std::string can't be built from a null pointer.
        if (typeName && std::string(typeName) == "Bullet") bulletBlocks.fetch_add(1);
        live.fetch_add(1);
        // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 20
        // becomes 35 & ~15 = 32.
        return std::aligned_alloc(16, (size + 15) & ~std::size_t(15));
    }
    void deallocate(void* p) override {
        // Freeing null is allowed and must not lower the count.
        if (p) live.fetch_sub(1);
        std::free(p);
    }
    std::atomic<int> live{0}, bulletBlocks{0};
};

struct World : ::testing::Test {
    void SetUp() override {
        foundation = PxCreateFoundation(physx::PX_PHYSICS_VERSION, allocator, reports);
        ASSERT_NE(foundation, nullptr);
        physics = PxCreateBasePhysics(physx::PX_PHYSICS_VERSION, *foundation, {1.0f, 1000.0f, 10.0f}, false, nullptr);
        ASSERT_NE(physics, nullptr);
        material = physics->createMaterial(0.5f, 0.5f, 0.1f);
    }
    // Releases run in reverse order of creation, on whatever the members hold now, so a test that
    // replaces physics must replace material too. The count is read last, once the foundation has
    // returned its own blocks.
    void TearDown() override {
        material->release();
        physics->release();
        foundation->release();
        EXPECT_EQ(allocator.live.load(), 0) << "every block went back to the allocator it came from";
    }

    // The caller owns a reference and must release it, even after attaching the shape.
    physx::PxShape* shape(const physx::PxGeometry& g,
                          physx::PxShapeFlags flags = physx::PxShapeFlags(physx::PxU8(0x0B))) {
        return physics->createShape(g, &material, 1, true, flags);
    }

    CountingAllocator allocator;
    Reports reports;
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxMaterial* material = nullptr;
};

// Takes the position first, while PxTransform is built with the rotation first.
inline physx::PxTransform at(float x, float y, float z, physx::PxQuat q = {0, 0, 0, 1}) { return {q, {x, y, z}}; }

}  // namespace sdktest
