// The extension library's rigid-body helpers: mass properties from the
// shapes, and forces at a point.
#include "PxRigidBodyExt.h"

#include "PxShape.h"
#include "core/CollisionCore.h"
#include "core/MassProperties.h"
#include "internal/Sdk.h"

#include <vector>

namespace physx {
namespace {

// A simulation shape counts whatever the caller asked. A query or trigger shape counts when the
// caller asked for non-simulation shapes, and a shape with none of the three flags is left out in
// both cases.
bool counts(const PxShape& s, bool includeNonSimShapes) {
    PxShapeFlags f = s.getFlags();
    if (f.isSet(PxShapeFlag::eSIMULATION_SHAPE)) return true;
    return includeNonSimShapes && (f.isSet(PxShapeFlag::eSCENE_QUERY_SHAPE) || f.isSet(PxShapeFlag::eTRIGGER_SHAPE));
}

// Densities multiply each shape's mass at density 1. Masses are first turned into densities, or
// used to scale the finished total.
enum class Values { kDensities, kMasses };

// One value for all shapes (count 0) or one per counted shape.
bool updateMass(PxRigidBody& body, const float* values, PxU32 count, bool perShape, Values kind, const PxVec3* centre,
                bool includeNonSimShapes, const char* caller) {
    // The vector is sized from the shape count, then cut to what getShapes really wrote, so that
    // the loop below meets no unfilled pointer.
    std::vector<PxShape*> all(body.getNbShapes());
    all.resize(body.getShapes(all.data(), static_cast<PxU32>(all.size()), 0));
    std::vector<PxShape*> shapes;
    for (PxShape* s : all)
        if (counts(*s, includeNonSimShapes)) shapes.push_back(s);

    // With one value per shape and no counted shape, needed is 0: a non-null array of length 0
    // passes this test, and the call is refused further down because the total mass is 0.
    PxU32 needed = perShape ? static_cast<PxU32>(shapes.size()) : 1u;
    if (values == nullptr || count != needed) {
        PX_REPORT(eINVALID_PARAMETER, "%s: %u values given for %u counted shapes", caller, count,
                  static_cast<PxU32>(shapes.size()));
        return false;
    }
    // The test is written as not greater than zero so that a NaN, which fails each comparison, is
    // refused too.
    for (PxU32 i = 0; i < count; ++i)
        if (!(values[i] > 0.0f) || !sdk::finite(values[i])) {
            PX_REPORT(eINVALID_PARAMETER, "%s: value %u (%g) is not a positive finite number", caller, i,
                      double(values[i]));
            return false;
        }
    if (centre != nullptr && !sdk::finite(*centre)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the centre of mass is not finite", caller);
        return false;
    }

    core::MassProperties total;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        core::MassProperties unit;
        // A skipped shape still uses up its place in values, since i runs over all counted shapes;
        // the later values stay with their own shapes.
        if (!core::unitMass(shapes[i]->getGeometry().any(), unit)) continue;  // no volume: no mass
        // Shapes with masses 2 and 4 at density 1, given masses 6 and 4, get densities 3 and 1. A
        // single mass for the body leaves the density at 1 here and is applied after the loop.
        double density = 1;
        if (kind == Values::kDensities)
            density = values[perShape ? i : 0];
        else if (perShape)
            density = values[i] / unit.mass;
        PxTransform local = shapes[i]->getLocalPose();
        local.q = core::normalized(local.q);
        total = core::combined(total, core::transformed(core::scaled(unit, density), local));
    }
    // This must come before the division by total.mass below.
    if (!(total.mass > 0)) {
        PX_REPORT(eINVALID_OPERATION, "%s: the body has no counted shape with a volume", caller);
        return false;
    }
    // One mass is shared out by volume: shapes of 2 and 4 total 6 at density 1, so a mass of 12
    // scales everything by 2 and they weigh 4 and 8.
    if (kind == Values::kMasses && !perShape) total = core::scaled(total, values[0] / total.mass);

    double point[3] = {total.centre[0], total.centre[1], total.centre[2]};
    // A centre given by the caller replaces the computed one before the inertia is taken, so that
    // the tensor belongs to the point the body will really use.
    if (centre != nullptr) point[0] = centre->x, point[1] = centre->y, point[2] = centre->z;
    double inertia[3][3];
    core::inertiaAbout(total, point, inertia);
    PxVec3 moments;
    PxQuat axes;
    // The moments are stated along the axes this returns. Both must be applied together: axes
    // becomes the rotation of the centre-of-mass pose, moments the diagonal tensor.
    core::principalAxes(inertia, moments, axes);

