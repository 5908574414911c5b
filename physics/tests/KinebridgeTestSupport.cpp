// Test-only JNI library of the physics binding (class zorvak.physics.physx.SdkProbe):
// callbacks that record what the SDK hands them, stand-in meshes with visible
// reference counts, stream access, and views of the stand-in's objects that
// the binding's natives do not give. Built beside the tests, never shipped.
#include "sdk/PxPhysicsAPI.h"
#include "sdk/internal/Physics.h"

#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

using namespace physx;

namespace {

// Turns a jlong handle from Java back into a pointer. Nothing checks the type, so the caller must
// name one that fits the object at that address; a zero handle becomes a null pointer.
template <class T>
T* at(jlong address) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(address));
}

// Takes a void pointer, so no base-class adjustment happens here. Callers that hand out an
// interface handle cast to that interface first. Null becomes 0.
jlong addressOf(const void* p) { return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p)); }

// Keeps a running count but just the latest report's details. Reports can arrive on any thread, so
// the writer and the probes that read the fields take the same mutex.
class RecordingErrorCallback final : public PxErrorCallback {
public:
    void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        lastCode = code;
        // Assigning a null char pointer to std::string is undefined, so a null message or file is
        // recorded as an empty string.
        lastMessage = message ? message : "";
        lastFile = file ? file : "";
        lastLine = line;
    }

    std::mutex mutex;
    int count = 0;
    int lastCode = 0;
    std::string lastMessage, lastFile;
    int lastLine = 0;
};

// The counters are atomics, so concurrent calls need no lock. The byte total is cumulative: it
// adds up requested sizes and does not go down on deallocate.
class CountingAllocator final : public PxAllocatorCallback {
public:
    void* allocate(std::size_t size, const char*, const char*, int) override {
        allocations.fetch_add(1);
        bytes.fetch_add(static_cast<std::int64_t>(size));
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to 16: 20 becomes 32, while 16 stays 16. The counters above hold the unrounded
        // request.
        return std::aligned_alloc(16, (size + 15) & ~std::size_t(15));
    }
    void deallocate(void* ptr) override {
        // Freeing null is a no-op and is left uncounted, so that the frees can be matched against
        // the allocations.
        if (ptr) frees.fetch_add(1);
        std::free(ptr);
    }

    std::atomic<int> allocations{0}, frees{0};
    std::atomic<std::int64_t> bytes{0};
};

// Meshes whose release only counts, so that a test can read the count after
// the binding has released its reference.
template <class Base>
class StandInMesh : public Base {
public:
    explicit StandInMesh(PxType type) : Base(type) {}
    void release() override { references.fetch_sub(1); }
    const char* getConcreteTypeName() const override { return "StandInMesh"; }
    PxU32 getReferenceCount() const override { return static_cast<PxU32>(references.load()); }
    void acquireReference() override { references.fetch_add(1); }
    PxBounds3 getLocalBounds() const override { return {{-1, -1, -1}, {1, 1, 1}}; }

    // Starts at one, the creator's own reference. An acquire makes it 2 and two releases make it
    // 0, with the object still alive. One release too many gives -1, which passes through PxU32
    // and shows up as -1 again in the jint of meshReferenceCount.
    std::atomic<int> references{1};
};

// The hull of the stand-in's bounds, the cube [-1, 1]³.
class StandInConvex final : public StandInMesh<PxConvexMesh> {
public:
    StandInConvex() : StandInMesh(PxConcreteType::eCONVEX_MESH) {}
    // Figures for a cube of side 2 at density 1: the volume gives mass 8, and each axis has
    // inertia m(a² + a²)/12 = 8 × 8 / 12 = 16/3.
    void getMassInformation(float& mass, PxMat33& inertia, PxVec3& centre) const override {
        mass = 8;
        float i = 16.0f / 3.0f;
        inertia = {{i, 0, 0}, {0, i, 0}, {0, 0, i}};
        centre = {0, 0, 0};
    }
    PxU32 getNbVertices() const override { return 8; }
    const PxVec3* getVertices() const override { return kCorners; }
    PxU32 getNbPolygons() const override { return 6; }
    bool getPolygonData(PxU32 index, PxHullPolygon& data) const override {
        // An index past the last face leaves data untouched.
        if (index >= 6) return false;
        float n[3] = {0, 0, 0};
        // index / 2 picks the axis and odd indices take the positive side, so index 3 gives the
        // normal (0, 1, 0). With d = -1 the plane n·p + d is zero on the face and negative at the
        // centre, which makes the normals point outwards.
        n[index / 2] = index % 2 ? 1.0f : -1.0f;
        // Each face has four entries in kFaces, so polygon 3 starts at entry 12 and uses corners
        // 2, 6, 7, 3, the four with y = +1.
        data = PxHullPolygon{{n[0], n[1], n[2], -1.0f}, 4, PxU16(4 * index)};
        return true;
    }
    const PxU8* getIndexBuffer() const override { return kFaces; }

