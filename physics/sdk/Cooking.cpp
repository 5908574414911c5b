// Cooking: descriptions checked and built into cooked data, written to a
// stream or handed to the physics object's insertion callback.
#include "internal/Meshes.h"
#include "internal/Physics.h"

namespace physx::sdk {
namespace {

// Each mesh kind goes through one build step that fills a local data struct. Validation stops
// there, cooking serialises the struct, and creation passes it to the insertion callback.
class Cooking final : public PxCooking {
public:
    explicit Cooking(const PxCookingParams& params) : mParams(params) {}
    void release() override { destroy(this); }
    // Takes effect from the next convex build, the only build step here that is given the
    // parameters.
    void setParams(const PxCookingParams& params) override { mParams = params; }
    const PxCookingParams& getParams() const override { return mParams; }
    bool platformMismatch() const override { return false; }

    // Runs the complete build and drops the result, so it accepts exactly the descriptions that
    // pass the build step in cookTriangleMesh, at the same cost.
    bool validateTriangleMesh(const PxTriangleMeshDesc& desc) const override {
        TriangleData data;
        return buildTriangles(desc, data, "PxCooking::validateTriangleMesh");
    }
    bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const override {
        TriangleData data;
        // The && keeps the stream from being touched when the build fails, and keeps written()
        // from reporting a stream error for a bad description.
        return buildTriangles(desc, data, "PxCooking::cookTriangleMesh") && written(writeTriangles(data, stream));
    }
    PxTriangleMesh* createTriangleMesh(const PxTriangleMeshDesc& desc, PxPhysicsInsertionCallback& insertion) const override {
        TriangleData data;
        if (!buildTriangles(desc, data, "PxCooking::createTriangleMesh")) return nullptr;
        // The callback receives an untyped pointer, and the concrete type tells it which struct
        // lies behind it. The two must therefore match. The struct is a local, so the pointer is
        // valid only for the duration of the call.
        return static_cast<PxTriangleMesh*>(insertion.buildObjectFromData(PxConcreteType::eTRIANGLE_MESH, &data));
    }
    bool validateConvexMesh(const PxConvexMeshDesc& desc) const override {
        ConvexData data;
        return buildConvex(desc, mParams, data, "PxCooking::validateConvexMesh");
    }
    bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream) const override {
        ConvexData data;
        return buildConvex(desc, mParams, data, "PxCooking::cookConvexMesh") && written(writeConvex(data, stream));
    }
    PxConvexMesh* createConvexMesh(const PxConvexMeshDesc& desc, PxPhysicsInsertionCallback& insertion) const override {
        ConvexData data;
        if (!buildConvex(desc, mParams, data, "PxCooking::createConvexMesh")) return nullptr;
        // The cast back from the untyped result relies on the callback returning an object of the
        // requested type. A null result stays null through the cast.
        return static_cast<PxConvexMesh*>(insertion.buildObjectFromData(PxConcreteType::eCONVEX_MESH, &data));
    }
    bool cookHeightField(const PxHeightFieldDesc& desc, PxOutputStream& stream) const override {
        HeightFieldData data;
        // The parameters play no part here: a height field depends on its description alone.
        return buildHeightField(desc, data, "PxCooking::cookHeightField") && written(writeHeightField(data, stream));
    }
    PxHeightField* createHeightField(const PxHeightFieldDesc& desc, PxPhysicsInsertionCallback& insertion) const override {
        HeightFieldData data;
        if (!buildHeightField(desc, data, "PxCooking::createHeightField")) return nullptr;
        return static_cast<PxHeightField*>(insertion.buildObjectFromData(PxConcreteType::eHEIGHTFIELD, &data));
    }

private:
    // Passes its argument through, so it can end a return expression while adding the report for a
    // failed write.
    static bool written(bool ok) {
        if (!ok) PX_REPORT(eINVALID_OPERATION, "PxCooking: the output stream took fewer bytes than were written");
        return ok;
    }
    PxCookingParams mParams;
};

}  // namespace
}  // namespace physx::sdk

namespace physx {

PxCooking* PxCreateCooking(PxU32 version, PxFoundation&, const PxCookingParams& params) {
    // The whole version word must be equal, so a caller built against headers with any other value
    // gets null and a report.
    if (version != PX_PHYSICS_VERSION) {
        PX_REPORT(eINVALID_PARAMETER, "PxCreateCooking: version %08x is not this SDK's %08x", version, PX_PHYSICS_VERSION);
        return nullptr;
    }
    return sdk::create<sdk::Cooking>("PxCooking", params);
}

}  // namespace physx
