// The physics object: creation of the process's one physics object, its
// optional modules, its registries and its deletion listeners.
#include "PxScene.h"
#include "internal/Actors.h"
#include "internal/Aggregates.h"
#include "internal/Bullet.h"
#include "internal/Materials.h"
#include "internal/Meshes.h"
#include "internal/Articulations.h"
#include "internal/Physics.h"
#include "internal/PruningStructure.h"
#include "internal/Shapes.h"

#include <algorithm>

namespace physx {
namespace sdk {
namespace {

// Set by PxCreateBasePhysics once the object is built and cleared by Physics::release just before
// it is destroyed. The release stores and acquire loads let a thread that sees the pointer also
// see the finished object.
std::atomic<Physics*> gPhysics{nullptr};

// The lock covers only the reading of the size; another thread may change the list as soon as the
// count is returned.
template <class T>
PxU32 countOf(std::mutex& mutex, const std::vector<T*>& entries) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<PxU32>(entries.size());
}

// Copies under the lock so that the list cannot grow or move midway. The pointers handed out are
// not protected afterwards: the caller must know that their objects stay alive.
template <class T>
PxU32 copyOf(std::mutex& mutex, const std::vector<T*>& entries, T** buffer, PxU32 bufferSize, PxU32 startIndex) {
    std::lock_guard<std::mutex> lock(mutex);
    return copyEntries(entries, buffer, bufferSize, startIndex);
}

}  // namespace

Physics* physics() { return gPhysics.load(std::memory_order_acquire); }

Physics::Physics(PxFoundation& foundation, const PxTolerancesScale& scale, bool trackAllocations, PxPvd* pvd)
    : mFoundation(foundation), mScale(scale), mTrackAllocations(trackAllocations), mPvd(pvd) {}

// Each list is copied under the lock and its entries released outside it. Releasing a mesh comes
// back through forgetMesh, which takes the same non-recursive mutex and erases from the list, so
// holding the lock would deadlock and looping over the member itself would break the iteration.
void Physics::release() {
    // Whatever the user has not released ends with the physics object.
    std::vector<PxMaterial*> materials;
    std::vector<PxBase*> objects;
    std::vector<PxShape*> shapes;
    std::vector<PxScene*> scenes;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        scenes = mScenes;
    }
    // Scenes first: they let go of their actors and aggregates.
    for (PxScene* scene : scenes) scene->release();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Copied only after the scenes are gone, so that objects which ended along with them are
        // not released a second time.
        objects = mObjects;
    }
    // Aggregates first, so that no actor is released while still a member.
    std::stable_partition(objects.begin(), objects.end(),
                          [](PxBase* o) { return o->getConcreteType() == PxConcreteType::eAGGREGATE; });
    // The partition is stable, so aggregates, and then the rest, each go in the order in which
    // they were added.
    for (PxBase* object : objects) object->release();
    // Shapes after their actors, materials after their shapes.
    {
        std::lock_guard<std::mutex> lock(mMutex);
        shapes = mShapes;
    }
    // References still held are given up down to the last one, then that one too: a shape with a
    // count of 3 gets two releases in the loop and a third after it.
    for (PxShape* shape : shapes) {
        while (shape->getReferenceCount() > 1) shape->release();
        shape->release();
    }
    // Taken only now: the shapes' releases end materials the user let go of.
    {
        std::lock_guard<std::mutex> lock(mMutex);
        materials = mMaterials;
    }
    // The same draining as for shapes; with the shapes gone, the references left are the user's
    // own.
    for (PxMaterial* material : materials) {
        while (material->getReferenceCount() > 1) material->release();
        material->release();
    }
    // Meshes last: shapes held references to them.
    std::vector<PxRefCountedMesh*> meshes;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The three lists are gathered under one base type, as a reference count and release() are
        // all that the loop below needs.
        meshes.insert(meshes.end(), mConvexMeshes.begin(), mConvexMeshes.end());
        meshes.insert(meshes.end(), mTriangleMeshes.begin(), mTriangleMeshes.end());
        meshes.insert(meshes.end(), mHeightFields.begin(), mHeightFields.end());
    }
    for (PxRefCountedMesh* mesh : meshes) {
        while (mesh->getReferenceCount() > 1) mesh->release();
        mesh->release();
    }
    // Cleared only after the meshes: CountedMesh::release finds the physics object through this
    // pointer to tell listeners and to leave the lists. Cleared before destroy, so that physics()
    // does not return a dying object.
    gPhysics.store(nullptr, std::memory_order_release);
    destroy(this);
}