    // All or nothing: a mass, centre or moment that leaves float (or a mass
    // or moment so small that it, or its inverse, does) is refused before
    // anything is applied.
    const float mass = static_cast<float>(total.mass);
    const PxVec3 at{float(point[0]), float(point[1]), float(point[2])};
    // The inverse is tested as well: 1e-39 is a positive float, but 1 divided by it exceeds the
    // float range and becomes infinite.
    auto positive = [](float v) { return sdk::finite(v) && v > 0.0f && sdk::finite(1.0f / v); };
    if (!positive(mass) || !sdk::finite(at) || !positive(moments.x) || !positive(moments.y) || !positive(moments.z)) {
        PX_REPORT(eINVALID_PARAMETER, "%s: the mass properties (mass %g) do not fit in float", caller, total.mass);
        return false;
    }
    body.setMass(mass);
    body.setCMassLocalPose({axes, at});
    body.setMassSpaceInertiaTensor(moments);
    return true;
}

PxVec3 sub(const PxVec3& a, const PxVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
PxVec3 cross(const PxVec3& a, const PxVec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Takes a point from the body's frame to the world: rotation first, then translation. Directions
// such as a force must be rotated without the translation, as the local-force methods below do.
PxVec3 toWorld(const PxTransform& pose, const PxVec3& v) {
    PxVec3 r = core::rotate(core::normalized(pose.q), v);
    return {r.x + pose.p.x, r.y + pose.p.y, r.z + pose.p.z};
}

// The force at the centre of mass and the torque of its arm, both in the world.
void forceAt(PxRigidBody& body, const PxVec3& force, const PxVec3& pos, PxForceMode::Enum mode, bool wakeup) {
    // One report for the call, not one for each half.
    if (body.getRigidBodyFlags().isSet(PxRigidBodyFlag::eKINEMATIC)) {
        PX_REPORT(eINVALID_OPERATION, "PxRigidBodyExt: a kinematic body takes no forces");
        return;
    }
    // The range test relies on the force modes being consecutive enumerators from eFORCE to
    // eACCELERATION.
    if (mode < PxForceMode::eFORCE || mode > PxForceMode::eACCELERATION) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBodyExt: %d is not a force mode", int(mode));
        return;
    }
    if (!sdk::finite(force) || !sdk::finite(pos)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBodyExt: the force or its point is not finite");
        return;
    }
    // The arm runs from the world centre of mass, not from the actor's origin. A force (0, 10, 0)
    // at a point 2 along x from the centre gives the torque (0, 0, 20); a force through the centre
    // gives none.
    PxTransform pose = body.getGlobalPose();
    PxVec3 centre = toWorld(pose, body.getCMassLocalPose().p);
    // The torque is checked before the force is added, so that a torque the
    // body would refuse leaves the force unapplied too.
    PxVec3 torque = cross(sub(pos, centre), force);
    if (!sdk::finite(torque)) {
        PX_REPORT(eINVALID_PARAMETER, "PxRigidBodyExt: the torque of the force about the centre of mass is not finite");
        return;
    }
    // Both halves take the same mode, so that an impulse comes with an angular impulse and an
    // acceleration with an angular acceleration.
    body.addForce(force, mode, wakeup);
    body.addTorque(torque, mode, wakeup);
}

}  // namespace

// The densities follow the order in which the body lists its shapes, with the uncounted ones
// passed over. Despite its name, massLocalPose is a point: null keeps the computed centre of mass.
bool PxRigidBodyExt::updateMassAndInertia(PxRigidBody& body, const float* densities, PxU32 densityCount,
                                          const PxVec3* massLocalPose, bool includeNonSimShapes) {
    return updateMass(body, densities, densityCount, true, Values::kDensities, massLocalPose, includeNonSimShapes,
                      "PxRigidBodyExt::updateMassAndInertia");
}

// The address of the parameter serves as an array of one value, used for each counted shape.
bool PxRigidBodyExt::updateMassAndInertia(PxRigidBody& body, float density, const PxVec3* massLocalPose,
                                          bool includeNonSimShapes) {
    return updateMass(body, &density, 1, false, Values::kDensities, massLocalPose, includeNonSimShapes,
                      "PxRigidBodyExt::updateMassAndInertia");
}

// Each mass fixes one shape's share, so the body's mass is the sum over the shapes that have a
// volume.
bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidBody& body, const float* masses, PxU32 massCount,
                                             const PxVec3* massLocalPose, bool includeNonSimShapes) {
    return updateMass(body, masses, massCount, true, Values::kMasses, massLocalPose, includeNonSimShapes,
                      "PxRigidBodyExt::setMassAndUpdateInertia");
}

// The mass is that of the whole body, not of each shape.
bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidBody& body, float mass, const PxVec3* massLocalPose,
                                             bool includeNonSimShapes) {
    return updateMass(body, &mass, 1, false, Values::kMasses, massLocalPose, includeNonSimShapes,
                      "PxRigidBodyExt::setMassAndUpdateInertia");
}

void PxRigidBodyExt::addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos, PxForceMode::Enum mode,
                                   bool wakeup) {
    forceAt(body, force, pos, mode, wakeup);
}

// The point is in the actor's frame, not in the centre-of-mass frame; the force is already in the
// world.
void PxRigidBodyExt::addForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                        PxForceMode::Enum mode, bool wakeup) {
    forceAt(body, force, toWorld(body.getGlobalPose(), pos), mode, wakeup);
}

void PxRigidBodyExt::addLocalForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                        PxForceMode::Enum mode, bool wakeup) {
    forceAt(body, core::rotate(core::normalized(body.getGlobalPose().q), force), pos, mode, wakeup);
}

void PxRigidBodyExt::addLocalForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                             PxForceMode::Enum mode, bool wakeup) {
    // One pose serves both conversions, so that force and point are turned by the same rotation.
    PxTransform pose = body.getGlobalPose();
    forceAt(body, core::rotate(core::normalized(pose.q), force), toWorld(pose, pos), mode, wakeup);
}

}  // namespace physx