    // Corner i has x, y, z from bits 0, 1, 2; faces -x, +x, -y, +y, -z, +z.
    static constexpr PxVec3 kCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {-1, 1, 1},  {1, 1, 1}};
    // Each group of four runs counter-clockwise seen from outside. For +x, the edges 1→3 and 3→7
    // have a cross product along +x. The order of the groups must match the normals computed in
    // getPolygonData.
    static constexpr PxU8 kFaces[24] = {0, 4, 6, 2, 1, 3, 7, 5, 0, 1, 5, 4, 2, 6, 7, 3, 0, 2, 3, 1, 4, 5, 7, 6};
};

}  // namespace

// The JVM finds these functions by their exported name, so each name must equal a static native
// method of SdkProbe, and extern "C" keeps it unmangled. An underscore in a method name would need
// JNI's _1 escape.
#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_zorvak_physics_physx_SdkProbe_##name

// The handle can be given to whatever takes a PxErrorCallback. The test owns the object and must
// keep it alive until nothing can report through it any more.
PROBE(jlong, createRecordingErrorCallback)(JNIEnv*, jclass) {
    return addressOf(static_cast<PxErrorCallback*>(new RecordingErrorCallback));
}
PROBE(void, deleteRecordingErrorCallback)(JNIEnv*, jclass, jlong cb) { delete at<RecordingErrorCallback>(cb); }
PROBE(jint, recordedCount)(JNIEnv*, jclass, jlong cb) {
    auto* r = at<RecordingErrorCallback>(cb);
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->count;
}
PROBE(jint, recordedCode)(JNIEnv*, jclass, jlong cb) {
    auto* r = at<RecordingErrorCallback>(cb);
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->lastCode;
}
PROBE(jstring, recordedMessage)(JNIEnv* env, jclass, jlong cb) {
    auto* r = at<RecordingErrorCallback>(cb);
    // Held until NewStringUTF has copied the text, because a report on another thread could
    // otherwise replace the string's buffer during the copy.
    std::lock_guard<std::mutex> lock(r->mutex);
    return env->NewStringUTF(r->lastMessage.c_str());
}
PROBE(jstring, recordedFile)(JNIEnv* env, jclass, jlong cb) {
    auto* r = at<RecordingErrorCallback>(cb);
    std::lock_guard<std::mutex> lock(r->mutex);
    return env->NewStringUTF(r->lastFile.c_str());
}
PROBE(jint, recordedLine)(JNIEnv*, jclass, jlong cb) {
    auto* r = at<RecordingErrorCallback>(cb);
    std::lock_guard<std::mutex> lock(r->mutex);
    return r->lastLine;
}
// Reports through any error callback, as the SDK would.
PROBE(void, reportThrough)(JNIEnv* env, jclass, jlong cb, jint code, jstring message, jstring file, jint line) {
    const char* m = env->GetStringUTFChars(message, nullptr);
    const char* f = env->GetStringUTFChars(file, nullptr);
    // The two character buffers are valid until the releases below, so a callback that wants to
    // keep the text has to copy it, as RecordingErrorCallback does. Those releases are among the
    // JNI calls allowed with an exception pending, should the callback leave one.
    at<PxErrorCallback>(cb)->reportError(static_cast<PxErrorCode::Enum>(code), m, f, line);
    env->ReleaseStringUTFChars(file, f);
    env->ReleaseStringUTFChars(message, m);
}

PROBE(jlong, createCountingAllocator)(JNIEnv*, jclass) {
    return addressOf(static_cast<PxAllocatorCallback*>(new CountingAllocator));
}
PROBE(void, deleteCountingAllocator)(JNIEnv*, jclass, jlong a) { delete at<CountingAllocator>(a); }
PROBE(jint, allocationCount)(JNIEnv*, jclass, jlong a) { return at<CountingAllocator>(a)->allocations.load(); }
PROBE(jint, freeCount)(JNIEnv*, jclass, jlong a) { return at<CountingAllocator>(a)->frees.load(); }
PROBE(jlong, allocatedBytes)(JNIEnv*, jclass, jlong a) { return at<CountingAllocator>(a)->bytes.load(); }

