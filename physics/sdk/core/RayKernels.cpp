/*
 * Intersects one ray with a sphere, box, capsule, plane or convex hull, analytically and in the
 * shape's own frame. Every routine first asks whether the origin is in the solid, surface
 * included, and then answers through insideHit; the hull learns this only while walking its faces.
 * Otherwise it looks for the first entry at t between 0 and maxDist. The routines share no state,
 * and hit is written only when they return true.
 */
#include "RayKernels.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace physx::core {
namespace {

// A start inside has no surface point to take a normal from, so the reversed direction stands in,
// scaled to unit length. A zero direction gives a zero normal rather than a division by zero.
LocalRayHit insideHit(const btVector3& d) {
    btVector3 n = -d;
    float l = n.length();
    return {0.0f, l > 0 ? n / l : btVector3(0, 0, 0), 0xFFFFFFFFu, true};
}

// The first entry of the ray into a sphere at the origin, the origin outside.
bool sphereEntry(const btVector3& o, const btVector3& d, float r, float& t) {
    // Solves |o + t d|² = r² with the half-b form of the quadratic. For o = (3,0,0), d = (-1,0,0),
    // r = 1: a = 1, b = -3, c = 8, disc = 1, so t = 2.
    float a = d.dot(d);
    float b = o.dot(d);
    float c = o.dot(o) - r * r;
    float disc = b * b - a * c;
    // With the origin outside, b > 0 means the ray is moving away from the centre, so both roots
    // lie behind it.
    if (disc < 0.0f || b > 0.0f) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t >= 0.0f;
}

}  // namespace

bool raySphere(const btVector3& o, const btVector3& d, float r, float maxDist, LocalRayHit& hit) {
    if (o.length2() <= r * r) {
        hit = insideHit(d);
        return true;
    }
    float t;
    if (!sphereEntry(o, d, r, t) || t > maxDist) return false;
    hit = {t, (o + d * t) / r, 0xFFFFFFFFu, false};
    hit.normal.normalize();
    return true;
}

bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, float maxDist, LocalRayHit& hit) {
    if (std::fabs(o.x()) <= h.x() && std::fabs(o.y()) <= h.y() && std::fabs(o.z()) <= h.z()) {
        hit = insideHit(d);
        return true;
    }
    float tNear = -FLT_MAX, tFar = FLT_MAX;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, and otherwise they set no bound. Dividing here could give 0 × infinity.
        if (d[i] == 0.0f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // The box is entered at the latest of the slab entries, and that slab's axis gives the
        // normal. On a tie, as at an edge, the lower axis is kept.
        if (t0 > tNear) {
            tNear = t0;
            axis = i;
        }
        if (t1 < tFar) tFar = t1;
        if (tNear > tFar) return false;
    }
    if (axis < 0 || tNear < 0.0f || tNear > maxDist) return false;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    hit = {tNear, n, 0xFFFFFFFFu, false};
    return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, float r, float h, float maxDist, LocalRayHit& hit) {
    // The closest point of the core segment decides the inside test. Passing it also puts the
    // origin outside both end spheres, as sphereEntry requires.
    float cx = std::fmax(-h, std::fmin(h, o.x()));
    if ((o - btVector3(cx, 0, 0)).length2() <= r * r) {
        hit = insideHit(d);
        return true;
    }
    // The capsule is the union of a cylinder and two spheres: the ray enters
    // it where it first enters one of them.
    float best = FLT_MAX;
    btVector3 normal;
    float a = d.y() * d.y() + d.z() * d.z();
    if (a > 0.0f) {
        float b = o.y() * d.y() + o.z() * d.z();
        float c = o.y() * o.y() + o.z() * o.z() - r * r;
        float disc = b * b - a * c;
        if (disc >= 0.0f) {
            float t = (-b - std::sqrt(disc)) / a;
            float x = o.x() + t * d.x();
            // An entry beyond the straight part is left to the end spheres. So is a negative root,
            // which arises when the origin lies within the endless cylinder but past an end.
            if (t >= 0.0f && std::fabs(x) <= h) {
                best = t;
                normal = btVector3(0, o.y() + t * d.y(), o.z() + t * d.z());
            }
        }
    }
    for (float end : {-h, h}) {
        btVector3 rel = o - btVector3(end, 0, 0);
        float t;
        if (sphereEntry(rel, d, r, t) && t < best) {
            best = t;
            normal = rel + d * t;
        }
    }
    if (best > maxDist) return false;
    hit = {best, normal.normalized(), 0xFFFFFFFFu, false};
    return true;
}

bool rayPlane(const btVector3& o, const btVector3& d, float maxDist, LocalRayHit& hit) {
    if (o.x() <= 0.0f) {
        hit = insideHit(d);
        return true;
    }
    // The origin is in front of the plane here, so only a falling x can reach it: x = 2 with d.x =
    // -0.5 gives t = 4.
    if (d.x() >= 0.0f) return false;
    float t = -o.x() / d.x();
    if (t > maxDist) return false;
    hit = {t, btVector3(1, 0, 0), 0xFFFFFFFFu, false};
    return true;
}

bool rayHull(const btVector3& o, const btVector3& d, const PxConvexMesh& mesh, float maxDist, LocalRayHit& hit) {
    float tEnter = -FLT_MAX, tExit = FLT_MAX;
    PxU32 face = 0xFFFFFFFFu;
    bool inside = true;
    PxHullPolygon polygon;
    for (PxU32 i = 0, n = mesh.getNbPolygons(); i < n && mesh.getPolygonData(i, polygon); ++i) {
        btVector3 normal(polygon.mPlane[0], polygon.mPlane[1], polygon.mPlane[2]);
        float side = normal.dot(o) + polygon.mPlane[3];
        float denom = normal.dot(d);
        if (side > 0.0f) inside = false;
        if (denom == 0.0f) {
            if (side > 0.0f) return false;
            continue;
        }
        float t = -side / denom;
        // Facing planes raise tEnter and the others lower tExit; the ray is in the hull between
        // them. Each bound only tightens, so once they cross the miss is final.
        if (denom < 0.0f) {
            if (t > tEnter) {
                tEnter = t;
                face = i;
            }
        } else if (t < tExit) {
            tExit = t;
        }
        if (tEnter > tExit) return false;
    }
    if (inside) {
        hit = insideHit(d);
        return true;
    }
    if (face == 0xFFFFFFFFu || tEnter < 0.0f || tEnter > maxDist) return false;
    // The loop leaves polygon at the last face it read, so the entry face is fetched again for its
    // normal.
    mesh.getPolygonData(face, polygon);
    hit = {tEnter, btVector3(polygon.mPlane[0], polygon.mPlane[1], polygon.mPlane[2]), face, false};
    return true;
}

}  // namespace physx::core
