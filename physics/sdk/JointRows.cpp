// The one row builder of every joint kind: a locked translation along an
// axis of frame 0 is a linear row between the two frame origins; locked
// rotations are rows about frame 0's axes, from the full relative rotation
// when all three are locked, else from the twist about x and the swing of
// frame 1's x axis away from frame 0's.
#include "core/JointAngles.h"
#include "internal/Joints.h"

#include <algorithm>
#include <cmath>

namespace physx::sdk {
namespace {

constexpr float kMaxImpulse = 3.4028235e38f;

struct Frames {
    btTransform body[2];
    btTransform frame[2];
};

Frames framesOf(const JointData& d, const PxTransform& body0ToWorld, const PxTransform& body1ToWorld) {
    Frames f;
    f.body[0] = toBt(body0ToWorld);
    f.body[1] = toBt(body1ToWorld);
    for (int i = 0; i < 2; ++i) f.frame[i] = f.body[i] * toBt(d.c2b[i]);
    return f;
}

// Frame 1's rotation relative to frame 0, in the hemisphere of w ≥ 0.
btQuaternion relative(const Frames& f) {
    btQuaternion q = f.frame[0].getRotation().inverse() * f.frame[1].getRotation();
    return q.w() < 0 ? -q : q;
}

// The rotation vector (axis × angle) of a unit quaternion with w ≥ 0.
btVector3 rotationVector(const btQuaternion& q) {
    btVector3 v(q.x(), q.y(), q.z());
    float s = v.length();
    if (s < 1e-9f) return v * 2.0f;
    return v * (2.0f * std::atan2(s, q.w()) / s);
}

void linearRow(Px1DConstraint& row, const Frames& f, const btVector3& axis) {
    btVector3 p0 = f.frame[0].getOrigin(), p1 = f.frame[1].getOrigin();
    btVector3 r0 = p0 - f.body[0].getOrigin(), r1 = p1 - f.body[1].getOrigin();
    row = Px1DConstraint{};
    row.linear0 = fromBt(axis);
    row.angular0 = fromBt(r0.cross(axis));
    row.linear1 = fromBt(axis);
    row.angular1 = fromBt(r1.cross(axis));
    row.geometricError = (p0 - p1).dot(axis);
    row.minImpulse = -kMaxImpulse;
    row.maxImpulse = kMaxImpulse;
}

void angularRow(Px1DConstraint& row, const btVector3& axis, float error) {
    row = Px1DConstraint{};
    row.angular0 = fromBt(axis);
    row.angular1 = fromBt(axis);
    row.geometricError = error;
    row.minImpulse = -kMaxImpulse;
    row.maxImpulse = kMaxImpulse;
}

// A one-sided row: its velocity is the rate of the gap, which must stay 0 or
// more; none while the gap is wider than the contact distance.
bool limitRow(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, float gap, const PxJointLimitParameters& p) {
    if (n >= maxRows || gap >= p.contactDistance) return false;
    Px1DConstraint& row = rows[n++];
    row = Px1DConstraint{};
    row.geometricError = gap;
    row.minImpulse = 0.0f;
    row.maxImpulse = kMaxImpulse;
    if (p.stiffness > 0.0f) {
        // A soft limit pulls only once passed.
        if (gap > 0.0f) {
            --n;
            return false;
        }
        row.flags = Px1DConstraintFlag::eSPRING;
        row.mods.spring = {p.stiffness, p.damping};
    } else {
        row.flags = Px1DConstraintFlag::eLIMIT;
        row.mods.bounce = {p.restitution, p.bounceThreshold};
    }
    return true;
}

// Sets a row's Jacobians for a linear row along axis.
void linearAxis(Px1DConstraint& row, const Frames& f, const btVector3& axis) {
    const float gap = row.geometricError;
    const PxU32 flags = row.flags;
    const Px1DConstraintMods mods = row.mods;
    const float lo = row.minImpulse;
    linearRow(row, f, axis);
    row.geometricError = gap;
    row.flags = flags;
    row.mods = mods;
    row.minImpulse = lo;
}

void angularAxis(Px1DConstraint& row, const btVector3& axis) {
    row.angular0 = row.angular1 = fromBt(axis);
    row.linear0 = row.linear1 = PxVec3{0, 0, 0};
}

// A pair of limits on a coordinate whose rate is minus the rate of the row
// along +axis (a twist about frame 0's x, or a position along it).
void pairRows(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, const Frames& f, const btVector3& axis, float value,
              const PxJointLimitPair& limit, bool linear) {
    for (int side = 0; side < 2; ++side) {
        const float gap = side == 0 ? limit.upper - value : value - limit.lower;
        if (!limitRow(rows, n, maxRows, gap, limit)) continue;
        const btVector3 a = side == 0 ? axis : -axis;
        if (linear)
            linearAxis(rows[n - 1], f, a);
        else
            angularAxis(rows[n - 1], a);
    }
}

// The elliptical cone of the swing's y and z angles, as one row along the
// gradient of (y/Y)^2 + (z/Z)^2; an axis not limited (angle 0) is free.
void coneRow(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, const btMatrix3x3& axes, const core::JointAngles& a,
             const PxJointLimitCone& cone, bool limitY, bool limitZ) {
    const float y = limitY ? a.swingY / cone.yAngle : 0.0f, z = limitZ ? a.swingZ / cone.zAngle : 0.0f;
    const float gy = limitY ? y / cone.yAngle : 0.0f, gz = limitZ ? z / cone.zAngle : 0.0f;
    const float g = std::sqrt(gy * gy + gz * gz);
    if (g < 1e-9f) return;
    // First order distance to the ellipse along the gradient of f = r^2 - 1.
    const float gap = (1.0f - (y * y + z * z)) / (2.0f * g);
    if (!limitRow(rows, n, maxRows, gap, cone)) return;
    angularAxis(rows[n - 1], (axes.getColumn(1) * gy + axes.getColumn(2) * gz) / g);
}

// A drive row: a spring toward error 0 at the target velocity, its impulse
// capped at the force limit times the step.
void driveRow(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, const PxD6JointDrive& drive, float error,
              float velocityTarget) {
    if (n >= maxRows || (drive.stiffness <= 0.0f && drive.damping <= 0.0f)) return;
    Px1DConstraint& row = rows[n++];
    row = Px1DConstraint{};
    row.geometricError = error;
    row.velocityTarget = velocityTarget;
    row.minImpulse = -drive.forceLimit;
    row.maxImpulse = drive.forceLimit;
    row.flags = Px1DConstraintFlag::eSPRING | Px1DConstraintFlag::eFORCE_BOUNDS |
                (drive.flags & PxD6JointDriveFlag::eACCELERATION ? Px1DConstraintFlag::eACCELERATION_SPRING : 0u);
    row.mods.spring = {drive.stiffness, drive.damping};
}

void distanceRows(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, const JointData& d, const Frames& f) {
    const btVector3 delta = f.frame[1].getOrigin() - f.frame[0].getOrigin();
    const float distance = delta.length();
    if (distance < 1e-6f) return;
    const btVector3 dir = delta / distance;
    PxJointLimitParameters p;
    p.contactDistance = d.tolerance;
    p.stiffness = d.kindFlags & PxDistanceJointFlag::eSPRING_ENABLED ? d.stiffness : 0.0f;
    p.damping = d.damping;
    // The spring flag with no stiffness leaves a damper: a soft row still.
    const bool spring = d.kindFlags & PxDistanceJointFlag::eSPRING_ENABLED;
    if (spring && p.stiffness <= 0.0f) p.stiffness = 1e-30f;
    if (d.kindFlags & PxDistanceJointFlag::eMAX_DISTANCE_ENABLED &&
        limitRow(rows, n, maxRows, d.maxDistance - distance, p))
        linearAxis(rows[n - 1], f, dir);
    else if (d.kindFlags & PxDistanceJointFlag::eMIN_DISTANCE_ENABLED &&
             limitRow(rows, n, maxRows, distance - d.minDistance, p))
        linearAxis(rows[n - 1], f, -dir);
}

void revoluteDrive(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, const JointData& d, const btMatrix3x3& axes) {
    if (!(d.kindFlags & PxRevoluteJointFlag::eDRIVE_ENABLED) || n >= maxRows) return;
    // Actor 1 turns at the drive velocity relative to actor 0 geared by the ratio.
    Px1DConstraint& row = rows[n++];
    row = Px1DConstraint{};
    const btVector3 x = axes.getColumn(0);
    row.angular0 = fromBt(x * d.driveGearRatio);
    row.angular1 = fromBt(x);
    row.velocityTarget = -d.driveVelocity;
    row.minImpulse = -d.driveForceLimit;
    row.maxImpulse = d.driveForceLimit;
    row.flags = Px1DConstraintFlag::eFORCE_BOUNDS;
    // Free spin only drives forward: no impulse that would hold a faster turn back.
    if (d.kindFlags & PxRevoluteJointFlag::eDRIVE_FREESPIN) {
        if (d.driveVelocity >= 0.0f) row.maxImpulse = 0.0f;
        else row.minImpulse = 0.0f;
    }
}

void d6Rows(Px1DConstraint* rows, PxU32& n, PxU32 maxRows, const JointData& d, const Frames& f,
            const core::JointAngles& a, const btQuaternion& q) {
    const btMatrix3x3& axes = f.frame[0].getBasis();
    const btVector3 delta = f.frame[1].getOrigin() - f.frame[0].getOrigin();
    // The linear limit: radial over the limited linear axes.
    if (d.limited & kLockLinear) {
        btVector3 r(0, 0, 0);
        for (int i = 0; i < 3; ++i)
            if (d.limited & (1u << i)) r += axes.getColumn(i) * axes.getColumn(i).dot(delta);
        const float radius = r.length();
        if (radius > 1e-9f && limitRow(rows, n, maxRows, d.linearLimit.value - radius, d.linearLimit))
            linearAxis(rows[n - 1], f, r / radius);
    }
    if (d.limited & kLockTwist) pairRows(rows, n, maxRows, f, axes.getColumn(0), a.twistAngle, d.twistLimit, false);
    if (d.limited & (kLockSwing1 | kLockSwing2))
        coneRow(rows, n, maxRows, axes, a, d.cone, d.limited & kLockSwing1, d.limited & kLockSwing2);

    // Drives, toward the drive pose in frame 0 at the drive velocities.
    const btTransform target = toBt(d.drivePose);
    for (int i = 0; i < 3; ++i) {
        if (d.locked & (1u << i)) continue;
        const btVector3 axis = axes.getColumn(i);
        const PxU32 first = n;
        driveRow(rows, n, maxRows, d.drive[i], target.getOrigin()[i] - axis.dot(delta), -(&d.driveLinear.x)[i]);
        if (n > first) {
            Px1DConstraint saved = rows[first];
            linearRow(rows[first], f, axis);
            rows[first].geometricError = saved.geometricError;
            rows[first].velocityTarget = saved.velocityTarget;
            rows[first].minImpulse = saved.minImpulse;
            rows[first].maxImpulse = saved.maxImpulse;
            rows[first].flags = saved.flags;
            rows[first].mods = saved.mods;
        }
    }
    const core::JointAngles goal = core::jointAngles(fromBt(target.getRotation()));
    const PxD6JointDrive& slerp = d.drive[PxD6Drive::eSLERP];
    if ((d.locked & kLockAngular) == 0 && (slerp.stiffness > 0.0f || slerp.damping > 0.0f)) {
        // The rotation left to the target, in frame 0's axes.
        btQuaternion e = q * target.getRotation().inverse();
        if (e.w() < 0) e = -e;
        const btVector3 v = rotationVector(e);
        for (int i = 0; i < 3; ++i) {
            const PxU32 first = n;
            driveRow(rows, n, maxRows, slerp, -v[i], -(&d.driveAngular.x)[i]);
            if (n > first) angularAxis(rows[first], axes.getColumn(i));
        }
        return;
    }
    if (!(d.locked & kLockTwist)) {
        const PxU32 first = n;
        driveRow(rows, n, maxRows, d.drive[PxD6Drive::eTWIST], goal.twistAngle - a.twistAngle, -d.driveAngular.x);
        if (n > first) angularAxis(rows[first], axes.getColumn(0));
    }
    const float swingError[2] = {goal.swingY - a.swingY, goal.swingZ - a.swingZ};
    for (int i = 0; i < 2; ++i) {
        if (d.locked & (kLockSwing1 << i)) continue;
        const PxU32 first = n;
        driveRow(rows, n, maxRows, d.drive[PxD6Drive::eSWING], swingError[i], -(&d.driveAngular.y)[i]);
        if (n > first) angularAxis(rows[first], axes.getColumn(1 + i));
    }
}

}  // namespace

PxU32 jointSolverPrep(Px1DConstraint* rows, PxVec3& body0WorldOffset, PxU32 maxRows,
                      PxConstraintInvMassScale& invMassScale, const void* constantBlock,
                      const PxTransform& body0ToWorld, const PxTransform& body1ToWorld) {
    const JointData& d = *static_cast<const JointData*>(constantBlock);
    invMassScale = d.invMassScale;
    Frames f = framesOf(d, body0ToWorld, body1ToWorld);
    const btMatrix3x3& axes = f.frame[0].getBasis();
    body0WorldOffset = fromBt(f.frame[0].getOrigin() - f.body[0].getOrigin());
    PxU32 n = 0;
    for (int i = 0; i < 3 && n < maxRows; ++i)
        if (d.locked & (1u << i)) linearRow(rows[n++], f, axes.getColumn(i));

    PxU32 angular = d.locked & kLockAngular;
    // Each row's error is minus the rotation of frame 1 from frame 0 about
    // its axis, so that driving it to 0 turns frame 1 back.
    if (angular == kLockAngular) {
        btVector3 e = rotationVector(relative(f));
        for (int i = 0; i < 3 && n < maxRows; ++i) angularRow(rows[n++], axes.getColumn(i), -e[i]);
    } else if (angular) {
        if (angular & kLockTwist && n < maxRows) {
            btQuaternion q = relative(f);
            angularRow(rows[n++], axes.getColumn(0), -2.0f * std::atan2(q.x(), q.w()));
        }
        btVector3 swing = axes.getColumn(0).cross(f.frame[1].getBasis().getColumn(0));
        if (angular & kLockSwing1 && n < maxRows)
            angularRow(rows[n++], axes.getColumn(1), -swing.dot(axes.getColumn(1)));
        if (angular & kLockSwing2 && n < maxRows)
            angularRow(rows[n++], axes.getColumn(2), -swing.dot(axes.getColumn(2)));
    }

    // The kind's limits and drives.
    const btQuaternion q = relative(f);
    switch (d.kind) {
    case PxJointConcreteType::eDISTANCE:
        distanceRows(rows, n, maxRows, d, f);
        break;
    case PxJointConcreteType::ePRISMATIC:
        if (d.limited & kLockX)
            pairRows(rows, n, maxRows, f, axes.getColumn(0),
                     axes.getColumn(0).dot(f.frame[1].getOrigin() - f.frame[0].getOrigin()), d.linearPair, true);
        break;
    case PxJointConcreteType::eREVOLUTE:
        if (d.limited & kLockTwist)
            pairRows(rows, n, maxRows, f, axes.getColumn(0), core::jointAngles(fromBt(q)).twistAngle, d.twistLimit,
                     false);
        revoluteDrive(rows, n, maxRows, d, axes);
        break;
    case PxJointConcreteType::eSPHERICAL:
        if (d.limited & (kLockSwing1 | kLockSwing2))
            coneRow(rows, n, maxRows, axes, core::jointAngles(fromBt(q)), d.cone, true, true);
        break;
    case PxJointConcreteType::eD6:
        d6Rows(rows, n, maxRows, d, f, core::jointAngles(fromBt(q)), q);
        break;
    default:
        break;
    }
    return n;
}

void jointProject(const void* constantBlock, PxTransform& body0ToWorld, PxTransform& body1ToWorld, bool projectToBody0) {
    const JointData& d = *static_cast<const JointData*>(constantBlock);
    Frames f = framesOf(d, body0ToWorld, body1ToWorld);
    // The moving frame takes the other's origin along the locked axes and its
    // locked rotations; its body follows.
    int moving = projectToBody0 ? 0 : 1;
    int fixed = 1 - moving;
    btTransform target = f.frame[moving];
    const btMatrix3x3& axes = f.frame[0].getBasis();
    btVector3 offset = f.frame[fixed].getOrigin() - target.getOrigin();
    // Within both tolerances the joint is left as the solver put it.
    btVector3 linearError(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        if (d.locked & (1u << i)) linearError += axes.getColumn(i) * offset.dot(axes.getColumn(i));
    float angularError = 0.0f;
    if ((d.locked & kLockAngular) == kLockAngular) {
        angularError = rotationVector(relative(f)).length();
    } else if ((d.locked & (kLockSwing1 | kLockSwing2)) == (kLockSwing1 | kLockSwing2)) {
        const float c = f.frame[0].getBasis().getColumn(0).dot(f.frame[1].getBasis().getColumn(0));
        angularError = std::acos(std::clamp(c, -1.0f, 1.0f));
    }
    if (linearError.length() <= d.projectionLinear && angularError <= d.projectionAngular) return;
    for (int i = 0; i < 3; ++i)
        if (d.locked & (1u << i)) {
            btVector3 a = axes.getColumn(i);
            target.setOrigin(target.getOrigin() + a * offset.dot(a));
        }
    PxU32 angular = d.locked & kLockAngular;
    if (angular == kLockAngular) {
        target.setRotation(f.frame[fixed].getRotation());
    } else if ((angular & (kLockSwing1 | kLockSwing2)) == (kLockSwing1 | kLockSwing2)) {
        // The shortest turn that lines the moving frame's x up with the other's.
        btVector3 from = target.getBasis().getColumn(0), to = f.frame[fixed].getBasis().getColumn(0);
        target.setRotation(shortestArcQuat(from, to) * target.getRotation());
    }
    btTransform body = target * toBt(d.c2b[moving]).inverse();
    (projectToBody0 ? body0ToWorld : body1ToWorld) = fromBt(body);
}

void jointVisualize(PxConstraintVisualizer& visualizer, const void* constantBlock, const PxTransform& body0ToWorld,
                    const PxTransform& body1ToWorld, PxU32) {
    Frames f = framesOf(*static_cast<const JointData*>(constantBlock), body0ToWorld, body1ToWorld);
    visualizer.visualizeJointFrames(fromBt(f.frame[0]), fromBt(f.frame[1]));
}

const PxConstraintShaderTable kJointShaders{&jointSolverPrep, &jointProject, &jointVisualize, 0};

}  // namespace physx::sdk