PROBE(jint, streamWrite)(JNIEnv* env, jclass, jlong stream, jbyteArray data) {
    jsize n = env->GetArrayLength(data);
    jbyte* bytes = env->GetByteArrayElements(data, nullptr);
    PxU32 written = at<PxOutputStream>(stream)->write(bytes, static_cast<PxU32>(n));
    // JNI_ABORT frees the elements without copying them back, which is enough because the stream
    // just reads them.
    env->ReleaseByteArrayElements(data, bytes, JNI_ABORT);
    return static_cast<jint>(written);
}
// The returned array has the length actually read, so a short read gives a shorter array and a
// read of nothing gives an empty one. The count must not be negative, since it is converted to an
// unsigned size.
PROBE(jbyteArray, streamRead)(JNIEnv* env, jclass, jlong stream, jint count) {
    std::string buffer(static_cast<std::size_t>(count), '\0');
    PxU32 n = at<PxInputStream>(stream)->read(buffer.data(), static_cast<PxU32>(count));
    jbyteArray out = env->NewByteArray(static_cast<jsize>(n));
    env->SetByteArrayRegion(out, 0, static_cast<jsize>(n), reinterpret_cast<const jbyte*>(buffer.data()));
    return out;
}
PROBE(jint, inputLength)(JNIEnv*, jclass, jlong stream) {
    // The handle is a PxInputStream address, so it is read as that type first and then cast down.
    // The downcast holds just for streams that really are PxInputData.
    return static_cast<jint>(static_cast<PxInputData*>(at<PxInputStream>(stream))->getLength());
}
PROBE(void, inputSeek)(JNIEnv*, jclass, jlong stream, jint offset) {
    static_cast<PxInputData*>(at<PxInputStream>(stream))->seek(static_cast<PxU32>(offset));
}
PROBE(jint, memoryOutputSize)(JNIEnv*, jclass, jlong stream) {
    // Valid only for a handle whose stream is a PxDefaultMemoryOutputStream; the static_cast does
    // not verify it.
    return static_cast<jint>(static_cast<PxDefaultMemoryOutputStream*>(at<PxOutputStream>(stream))->getSize());
}
// Gives the address of the stream's own buffer, not a copy. A later write may move the buffer and
// deleting the stream frees it, so fetch the address again after writing.
PROBE(jlong, memoryOutputData)(JNIEnv*, jclass, jlong stream) {
    return addressOf(static_cast<PxDefaultMemoryOutputStream*>(at<PxOutputStream>(stream))->getData());
}

// Creates a mesh with one reference, to be freed with deleteStandInMesh. A geometry type other
// than the three mesh types gives 0, which must not be passed to the mesh probes.
PROBE(jlong, createStandInMesh)(JNIEnv*, jclass, jint geometryType) {
    switch (geometryType) {
    case PxGeometryType::eCONVEXMESH:
        return addressOf(static_cast<PxConvexMesh*>(new StandInConvex));
    case PxGeometryType::eTRIANGLEMESH:
        return addressOf(static_cast<PxTriangleMesh*>(new StandInMesh<PxTriangleMesh>(PxConcreteType::eTRIANGLE_MESH)));
    case PxGeometryType::eHEIGHTFIELD:
        return addressOf(static_cast<PxHeightField*>(new StandInMesh<PxHeightField>(PxConcreteType::eHEIGHTFIELD)));
    default:
        return 0;
    }
}
PROBE(jint, meshReferenceCount)(JNIEnv*, jclass, jlong mesh) {
    return static_cast<jint>(at<PxRefCountedMesh>(mesh)->getReferenceCount());
}
PROBE(jint, convexVertexCount)(JNIEnv*, jclass, jlong mesh) { return jint(at<PxConvexMesh>(mesh)->getNbVertices()); }
PROBE(jint, convexPolygonCount)(JNIEnv*, jclass, jlong mesh) { return jint(at<PxConvexMesh>(mesh)->getNbPolygons()); }
// Frees the object whatever its reference count, so read the count first. The concrete type set at
// construction picks the class to delete, and anything that is neither convex nor triangle mesh is
// taken for a height field; the handle must therefore come from createStandInMesh.
PROBE(void, deleteStandInMesh)(JNIEnv*, jclass, jlong mesh) {
    PxRefCountedMesh* m = at<PxRefCountedMesh>(mesh);
    switch (m->getConcreteType()) {
    case PxConcreteType::eCONVEX_MESH: delete static_cast<StandInConvex*>(m); break;
    case PxConcreteType::eTRIANGLE_MESH: delete static_cast<StandInMesh<PxTriangleMesh>*>(m); break;
    default: delete static_cast<StandInMesh<PxHeightField>*>(m); break;
    }
}

PROBE(jint, physicsModuleCount)(JNIEnv*, jclass, jlong physics) {
    // moduleCount belongs to sdk::Physics, not to the public interface, hence the downcast. This
    // probe and the three after it need a handle to that implementation.
    return static_cast<jint>(static_cast<sdk::Physics*>(at<PxPhysics>(physics))->moduleCount());
}
PROBE(jint, physicsModuleAt)(JNIEnv*, jclass, jlong physics, jint index) {
    return static_cast<jint>(static_cast<sdk::Physics*>(at<PxPhysics>(physics))->moduleAt(static_cast<PxU32>(index)));
}
PROBE(jboolean, physicsTracksAllocations)(JNIEnv*, jclass, jlong physics) {
    return static_cast<sdk::Physics*>(at<PxPhysics>(physics))->tracksAllocations() ? JNI_TRUE : JNI_FALSE;
}
PROBE(jlong, physicsPvd)(JNIEnv*, jclass, jlong physics) {
    return addressOf(static_cast<sdk::Physics*>(at<PxPhysics>(physics))->pvd());
}
PROBE(void, physicsTolerances)(JNIEnv*, jclass, jlong physics, jlong out) {
    *at<PxTolerancesScale>(out) = at<PxPhysics>(physics)->getTolerancesScale();
}