// Registered modules are kept in the order they came. A second registration is reported and leaves
// the list as it was, so each module appears at most once.
void Physics::registerModule(Module module, const char* name) {
    for (PxU32 i = 0; i < mModuleCount; ++i)
        if (mModuleOrder[i] == module) {
            PX_REPORT(eINVALID_OPERATION, "the %s module is registered already", name);
            return;
        }
    mModuleOrder[mModuleCount++] = module;
}

PxArticulation* Physics::createArticulation() {
    // Without the module the loop finds nothing and falls through to the report. When
    // makeArticulation gives null, track passes it on and lists nothing.
    for (PxU32 i = 0; i < mModuleCount; ++i)
        if (mModuleOrder[i] == kArticulations) return track(makeArticulation(mScale));
    PX_REPORT(eINVALID_OPERATION, "createArticulation: articulations were not registered on this physics object");
    return nullptr;
}

PxPruningStructure* Physics::createPruningStructure(PxRigidActor* const* actors, PxU32 count) {
    if (actors == nullptr || count == 0) {
        PX_REPORT(eINVALID_PARAMETER, "createPruningStructure: a pruning structure needs at least one actor");
        return nullptr;
    }
    // All actors are checked before anything is built, so one bad entry, such as the last of ten,
    // leaves nothing half made.
    for (PxU32 i = 0; i < count; ++i)
        if (actors[i] == nullptr || actors[i]->getScene() != nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "createPruningStructure: actor %u is null or in a scene already", i);
            return nullptr;
        }
    return track(create<PruningStructure>("PxPruningStructure", actors, count));
}

// Reads the stream into a local value and hands it to insertMesh, the path that
// buildObjectFromData takes as well. The type constant and the data's real type must match, since
// insertMesh casts the void pointer on the strength of the constant. A null result passes through
// the cast.
PxTriangleMesh* Physics::createTriangleMesh(PxInputStream& stream) {
    TriangleData data;
    if (!readTriangles(stream, data)) return nullptr;
    return static_cast<PxTriangleMesh*>(insertMesh(PxConcreteType::eTRIANGLE_MESH, &data));
}

PxConvexMesh* Physics::createConvexMesh(PxInputStream& stream) {
    ConvexData data;
    if (!readConvex(stream, data)) return nullptr;
    return static_cast<PxConvexMesh*>(insertMesh(PxConcreteType::eCONVEX_MESH, &data));
}

PxHeightField* Physics::createHeightField(PxInputStream& stream) {
    // Checked before reading, so that a refused call leaves the stream where it was. insertMesh
    // checks again because buildObjectFromData reaches it without passing here.
    if (!hasModule(kHeightFields)) {
        PX_REPORT(eINVALID_OPERATION, "createHeightField: height fields are not registered on this physics object");
        return nullptr;
    }
    HeightFieldData data;
    if (!readHeightField(stream, data)) return nullptr;
    return static_cast<PxHeightField*>(insertMesh(PxConcreteType::eHEIGHTFIELD, &data));
}

bool Physics::hasModule(Module module) const {
    for (PxU32 i = 0; i < mModuleCount; ++i)
        if (mModuleOrder[i] == module) return true;
    return false;
}

