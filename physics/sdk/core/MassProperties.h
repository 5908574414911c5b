// Exact mass properties of the geometries, in double precision until the
// result is stored: volumes, centres and inertia tensors of spheres, boxes,
// capsules and scaled convex hulls, moved by poses, summed with the parallel
// axis rule, and turned to principal axes.
#pragma once

#include "../PxGeometry.h"

namespace physx::core {

struct MassProperties {
    double mass = 0;
    double centre[3] = {0, 0, 0};
    double inertia[3][3] = {};  // about the centre
};

// Density 1 in the geometry's frame. False for a geometry without volume (a
// plane, a triangle mesh, a height field) or without its mesh.
bool unitMass(const PxGeometry& geometry, MassProperties& out);

// The properties times a density (mass and inertia scale alike).
MassProperties scaled(const MassProperties& m, double factor);

// The properties of the same body placed at a pose (a unit quaternion).
MassProperties transformed(const MassProperties& m, const PxTransform& pose);

// Two bodies as one: masses add, centres average by mass, inertias move to
// the common centre.
MassProperties combined(const MassProperties& a, const MassProperties& b);

// The inertia about another point (the parallel axis rule).
void inertiaAbout(const MassProperties& m, const double point[3], double out[3][3]);

// The principal moments and the rotation from the principal frame to the
// tensor's frame (Jacobi, by btMatrix3x3::diagonalize).
void principalAxes(const double inertia[3][3], PxVec3& moments, PxQuat& rotation);

}  // namespace physx::core