PROBE(jlong, createRigidDynamic)(JNIEnv*, jclass, jlong physics) {
    // The rotation comes first in PxTransform: {0, 0, 0, 1} is the identity quaternion with w
    // last, followed by a position at the origin.
    return addressOf(at<PxPhysics>(physics)->createRigidDynamic(PxTransform{{0, 0, 0, 1}, {0, 0, 0}}));
}
PROBE(jlong, createRigidStatic)(JNIEnv*, jclass, jlong physics) {
    return addressOf(at<PxPhysics>(physics)->createRigidStatic(PxTransform{{0, 0, 0, 1}, {0, 0, 0}}));
}
PROBE(void, releaseActor)(JNIEnv*, jclass, jlong actor) { at<PxActor>(actor)->release(); }
PROBE(void, shapeQueryFilterData)(JNIEnv*, jclass, jlong shape, jlong out) {
    *at<PxFilterData>(out) = at<PxShape>(shape)->getQueryFilterData();
}
PROBE(jint, shapeReferenceCount)(JNIEnv*, jclass, jlong shape) {
    return static_cast<jint>(at<PxShape>(shape)->getReferenceCount());
}

PROBE(void, releasePhysics)(JNIEnv*, jclass, jlong physics) { at<PxPhysics>(physics)->release(); }

// --- The callback bridge, driven the way the SDK would drive it.

#include <dlfcn.h>
#include <thread>

// Calls the deliverable's registration native with another class, as a
// registration of that class would.
PROBE(void, registerWithClass)(JNIEnv* env, jclass, jstring libraryPath, jclass callbackClass) {
    const char* path = env->GetStringUTFChars(libraryPath, nullptr);
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the call
    // reaches the copy the JVM is using, with its static state, and does not load one by accident.
    void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    // Released before the null check so that both ways out are covered.
    env->ReleaseStringUTFChars(libraryPath, path);
    if (library == nullptr) {
        // ThrowNew just marks the exception as pending and C++ carries on, so the return below is
        // needed to avoid using a null library.
        env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "deliverable not loaded");
        return;
    }
    using Register = void (*)(JNIEnv*, jclass);
    auto registerNative =
        reinterpret_cast<Register>(dlsym(library, "Java_zorvak_physics_physx_PhysXUtil_registerStaticJavaCallbacks"));
    // A static native receives its own class as the second argument; passing callbackClass there
    // is what makes the registration use another class.
    registerNative(env, callbackClass);
    // Drops the reference that dlopen added. The JVM's own reference keeps the library loaded.
    dlclose(library);
}

// Enters the callback with a Java exception already pending, a state in which most JNI calls are
// forbidden. Unless the callback clears it, the exception is thrown in Java when this native
// returns.
PROBE(void, reportWithPendingException)(JNIEnv* env, jclass, jlong callback) {
    env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"), "pending before the report");
    at<PxErrorCallback>(callback)->reportError(PxErrorCode::eDEBUG_INFO, "not delivered", "nowhere.cpp", 1);
}

PROBE(void, reportFromNativeThread)(JNIEnv*, jclass, jlong callback) {
    PxErrorCallback* cb = at<PxErrorCallback>(callback);
    // A std::thread is not attached to the JVM, so a callback that needs Java has to attach it
    // first. The join ends the report before this native returns, so the test can look at the
    // result at once.
    std::thread([cb] { cb->reportError(PxErrorCode::eDEBUG_INFO, "from a native thread", "thread.cpp", 2); }).join();
}

// The pairs handle is the address of count consecutive records in the caller's memory. They are
// passed on without a copy, so what the callback changes is visible there afterwards.
PROBE(void, callContactModify)(JNIEnv*, jclass, jlong callback, jlong pairs, jint count) {
    at<PxContactModifyCallback>(callback)->onContactModify(at<PxContactModifyPair>(pairs), static_cast<PxU32>(count));
}

PROBE(void, callCcdContactModify)(JNIEnv*, jclass, jlong callback, jlong pairs, jint count) {
    at<PxCCDContactModifyCallback>(callback)->onCCDContactModify(at<PxContactModifyPair>(pairs), static_cast<PxU32>(count));
}

