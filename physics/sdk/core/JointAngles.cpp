#include "JointAngles.h"

#include <cmath>

namespace physx::core {

JointAngles jointAngles(const PxQuat& relative) {
    PxQuat q = relative;
    if (q.w < 0) q = PxQuat{-q.x, -q.y, -q.z, -q.w};
    JointAngles a;
    // The twist: q's part about x, normalised; the identity when q turns x
    // through pi (the twist is then undefined and taken as none).
    const float t = std::sqrt(q.x * q.x + q.w * q.w);
    a.twist = t > 1e-9f ? PxQuat{q.x / t, 0, 0, q.w / t} : PxQuat{0, 0, 0, 1};
    // swing = q * conjugate(twist).
    const PxQuat c{-a.twist.x, 0, 0, a.twist.w};
    a.swing = PxQuat{q.w * c.x + q.x * c.w + q.y * c.z - q.z * c.y, q.w * c.y - q.x * c.z + q.y * c.w + q.z * c.x,
                     q.w * c.z + q.x * c.y - q.y * c.x + q.z * c.w, q.w * c.w - q.x * c.x - q.y * c.y - q.z * c.z};
    a.swing.x = 0;  // zero by construction; rounding only
    a.twistAngle = 2.0f * std::atan2(a.twist.x, a.twist.w);
    a.swingY = 2.0f * std::atan2(a.swing.y, a.swing.w);
    a.swingZ = 2.0f * std::atan2(a.swing.z, a.swing.w);
    return a;
}

}  // namespace physx::core