// The type must name what the pointer really points to: ConvexData, TriangleData or
// HeightFieldData. The data is moved from, so the caller's copy is spent after a successful
// creation. Meshes are built with mMutex held, so their constructors must not call anything that
// locks it, and other list calls wait meanwhile.
PxBase* Physics::insertMesh(PxConcreteType::Enum type, void* data) {
    std::lock_guard<std::mutex> lock(mMutex);
    switch (type) {
    case PxConcreteType::eCONVEX_MESH: {
        ConvexMesh* mesh = create<ConvexMesh>("PxConvexMesh", std::move(*static_cast<ConvexData*>(data)));
        // A failed creation is not listed, and null goes back to the caller.
        if (mesh) mConvexMeshes.push_back(mesh);
        return mesh;
    }
    case PxConcreteType::eTRIANGLE_MESH: {
        TriangleMesh* mesh = create<TriangleMesh>("PxTriangleMesh", std::move(*static_cast<TriangleData*>(data)));
        if (mesh) mTriangleMeshes.push_back(mesh);
        return mesh;
    }
    case PxConcreteType::eHEIGHTFIELD: {
        if (!hasModule(kHeightFields)) {
            PX_REPORT(eINVALID_OPERATION, "buildObjectFromData: height fields are not registered on this physics object");
            return nullptr;
        }
        HeightField* field = create<HeightField>("PxHeightField", std::move(*static_cast<HeightFieldData*>(data)));
        if (field) mHeightFields.push_back(field);
        return field;
    }
    default:
        PX_REPORT(eINVALID_OPERATION, "buildObjectFromData: objects of type %d cannot be built from data", int(type));
        return nullptr;
    }
}

template <class T>
static void eraseEntry(std::vector<T*>& entries, PxBase& object) {
    // Compared as PxBase pointers, because the caller knows the object only by that base while the
    // lists hold different types. An object that is not in the list changes nothing.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](T* e) { return static_cast<PxBase*>(e) == &object; }),
                  entries.end());
}

// The caller passes only the base, so all three lists are searched; the mesh is in one of them at
// most, and the others stay as they are.
void Physics::forgetMesh(PxBase& mesh) {
    std::lock_guard<std::mutex> lock(mMutex);
    eraseEntry(mConvexMeshes, mesh);
    eraseEntry(mTriangleMeshes, mesh);
    eraseEntry(mHeightFields, mesh);
}

// The entry point for data built elsewhere in memory. Null is refused here because insertMesh
// dereferences the data without a check; an unsupported type is reported there.
PxBase* InsertionCallback::buildObjectFromData(PxConcreteType::Enum type, void* data) {
    Physics* p = physics();
    if (p == nullptr || data == nullptr) {
        PX_REPORT(eINVALID_OPERATION, "buildObjectFromData: no physics object or no data");
        return nullptr;
    }
    return p->insertMesh(type, data);
}

// These getters share mMutex but lock it once per call, so the count can be out of date by the
// time the matching list is copied. Size the buffer by the count, but use the number that the copy
// returns.
PxU32 Physics::getNbScenes() const { return countOf(mMutex, mScenes); }
PxU32 Physics::getScenes(PxScene** b, PxU32 n, PxU32 s) const { return copyOf(mMutex, mScenes, b, n, s); }
PxU32 Physics::getNbMaterials() const { return countOf(mMutex, mMaterials); }
PxU32 Physics::getMaterials(PxMaterial** b, PxU32 n, PxU32 s) const { return copyOf(mMutex, mMaterials, b, n, s); }
PxU32 Physics::getNbShapes() const { return countOf(mMutex, mShapes); }
PxU32 Physics::getShapes(PxShape** b, PxU32 n, PxU32 s) const { return copyOf(mMutex, mShapes, b, n, s); }
PxU32 Physics::getNbTriangleMeshes() const { return countOf(mMutex, mTriangleMeshes); }
PxU32 Physics::getTriangleMeshes(PxTriangleMesh** b, PxU32 n, PxU32 s) const {
    return copyOf(mMutex, mTriangleMeshes, b, n, s);
}
PxU32 Physics::getNbConvexMeshes() const { return countOf(mMutex, mConvexMeshes); }
PxU32 Physics::getConvexMeshes(PxConvexMesh** b, PxU32 n, PxU32 s) const {
    return copyOf(mMutex, mConvexMeshes, b, n, s);
}
PxU32 Physics::getNbHeightFields() const { return countOf(mMutex, mHeightFields); }
PxU32 Physics::getHeightFields(PxHeightField** b, PxU32 n, PxU32 s) const {
    return copyOf(mMutex, mHeightFields, b, n, s);
}