// Returns the filter flags in bits 16 to 31 and the pair flags in bits 0 to 15.
PROBE(jint, callFilterShader)(JNIEnv* env, jclass, jlong shader, jint attributes0, jintArray data0, jint attributes1,
                              jintArray data1, jint pairFlagsBefore) {
    PxFilterData d0, d1;
    // PxFilterData is four 32-bit words, so the four ints land in word0 to word3. An array shorter
    // than four raises ArrayIndexOutOfBoundsException instead of filling the struct.
    env->GetIntArrayRegion(data0, 0, 4, reinterpret_cast<jint*>(&d0));
    env->GetIntArrayRegion(data1, 0, 4, reinterpret_cast<jint*>(&d1));
    // The shader takes the pair flags by reference, so they start at the caller's value and are
    // read again after the call. A shader that leaves them alone returns pairFlagsBefore.
    PxPairFlags pairFlags(static_cast<PxU16>(pairFlagsBefore));
    PxFilterFlags result = reinterpret_cast<PxSimulationFilterShader>(shader)(
        static_cast<PxU32>(attributes0), d0, static_cast<PxU32>(attributes1), d1, pairFlags, nullptr, 0);
    // Filter flags 2 with pair flags 5 give 0x00020005. The widening to PxU32 comes before the
    // shift, so that bit 31 can be set without signed overflow.
    return static_cast<jint>((PxU32(result.raw()) << 16) | pairFlags.raw());
}

// --- Views of rigid actors.

PROBE(void, globalPose)(JNIEnv*, jclass, jlong actor, jlong out) {
    *at<PxTransform>(out) = at<PxRigidActor>(actor)->getGlobalPose();
}
PROBE(jint, rigidBodyFlags)(JNIEnv*, jclass, jlong body) { return at<PxRigidBody>(body)->getRigidBodyFlags().raw(); }
PROBE(jfloat, mass)(JNIEnv*, jclass, jlong body) { return at<PxRigidBody>(body)->getMass(); }
// This and the four probes below need a PxRigidDynamic handle, while the two above work on any
// PxRigidBody.
PROBE(jfloat, linearDamping)(JNIEnv*, jclass, jlong body) { return at<PxRigidDynamic>(body)->getLinearDamping(); }
PROBE(jfloat, angularDamping)(JNIEnv*, jclass, jlong body) { return at<PxRigidDynamic>(body)->getAngularDamping(); }
PROBE(jfloat, maxAngularVelocity)(JNIEnv*, jclass, jlong body) { return at<PxRigidDynamic>(body)->getMaxAngularVelocity(); }
PROBE(jfloat, sleepThreshold)(JNIEnv*, jclass, jlong body) { return at<PxRigidDynamic>(body)->getSleepThreshold(); }
PROBE(jfloat, wakeCounter)(JNIEnv*, jclass, jlong body) { return at<PxRigidDynamic>(body)->getWakeCounter(); }


// Feeders of the buffered callbacks: the SDK's calls with made-up records.
// Contact data byte k of pair p reads (p × 40 + k) mod 251, so a test can see
// where each byte landed; impulse k of a pair is k + 1.
PROBE(void, feedContact)(JNIEnv*, jclass, jlong callback, jint nbPairs, jint patchCount, jint streamSize,
                         jint contactCount, jboolean impulses, jint extraSize) {
    // The outer vectors get their full size up front and each inner one is filled before its
    // data() is taken, so the pointers stored in the pairs stay valid through the call to
    // onContact.
    std::vector<std::vector<unsigned char>> streams(static_cast<std::size_t>(nbPairs));
    std::vector<std::vector<float>> impulseData(static_cast<std::size_t>(nbPairs));
    std::vector<PxContactPair> pairs(static_cast<std::size_t>(nbPairs));
    for (jint p = 0; p < nbPairs; ++p) {
        auto& s = streams[std::size_t(p)];
        s.resize(std::size_t(streamSize));
        // Byte 20 of pair 6 is (240 + 20) mod 251 = 9.
        for (jint k = 0; k < streamSize; ++k) s[std::size_t(k)] = static_cast<unsigned char>((p * 40 + k) % 251);
        auto& i = impulseData[std::size_t(p)];
        for (jint k = 0; k < contactCount; ++k) i.push_back(float(k + 1));
        PxContactPair& pair = pairs[std::size_t(p)];
        pair = PxContactPair{};
        // Made-up addresses that serve as identities: pair 2 has shapes 0x1002 and 0x2002. The
        // callback may compare or store them but must not dereference them.
        pair.shapes[0] = reinterpret_cast<PxShape*>(std::uintptr_t(0x1000 + p));
        pair.shapes[1] = reinterpret_cast<PxShape*>(std::uintptr_t(0x2000 + p));
        pair.contactPatches = s.data();
        // The points follow directly after the patches, so streamSize should cover at least
        // patchCount patches plus the points the callback will read.
        pair.contactPoints = s.data() + std::size_t(patchCount) * sizeof(PxContactPatch);
        pair.contactImpulses = impulses ? i.data() : nullptr;
        // The counts are stored in 8 bits and the stream size in 16, so keep them within 255 and
        // 65535; larger arguments would be cut here while the buffers keep their full length.
        pair.patchCount = static_cast<PxU8>(patchCount);
        pair.contactCount = static_cast<PxU8>(contactCount);
        pair.contactStreamSize = static_cast<PxU16>(streamSize);
        // With impulses, the stream size is rounded up by streamRoundUp and each contact adds one
        // 4-byte float, so 3 contacts add 12 bytes. Without them the stream alone counts.
        pair.requiredBufferSize = impulses ? streamRoundUp(PxU32(streamSize)) + PxU32(contactCount) * 4u : PxU32(streamSize);
        pair.flags = impulses ? PxU16(PxContactPairFlag::eINTERNAL_HAS_IMPULSES) : 0;
        pair.events = PxPairFlag::eNOTIFY_TOUCH_FOUND;
        pair.internalData[0] = 7;
        pair.internalData[1] = 9;
    }
    // The parentheses matter: they make extraSize bytes of 0x5A, whereas braces would make a
    // two-element list.
    std::vector<unsigned char> extra(std::size_t(extraSize), 0x5A);
    PxContactPairHeader header{};
    header.actors[0] = reinterpret_cast<PxRigidActor*>(std::uintptr_t(0xA0));
    header.actors[1] = reinterpret_cast<PxRigidActor*>(std::uintptr_t(0xB0));
    header.extraDataStream = extraSize ? extra.data() : nullptr;
    header.extraDataStreamSize = static_cast<PxU16>(extraSize);
    header.pairs = pairs.data();
    header.nbPairs = static_cast<PxU32>(nbPairs);
    // Everything the header and pairs point to lives in this function's vectors and is gone when
    // it returns, so the callback has to copy what it wants to keep.
    at<PxSimulationEventCallback>(callback)->onContact(header, pairs.data(), static_cast<PxU32>(nbPairs));
}

