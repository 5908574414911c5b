// The extension library of the stand-in SDK: default allocator and error
// callback, the default CPU dispatcher with its worker threads, and the
// default file and memory streams.
#pragma once

#include "PxCore.h"
#include "PxJoint.h"

#include <cstdio>

namespace physx {

// Allocations aligned to 16 bytes, freed as such.
class PxDefaultAllocator : public PxAllocatorCallback {
public:
    void* allocate(std::size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

// Prints every report on standard error: "<kind> (<code>): <file>(<line>): <message>".
class PxDefaultErrorCallback : public PxErrorCallback {
public:
    void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

// A unit of work that a dispatcher runs once and then releases.
class PxBaseTask {
public:
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void release() = 0;

protected:
    virtual ~PxBaseTask() {}
};

class PxCpuDispatcher {
public:
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
    virtual ~PxCpuDispatcher() {}
};

// Runs submitted tasks on its own worker threads, named "PxWorker%02d"; with
// no workers, a task runs on the thread that submits it. release joins the
// workers after they have run every task already submitted.
class PxDefaultCpuDispatcher : public PxCpuDispatcher {
public:
    virtual void release() = 0;
};

// affinityMasks, when given, holds one mask per thread (0 leaves a thread
// unpinned).
PxDefaultCpuDispatcher* PxDefaultCpuDispatcherCreate(PxU32 numThreads, const PxU32* affinityMasks);

class PxOutputStream {
public:
    virtual PxU32 write(const void* src, PxU32 count) = 0;
    virtual ~PxOutputStream() {}
};

class PxInputStream {
public:
    virtual PxU32 read(void* dest, PxU32 count) = 0;
    virtual ~PxInputStream() {}
};

class PxInputData : public PxInputStream {
public:
    virtual PxU32 getLength() const = 0;
    virtual void seek(PxU32 offset) = 0;
    virtual PxU32 tell() const = 0;
};

// A file opened for writing; a null name or a file that cannot be opened makes
// an invalid stream (reported), which writes nothing.
class PxDefaultFileOutputStream : public PxOutputStream {
public:
    explicit PxDefaultFileOutputStream(const char* name);
    ~PxDefaultFileOutputStream() override;
    PxU32 write(const void* src, PxU32 count) override;
    bool isValid() const { return mFile != nullptr; }

private:
    std::FILE* mFile;
};

// A file opened for reading, with the same rule for names that cannot be opened.
class PxDefaultFileInputData : public PxInputData {
public:
    explicit PxDefaultFileInputData(const char* name);
    ~PxDefaultFileInputData() override;
    PxU32 read(void* dest, PxU32 count) override;
    PxU32 getLength() const override { return mLength; }
    void seek(PxU32 offset) override;
    PxU32 tell() const override;
    bool isValid() const { return mFile != nullptr; }

private:
    std::FILE* mFile;
    PxU32 mLength;
};

// Grows through the allocator it was given; the bytes written stay in one block.
class PxDefaultMemoryOutputStream : public PxOutputStream {
public:
    explicit PxDefaultMemoryOutputStream(PxAllocatorCallback& allocator);
    ~PxDefaultMemoryOutputStream() override;
    PxU32 write(const void* src, PxU32 count) override;
    PxU8* getData() const { return mData; }
    PxU32 getSize() const { return mSize; }

private:
    PxAllocatorCallback& mAllocator;
    PxU8* mData;
    PxU32 mSize;
    PxU32 mCapacity;
};

// Reads the caller's bytes in place; they must stay alive and unchanged.
class PxDefaultMemoryInputData : public PxInputData {
public:
    PxDefaultMemoryInputData(const PxU8* data, PxU32 length);
    PxU32 read(void* dest, PxU32 count) override;
    PxU32 getLength() const override { return mLength; }
    void seek(PxU32 offset) override;
    PxU32 tell() const override { return mPosition; }

private:
    const PxU8* mData;
    PxU32 mLength;
    PxU32 mPosition;
};

// The joint creation functions: a joint of the kind between actor 0 and
// actor 1 (null is the world), with each actor's frame in that actor's space.
// Null, with a report, for two nulls, the same actor twice, or a frame that is
// not finite or has a zero quaternion. Until a kind's own parameters are set,
// its rows lock: fixed and D6 every axis; revolute all but rotation about
// the frames' x; prismatic all but translation along x; spherical the three
// translations; distance nothing.
PxDistanceJoint* PxDistanceJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1);
PxFixedJoint* PxFixedJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                 PxRigidActor* actor1, const PxTransform& localFrame1);
PxPrismaticJoint* PxPrismaticJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                         PxRigidActor* actor1, const PxTransform& localFrame1);
PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                       PxRigidActor* actor1, const PxTransform& localFrame1);
PxSphericalJoint* PxSphericalJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                                         PxRigidActor* actor1, const PxTransform& localFrame1);
PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& localFrame0,
                           PxRigidActor* actor1, const PxTransform& localFrame1);

}  // namespace physx