// Lets the creators pass on the result of create directly: null goes through untouched, anything
// else joins mObjects so that release() can end it if the user does not.
template <class T>
T* Physics::track(T* object) {
    if (object) addObject(*object);
    return object;
}

PxRigidStatic* Physics::createRigidStatic(const PxTransform& pose) {
    return track(create<RigidStatic>("PxRigidStatic", pose));
}

PxRigidDynamic* Physics::createRigidDynamic(const PxTransform& pose) {
    return track(create<RigidDynamic>("PxRigidDynamic", pose, mScale));
}

PxAggregate* Physics::createAggregate(PxU32 maxSize, bool enableSelfCollision) {
    return track(create<Aggregate>("PxAggregate", maxSize, enableSelfCollision));
}

// The list holds plain pointers, not references. An object must leave through forgetObject before
// its memory goes, or release() would call into freed memory.
void Physics::addObject(PxBase& object) {
    std::lock_guard<std::mutex> lock(mMutex);
    mObjects.push_back(&object);
}

void Physics::forgetObject(PxBase& object) {
    std::lock_guard<std::mutex> lock(mMutex);
    mObjects.erase(std::remove(mObjects.begin(), mObjects.end(), &object), mObjects.end());
}

// Materials have a list of their own, apart from mObjects, because release() must end them after
// the shapes that use them. The lock is taken only once the material exists, so building it holds
// up no other thread.
PxMaterial* Physics::createMaterial(float staticFriction, float dynamicFriction, float restitution) {
    Material* material = create<Material>("PxMaterial", staticFriction, dynamicFriction, restitution);
    if (material) {
        std::lock_guard<std::mutex> lock(mMutex);
        mMaterials.push_back(material);
    }
    return material;
}

// Everything is checked before the shape is created, so a refused call returns null and leaves no
// trace in the registry. The shape is listed in mShapes, not in mObjects, as it must outlast its
// actors during release().
PxShape* Physics::createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                              bool isExclusive, PxShapeFlags flags) {
    // The name passed along lets a report point at the public call. If the geometry fails, the
    // flags are not looked at.
    if (!Shape::validGeometry(geometry, "PxPhysics::createShape") || !Shape::validFlags(flags, "PxPhysics::createShape"))
        return nullptr;
    if (materialCount == 0 || materials == nullptr) {
        PX_REPORT(eINVALID_PARAMETER, "PxPhysics::createShape: a shape needs at least one material");
        return nullptr;
    }
    for (PxU16 i = 0; i < materialCount; ++i)
        if (materials[i] == nullptr) {
            PX_REPORT(eINVALID_PARAMETER, "PxPhysics::createShape: material %u is null", unsigned(i));
            return nullptr;
        }
    // The last argument follows the scale's length: 0.02 at a length of 1, and 2 at a length of
    // 100.
    Shape* shape = create<Shape>("PxShape", geometry, materials, materialCount, isExclusive, flags, 0.02f * mScale.length);
    if (shape) {
        std::lock_guard<std::mutex> lock(mMutex);
        mShapes.push_back(shape);
    }
    return shape;
}