// n trigger pairs whose status words are 100, 101, …; then n woken and n
// sleeping actors and n constraint breaks with addresses 1, 2, ….
PROBE(void, feedTriggers)(JNIEnv*, jclass, jlong callback, jint n) {
    std::vector<PxTriggerPair> pairs(static_cast<std::size_t>(n));
    for (jint i = 0; i < n; ++i) pairs[std::size_t(i)] = PxTriggerPair{nullptr, nullptr, nullptr, nullptr, PxU32(100 + i), 0, {}};
    // With n = 0 the call is still made, with a count of zero.
    at<PxSimulationEventCallback>(callback)->onTrigger(pairs.data(), static_cast<PxU32>(n));
}
PROBE(void, feedOthers)(JNIEnv*, jclass, jlong callback, jint n) {
    std::vector<PxActor*> actors;
    std::vector<PxConstraintInfo> breaks;
    for (jint i = 0; i < n; ++i) {
        // Counting from 1 keeps the first address from being null. The same actor list goes to
        // onWake and then to onSleep.
        actors.push_back(reinterpret_cast<PxActor*>(std::uintptr_t(i + 1)));
        breaks.push_back(PxConstraintInfo{reinterpret_cast<PxConstraint*>(std::uintptr_t(i + 1)), nullptr, PxU32(i), 0});
    }
    auto* c = at<PxSimulationEventCallback>(callback);
    c->onWake(actors.data(), PxU32(n));
    c->onSleep(actors.data(), PxU32(n));
    c->onConstraintBreak(breaks.data(), PxU32(n));
}
// n shape reports (shape 8 × (i + 1), actor 0x100 + 8 × i) and m aggregate
// reports (0x200 + 8 × i): made-up but aligned addresses, never read.
PROBE(void, feedOutOfBounds)(JNIEnv*, jclass, jlong callback, jint n, jint m) {
    auto* c = at<PxBroadPhaseCallback>(callback);
    // For i = 2 this reports shape 24 with actor 0x110. Up to n = 31 the shape addresses stay
    // below the actors'; shape 31 would be 0x100, the same as actor 0. The argument types choose
    // the overload, and all shape reports come before the aggregates.
    for (jint i = 0; i < n; ++i)
        c->onObjectOutOfBounds(*reinterpret_cast<PxShape*>(std::uintptr_t(8 * (i + 1))),
                               *reinterpret_cast<PxActor*>(std::uintptr_t(0x100 + 8 * i)));
    for (jint i = 0; i < m; ++i) c->onObjectOutOfBounds(*reinterpret_cast<PxAggregate*>(std::uintptr_t(0x200 + 8 * i)));
}

