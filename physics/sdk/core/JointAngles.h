// The angles of a joint's relative rotation. The rotation q of frame 1 in
// frame 0 is split as q = swing * twist: the twist about x first, then a
// swing about an axis in the y-z plane. The twist angle is 2 atan2(twist.x,
// twist.w); the swing's y and z angles are 2 atan2(swing.y, swing.w) and
// 2 atan2(swing.z, swing.w), so that a pure rotation about x, y or z reads its
// own angle exactly. Angles lie in (-pi, pi]: q is taken with w >= 0.
#pragma once

#include "../PxCore.h"

namespace physx::core {

struct JointAngles {
    PxQuat twist;
    PxQuat swing;
    float twistAngle;
    float swingY;
    float swingZ;
};

JointAngles jointAngles(const PxQuat& relative);

}  // namespace physx::core