// Does nothing if the shape is not listed. Like the other forget methods it takes mMutex, so it
// must not be called while that is held.
void Physics::forgetShape(PxShape& shape) {
    std::lock_guard<std::mutex> lock(mMutex);
    mShapes.erase(std::remove(mShapes.begin(), mShapes.end(), &shape), mShapes.end());
}

void Physics::forgetMaterial(PxMaterial& material) {
    std::lock_guard<std::mutex> lock(mMutex);
    mMaterials.erase(std::remove(mMaterials.begin(), mMaterials.end(), &material), mMaterials.end());
}

// Takes no lock: the caller must hold mMutex, and keep it for as long as it uses the result. The
// pointer leads into the vector and dies when a listener is added or removed.
Physics::Listener* Physics::findListener(PxDeletionListener& listener) {
    for (Listener& l : mListeners)
        if (l.listener == &listener) return &l;
    return nullptr;
}

void Physics::registerDeletionListener(PxDeletionListener& listener, const PxDeletionEventFlags& events,
                                       bool restrictedObjectSet) {
    std::lock_guard<std::mutex> lock(mMutex);
    // One entry per listener. To change its events or its restriction, unregister it first; a
    // second call does not merge the two.
    if (findListener(listener)) {
        PX_REPORT(eINVALID_OPERATION, "registerDeletionListener: the listener is registered already");
        return;
    }
    // A restricted listener starts with no objects and so hears nothing until
    // registerDeletionListenerObjects adds some.
    mListeners.push_back(Listener{&listener, events, restrictedObjectSet, {}});
}

// Drops the listener together with its object set; an unknown listener is ignored without a
// report. A notification running on another thread may already have copied the pointer, so the
// listener must live until that call has ended.
void Physics::unregisterDeletionListener(PxDeletionListener& listener) {
    std::lock_guard<std::mutex> lock(mMutex);
    mListeners.erase(std::remove_if(mListeners.begin(), mListeners.end(),
                                    [&](const Listener& l) { return l.listener == &listener; }),
                     mListeners.end());
}

void Physics::registerDeletionListenerObjects(PxDeletionListener& listener, const PxBase* const* observables,
                                              PxU32 count) {
    std::lock_guard<std::mutex> lock(mMutex);
    Listener* l = findListener(listener);
    // An unrestricted listener hears of every object, so a set would have no effect on it and the
    // call is refused.
    if (l == nullptr || !l->restricted) {
        PX_REPORT(eINVALID_OPERATION,
                  "registerDeletionListenerObjects: the listener is not registered for a restricted object set");
        return;
    }
    // Only the addresses are kept; the objects are not touched and gain no reference.
    // notifyDeletion removes an address once its object's memory goes.
    for (PxU32 i = 0; i < count; ++i) l->objects.insert(observables[i]);
}

void Physics::unregisterDeletionListenerObjects(PxDeletionListener& listener, const PxBase* const* observables,
                                                PxU32 count) {
    std::lock_guard<std::mutex> lock(mMutex);
    Listener* l = findListener(listener);
    if (l == nullptr || !l->restricted) {
        PX_REPORT(eINVALID_OPERATION,
                  "unregisterDeletionListenerObjects: the listener is not registered for a restricted object set");
        return;
    }
    // Removing an object that was not registered is harmless, and one removal undoes repeated
    // registrations of the same object.
    for (PxU32 i = 0; i < count; ++i) l->objects.erase(observables[i]);
}