namespace {

// A user's constraint: holds a point of body 0 (in its body frame) at a world
// point with three linear rows along the world axes.
class PinConnector final : public PxConstraintConnector {
public:
    // Plain floats, so the block can be copied byte by byte. pinRows reads its block argument as
    // this struct, and pinDataSize gives the size to register, so all three must change together.
    struct Data {
        PxVec3 local, world;
    };
    Data data;
    int released = 0;
    void* prepareData() override { return &data; }
    // Only counts and does not delete, so the test can still read pinReleased after the constraint
    // has gone; deletePinConnector frees the object.
    void onConstraintRelease() override { ++released; }
    void onComShift(PxU32) override {}
    void onOriginShift(const PxVec3& shift) override {
        // The pin is fixed in the world, so it moves opposite to the origin: a shift of 10 in x
        // takes world.x from 12 to 2. Bodies shifted the same way then see no change in error.
        data.world = PxVec3{data.world.x - shift.x, data.world.y - shift.y, data.world.z - shift.z};
    }
    void* getExternalReference(PxU32& typeID) override {
        typeID = kTypeId;
        // The pointer leaves as void* made from a PinConnector*, so whoever reads it must cast it
        // back to that type and not to the base.
        return this;
    }
    static constexpr PxU32 kTypeId = 77;
};

PxVec3 cross(const PxVec3& a, const PxVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Computes v + w·t + u × t with t = 2(u × v), which equals q·v·q⁻¹ for a unit quaternion. A
// quarter turn about z, q = (0, 0, √½, √½), takes (1, 0, 0) to t = (0, √2, 0) and u × t = (-1, 0,
// 0), giving (0, 1, 0).
PxVec3 rotate(const PxQuat& q, const PxVec3& v) {
    PxVec3 u{q.x, q.y, q.z};
    PxVec3 t = cross(u, v);
    t = {2 * t.x, 2 * t.y, 2 * t.z};
    PxVec3 c = cross(u, t);
    return {v.x + q.w * t.x + c.x, v.y + q.w * t.y + c.y, v.z + q.w * t.z + c.z};
}

// Returns the number of rows written. Body 1's pose is ignored and its row terms are not filled
// in, so the pin acts on body 0 against a fixed world point.
PxU32 pinRows(Px1DConstraint* rows, PxVec3&, PxU32 maxRows, PxConstraintInvMassScale&, const void* block,
              const PxTransform& body0, const PxTransform&) {
    // With room for fewer than three rows it writes none, rather than pinning some axes and
    // leaving others free.
    if (maxRows < 3) return 0;
    const auto& d = *static_cast<const PinConnector::Data*>(block);
    PxVec3 r = rotate(body0.q, d.local);
    // Pinned point minus target, per axis. A body at (1, 2, 3) without rotation, with local (0, 1,
    // 0) and target (1, 2, 3), has error (0, 1, 0).
    float error[3] = {body0.p.x + r.x - d.world.x, body0.p.y + r.y - d.world.y, body0.p.z + r.z - d.world.z};
    for (int i = 0; i < 3; ++i) {
        PxVec3 axis{float(i == 0), float(i == 1), float(i == 2)};
        rows[i] = Px1DConstraint{};
        rows[i].linear0 = axis;
        // The pinned point moves at v + ω × r, and its speed along the axis is axis·v + ω·(r ×
        // axis). The operand order matters: swapping it would flip the sign of the angular part.
        rows[i].angular0 = cross(r, axis);
        rows[i].geometricError = error[i];
        // The limits are the largest finite floats of either sign, so the row can both push and
        // pull, as an equality needs.
        rows[i].minImpulse = -3.4028235e38f;
        rows[i].maxImpulse = 3.4028235e38f;
    }
    return 3;
}

// Has static lifetime, so the address from pinShaders remains valid while this library is loaded.
const PxConstraintShaderTable kPinShaders{&pinRows, nullptr, nullptr, 0};

}  // namespace

PROBE(jlong, createPinConnector)(JNIEnv*, jclass, jfloat lx, jfloat ly, jfloat lz, jfloat wx, jfloat wy, jfloat wz) {
    auto* pin = new PinConnector;
    pin->data = {{lx, ly, lz}, {wx, wy, wz}};
    return addressOf(static_cast<PxConstraintConnector*>(pin));
}
PROBE(void, deletePinConnector)(JNIEnv*, jclass, jlong pin) {
    // Returns to the base type the handle was made from, then casts down to the class that was
    // allocated.
    delete static_cast<PinConnector*>(at<PxConstraintConnector>(pin));
}
PROBE(jint, pinReleased)(JNIEnv*, jclass, jlong pin) {
    return static_cast<PinConnector*>(at<PxConstraintConnector>(pin))->released;
}
PROBE(jlong, pinShaders)(JNIEnv*, jclass) { return addressOf(&kPinShaders); }
PROBE(jint, pinDataSize)(JNIEnv*, jclass) { return jint(sizeof(PinConnector::Data)); }

namespace {

// A shader that collides everything (pair flags the OR of both word2s) and
// records each call with the name of the thread it ran on.
std::mutex gShaderMutex;
// A filter shader is a plain function with no object of its own, so its record lives in globals.
// gShaderMutex guards them all, as scene workers may run the shader in parallel; the last call is
// then whichever took the lock last.
int gShaderCalls = 0;
std::string gShaderThread;
// The last call's attributes (lower, higher), constant block and its size.
PxU32 gShaderAttributes[2] = {};
// Just the address is recorded, for comparison; the block's contents are not copied.
const void* gShaderBlock = nullptr;
PxU32 gShaderBlockSize = 0;

PxFilterFlags recordingShader(PxFilterObjectAttributes a0, PxFilterData d0, PxFilterObjectAttributes a1,
                              PxFilterData d1, PxPairFlags& pairFlags, const void* block, PxU32 blockSize) {
    // Zeroed so that the name is an empty string if the lookup fails. Linux thread names take at
    // most 16 bytes with the terminator, so 32 is ample.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard<std::mutex> lock(gShaderMutex);
    ++gShaderCalls;
    gShaderThread = name;
    // Sorted so that a test need not know in which order the pair arrived: attributes 5 and 3 are
    // stored as 3, 5.
    gShaderAttributes[0] = a0 < a1 ? a0 : a1;
    gShaderAttributes[1] = a0 < a1 ? a1 : a0;
    gShaderBlock = block;
    gShaderBlockSize = blockSize;
    // Word2 values 0x0001 and 0x0402 give pair flags 0x0403. Bits above the low 16 are dropped,
    // and whatever flags the caller passed in are overwritten.
    pairFlags = PxPairFlags(static_cast<PxU16>((d0.word2 | d1.word2) & 0xFFFF));
    return PxFilterFlags();
}

}  // namespace

// The handle suits both a scene's filter shader field and callFilterShader, which casts it back to
// the function type.
PROBE(jlong, recordingFilterShader)(JNIEnv*, jclass) { return addressOf(reinterpret_cast<const void*>(&recordingShader)); }
PROBE(jint, shaderCalls)(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(gShaderMutex);
    return gShaderCalls;
}
PROBE(jstring, lastShaderThread)(JNIEnv* env, jclass) {
    std::lock_guard<std::mutex> lock(gShaderMutex);
    return env->NewStringUTF(gShaderThread.c_str());
}
PROBE(jint, shaderAttributes)(JNIEnv*, jclass, jint which) {
    std::lock_guard<std::mutex> lock(gShaderMutex);
    // The mask keeps the index inside the two-element array: 0 is the lower attribute, 1 the
    // higher, and 2 reads the lower again.
    return static_cast<jint>(gShaderAttributes[which & 1]);
}
PROBE(jlong, shaderBlock)(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(gShaderMutex);
    return addressOf(gShaderBlock);
}
PROBE(jint, shaderBlockSize)(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(gShaderMutex);
    return static_cast<jint>(gShaderBlockSize);
}
// Clears the count and the thread name but leaves the attributes, block and block size from the
// last call, so check shaderCalls before trusting those.
PROBE(void, resetShaderRecord)(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(gShaderMutex);
    gShaderCalls = 0;
    gShaderThread.clear();
}

namespace {

// A collection of the test's own, seen by the scene only through the
// collection's interface.
class ProbeCollection final : public PxCollection {
public:
    void add(PxBase& object) override { mObjects.push_back(&object); }
    void remove(PxBase& object) override { std::erase(mObjects, &object); }
    bool contains(PxBase& object) const override {
        return std::find(mObjects.begin(), mObjects.end(), &object) != mObjects.end();
    }
    PxU32 getNbObjects() const override { return static_cast<PxU32>(mObjects.size()); }
    // at() throws std::out_of_range for a bad index instead of reading past the end.
    PxBase& getObject(PxU32 index) const override { return *mObjects.at(index); }
    PxU32 getObjects(PxBase** buffer, PxU32 bufferSize, PxU32 startIndex) const override {
        return sdk::copyEntries(mObjects, buffer, bufferSize, startIndex);
    }
    // Requires an instance made with new, as createCollection does. The objects in it live on.
    void release() override { delete this; }

private:
    std::vector<PxBase*> mObjects;
};

}  // namespace

PROBE(jlong, createCollection)(JNIEnv* env, jclass, jlongArray objects) {
    auto* c = new ProbeCollection;
    jsize n = env->GetArrayLength(objects);
    jlong* a = env->GetLongArrayElements(objects, nullptr);
    // Each element must be the nonzero address of a live PxBase, because it is dereferenced to
    // form the reference.
    for (jsize i = 0; i < n; ++i) c->add(*at<PxBase>(a[i]));
    env->ReleaseLongArrayElements(objects, a, JNI_ABORT);
    return addressOf(static_cast<PxCollection*>(c));
}
PROBE(void, releaseCollection)(JNIEnv*, jclass, jlong collection) { at<PxCollection>(collection)->release(); }
PROBE(jint, scenePvdFlags)(JNIEnv*, jclass, jlong client) {
    return at<PxPvdSceneClient>(client)->getScenePvdFlags().raw();
}
PROBE(void, setScenePvdFlag)(JNIEnv*, jclass, jlong client, jint flag, jboolean value) {
    // Takes one flag value per call, whereas scenePvdFlags returns the whole mask.
    at<PxPvdSceneClient>(client)->setScenePvdFlag(PxPvdSceneFlag::Enum(flag), value == JNI_TRUE);
}
