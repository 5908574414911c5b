// The one row builder of every joint kind: a locked translation along an
// axis of frame 0 is a linear row between the two frame origins; locked
// rotations are rows about frame 0's axes, from the full relative rotation
// when all three are locked, else from the twist about x and the swing of
// frame 1's x axis away from frame 0's.
#include "internal/Joints.h"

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
    if (angular == 0) return n;
    // Each row's error is minus the rotation of frame 1 from frame 0 about
    // its axis, so that driving it to 0 turns frame 1 back.
    if (angular == kLockAngular) {
        btVector3 e = rotationVector(relative(f));
        for (int i = 0; i < 3 && n < maxRows; ++i) angularRow(rows[n++], axes.getColumn(i), -e[i]);
        return n;
    }
    if (angular & kLockTwist && n < maxRows) {
        btQuaternion q = relative(f);
        angularRow(rows[n++], axes.getColumn(0), -2.0f * std::atan2(q.x(), q.w()));
    }
    btVector3 swing = axes.getColumn(0).cross(f.frame[1].getBasis().getColumn(0));
    if (angular & kLockSwing1 && n < maxRows) angularRow(rows[n++], axes.getColumn(1), -swing.dot(axes.getColumn(1)));
    if (angular & kLockSwing2 && n < maxRows) angularRow(rows[n++], axes.getColumn(2), -swing.dot(axes.getColumn(2)));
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