void Physics::notifyDeletion(const PxBase& object, void* userData, PxDeletionEventFlag::Enum event) {
    // Listeners run outside the lock, so that they may call back into the SDK.
    PxDeletionListener* targets[64];
    // Up to 64 matching listeners fit on the stack, so the usual deletion allocates nothing. The
    // 65th and later ones go here, and calling the array first keeps the order of registration.
    std::vector<PxDeletionListener*> more;
    PxU32 count = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (Listener& l : mListeners) {
            // A listener must have asked for this event and, if restricted, for this object; one
            // that asked only for user releases is passed over when the memory goes.
            if (!l.events.isSet(event)) continue;
            if (l.restricted && l.objects.count(&object) == 0) continue;
            if (count < 64)
                targets[count++] = l.listener;
            else
                more.push_back(l.listener);
        }
        // Once the memory is freed, a new object may get the same address, and a stale entry would
        // then report it to listeners that never asked for it. All sets are purged, whatever
        // events their listeners chose. This must follow the loop above, or restricted listeners
        // would miss this very event.
        if (event == PxDeletionEventFlag::eMEMORY_RELEASE)
            for (Listener& l : mListeners) l.objects.erase(&object);
    }
    for (PxU32 i = 0; i < count; ++i) targets[i]->onRelease(&object, userData, event);
    for (PxDeletionListener* l : more) l->onRelease(&object, userData, event);
}

}  // namespace sdk

// Returns null with a report on a wrong version, a foreign foundation or an existing physics
// object. Modules are not registered here; the PxRegister functions do that afterwards.
PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale,
                               bool trackOutstandingAllocations, PxPvd* pvd) {
    if (version != PX_PHYSICS_VERSION) {
        PX_REPORT(eINVALID_PARAMETER, "wrong version: the physics object was asked for version 0x%08x, this SDK is 0x%08x",
                  version, PX_PHYSICS_VERSION);
        return nullptr;
    }
    if (&foundation != PxGetFoundation()) {
        PX_REPORT(eINVALID_PARAMETER, "PxCreateBasePhysics: the foundation is not the live one");
        return nullptr;
    }
    // An early way out for the plain case, which spares building an object in vain. It does not
    // settle a race between two threads; the exchange below does.
    if (sdk::gPhysics.load(std::memory_order_acquire) != nullptr) {
        PX_REPORT(eINVALID_OPERATION, "a physics object exists already; only one can live at a time");
        return nullptr;
    }
    // Comes before the physics object exists, so that Bullet objects made through it find the
    // allocator in place.
    sdk::installBulletAllocator();
    sdk::Physics* physics = sdk::create<sdk::Physics>("PxPhysics", foundation, scale, trackOutstandingAllocations, pvd);
    if (physics == nullptr) return nullptr;
    sdk::Physics* expected = nullptr;
    // If two threads both passed the check above, only one exchange finds null and wins. The loser
    // ends its own object with destroy, not release(), because release() would set the global
    // pointer to null and so hide the winner's object.
    if (!sdk::gPhysics.compare_exchange_strong(expected, physics, std::memory_order_acq_rel)) {
        sdk::destroy(physics);
        PX_REPORT(eINVALID_OPERATION, "a physics object exists already; only one can live at a time");
        return nullptr;
    }
    return physics;
}

// The downcast relies on the PxPhysics being the one made by PxCreateBasePhysics, whose concrete
// type is sdk::Physics. Call this before createArticulation, which otherwise reports an error and
// returns null.
void PxRegisterArticulations(PxPhysics& physics) {
    static_cast<sdk::Physics&>(physics).registerModule(sdk::kArticulations, "articulations");
}
// Needed before height fields are created from a stream or through buildObjectFromData, as both
// look for this module.
void PxRegisterHeightFields(PxPhysics& physics) {
    static_cast<sdk::Physics&>(physics).registerModule(sdk::kHeightFields, "height fields");
}
void PxRegisterCloth(PxPhysics& physics) { static_cast<sdk::Physics&>(physics).registerModule(sdk::kCloth, "cloth"); }
void PxRegisterParticles(PxPhysics& physics) {
    static_cast<sdk::Physics&>(physics).registerModule(sdk::kParticles, "particles");
}

// Null before the first successful creation and again after release().
PxPhysics* PxGetPhysics() { return sdk::physics(); }

}  // namespace physx
