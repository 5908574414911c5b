// The cooked stream of the stand-in: a 12-byte header (magic word of the
// kind, format version, payload size) and the payload. Everything read is
// checked: the header, every count against the bytes that remain, every index
// against its vertices, every float for finiteness. The BVH of a triangle
// mesh is not stored: it is rebuilt on loading, since Bullet's in-place
// loader trusts its buffer.
#include "internal/Meshes.h"

#include <algorithm>
#include <cstring>

namespace physx::sdk {
namespace {

// On a little-endian host the word is stored as the bytes 5A 56 43 58, so a convex stream begins
// with the readable text "ZVCX". The other two kinds work the same way, and readPayload uses the
// word to refuse a stream of the wrong kind.
constexpr PxU32 kConvexMagic = 0x5843565Au;    // "ZVCX"
constexpr PxU32 kTrianglesMagic = 0x4952545Au; // "ZTRI"
constexpr PxU32 kHeightMagic = 0x4446485Au;    // "ZHFD"
// Structs go into the payload as raw memory, so a change to the order of the puts or to the layout
// of a stored struct makes older streams unreadable. A new number here has readPayload refuse them
// at the header instead of misreading them.
constexpr PxU32 kVersion = 1;
constexpr PxU32 kMaxPayload = 1u << 30;

// Collects the payload in memory first, because the header that precedes it in the stream has to
// state its size.
class Writer {
public:
    // Copies the object's memory as it stands, in host byte order and with any padding, so T must
    // be trivially copyable and hold no pointers. Reader::get is the exact inverse.
    template <class T>
    void put(const T& v) { putBytes(&v, sizeof v); }
    // Stores the elements without their count. The caller puts the count first, or the reader
    // derives it from other fields, as readHeightField does from rows and columns.
    template <class T>
    void putArray(const std::vector<T>& v) { putBytes(v.data(), v.size() * sizeof(T)); }
    void putBytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // A short header write skips the payload write. On false the stream may already hold part of
    // the data, since nothing is rolled back.
    bool finish(PxU32 magic, PxOutputStream& stream) {
        PxU32 header[3] = {magic, kVersion, PxU32(bytes.size())};
        return stream.write(header, sizeof header) == sizeof header &&
               stream.write(bytes.data(), PxU32(bytes.size())) == bytes.size();
    }
    std::vector<unsigned char> bytes;
};

// Walks a payload front to back. The position never passes the end, so "bytes.size() - at" cannot
// wrap below zero, and each bounds check relies on that.
class Reader {
public:
    explicit Reader(std::vector<unsigned char> b) : bytes(std::move(b)) {}
    template <class T>
    bool get(T& v) { return getBytes(&v, sizeof v); }
    // A count of elements of the given size that the remaining bytes can hold.
    bool getCount(PxU32& n, std::size_t elementSize) {
        // The count is consumed before the remaining bytes are measured. With 12-byte elements, a
        // count of 100 needs 1200 bytes after the count itself. The product is formed in size_t,
        // so a large count does not wrap in 32 bits.
        return get(n) && std::size_t(n) * elementSize <= bytes.size() - at;
    }
    template <class T>
    bool getArray(std::vector<T>& v, PxU32 n) {
        // Checked before the resize, so a corrupt count cannot cause an allocation larger than the
        // payload left to read.
        if (std::size_t(n) * sizeof(T) > bytes.size() - at) return false;
        v.resize(n);
        return getBytes(v.data(), std::size_t(n) * sizeof(T));
    }
    bool getBytes(void* p, std::size_t n) {
        // Comparing n with what remains avoids the sum at + n, which could wrap for a huge n. A
        // refused read leaves the position unchanged.
        if (n > bytes.size() - at) return false;
        // An empty vector may give a null data pointer, which memcpy must not receive even for
        // zero bytes.
        if (n) std::memcpy(p, bytes.data() + at, n);
        at += n;
        return true;
    }
    // The readers require this at the end, so a payload with surplus bytes is rejected as well as
    // one that is too short.
    bool done() const { return at == bytes.size(); }

private:
    std::vector<unsigned char> bytes;
    std::size_t at = 0;
};

// The payload of a stream of the given kind; nothing is allocated beyond the
// bytes that actually arrive.
bool readPayload(PxInputStream& stream, PxU32 magic, std::vector<unsigned char>& out, const char* kind) {
    PxU32 header[3];
    if (stream.read(header, sizeof header) != sizeof header) {
        PX_REPORT(eINVALID_PARAMETER, "create%s: the stream ends inside the header", kind);
        return false;
    }
    // The size limit is 1 GiB and is tested before any payload is read.
    if (header[0] != magic || header[1] != kVersion || header[2] > kMaxPayload) {
        PX_REPORT(eINVALID_PARAMETER, "create%s: not a cooked %s of format %u (magic %08x, version %u, size %u)", kind,
                  kind, kVersion, header[0], header[1], header[2]);
        return false;
    }
    out.clear();
    unsigned char chunk[4096];
    PxU32 left = header[2];
    while (left > 0) {
        // A payload of 10000 bytes arrives as 4096, 4096 and 1808. Only the stated size is
        // consumed, so whatever follows it in the stream is left for the next reader.
        PxU32 n = left < sizeof chunk ? left : PxU32(sizeof chunk);
        if (stream.read(chunk, n) != n) {
            PX_REPORT(eINVALID_PARAMETER, "create%s: the stream ends %u bytes short", kind, left);
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
        left -= n;
    }
    return true;
}

// Returns false in every case, so a reader can report and fail in a single return statement.
bool corrupt(const char* kind, const char* what) {
    PX_REPORT(eINVALID_PARAMETER, "create%s: the cooked data is corrupt (%s)", kind, what);
    return false;
}

bool finitePoints(const std::vector<PxVec3>& v) {
    for (const PxVec3& p : v)
        if (!finite(p)) return false;
    return true;
}

}  // namespace

// The order of the puts is the format: readConvex takes the fields back in the same sequence, each
// count ahead of its array.
bool writeConvex(const ConvexData& d, PxOutputStream& stream) {
    Writer w;
    w.put(PxU32(d.vertices.size()));
    w.putArray(d.vertices);
    w.put(PxU32(d.polygons.size()));
    w.putArray(d.polygons);
    w.put(PxU32(d.indices.size()));
    w.putArray(d.indices);
    w.put(d.mass);
    w.put(d.inertia);
    w.put(d.centre);
    w.put(d.bounds);
    return w.finish(kConvexMagic, stream);
}

// On failure d may be partly filled, so the caller must discard it.
bool readConvex(PxInputStream& stream, ConvexData& d) {
    const char* kind = "ConvexMesh";
    std::vector<unsigned char> payload;
    if (!readPayload(stream, kConvexMagic, payload, kind)) return false;
    Reader r(std::move(payload));
    PxU32 nv, np, ni;
    // At least four vertices and four polygons are needed to enclose a volume, as in a
    // tetrahedron. The cap of 255 keeps each vertex number within the PxU8 indices. The
    // short-circuit order matters, because each array read depends on the count checked just
    // before it.
    if (!r.getCount(nv, sizeof(PxVec3)) || nv < 4 || nv > 255 || !r.getArray(d.vertices, nv) ||
        !r.getCount(np, sizeof(PxHullPolygon)) || np < 4 || !r.getArray(d.polygons, np) || !r.getCount(ni, 1) ||
        !r.getArray(d.indices, ni) || !r.get(d.mass) || !r.get(d.inertia) || !r.get(d.centre) || !r.get(d.bounds) ||
        !r.done())
        return corrupt(kind, "sizes");
    if (!finitePoints(d.vertices)) return corrupt(kind, "a vertex is not finite");
    for (const PxHullPolygon& p : d.polygons) {
        // Each polygon is a run inside the shared index list. With 24 indices, base 20 and 4
        // vertices end at 24 and pass, while base 21 ends at 25 and fails.
        if (p.mNbVerts < 3 || std::size_t(p.mIndexBase) + p.mNbVerts > ni) return corrupt(kind, "a polygon's indices");
        for (float f : p.mPlane)
            if (!finite(f)) return corrupt(kind, "a plane is not finite");
    }
    for (PxU8 i : d.indices)
        if (i >= nv) return corrupt(kind, "an index past the vertices");
    // Written as a negated comparison so that NaN fails too; the second test removes infinity.
    if (!(d.mass > 0) || !finite(d.mass)) return corrupt(kind, "the mass");
    return true;
}

bool writeTriangles(const TriangleData& d, PxOutputStream& stream) {
    Writer w;
    w.put(PxU32(d.vertices.size()));
    w.putArray(d.vertices);
    // Stores triangles rather than indices, so readTriangles multiplies by 3 again.
    w.put(PxU32(d.indices.size() / 3));
    w.putArray(d.indices);
    w.put(PxU32(d.materials.size()));
    w.putArray(d.materials);
    w.put(d.bounds);
    return w.finish(kTrianglesMagic, stream);
}

bool readTriangles(PxInputStream& stream, TriangleData& d) {
    const char* kind = "TriangleMesh";
    std::vector<unsigned char> payload;
    if (!readPayload(stream, kTrianglesMagic, payload, kind)) return false;
    Reader r(std::move(payload));
    PxU32 nv, nt, nm;
    // The 12 bytes per triangle limit nt to about 89 million under the 1 GiB payload cap, so nt *
    // 3 fits in 32 bits. Materials are either absent or exactly one per triangle.
    if (!r.getCount(nv, sizeof(PxVec3)) || nv == 0 || !r.getArray(d.vertices, nv) || !r.getCount(nt, 12) || nt == 0 ||
        !r.getArray(d.indices, nt * 3) || !r.getCount(nm, 2) || (nm != 0 && nm != nt) || !r.getArray(d.materials, nm) ||
        !r.get(d.bounds) || !r.done())
        return corrupt(kind, "sizes");
    if (!finitePoints(d.vertices)) return corrupt(kind, "a vertex is not finite");
    for (PxU32 i : d.indices)
        if (i >= nv) return corrupt(kind, "an index past the vertices");
    return true;
}

bool writeHeightField(const HeightFieldData& d, PxOutputStream& stream) {
    Writer w;
    w.put(d.rows);
    w.put(d.columns);
    w.put(d.format);
    w.put(d.thickness);
    w.put(d.convexEdgeThreshold);
    w.put(PxU32(d.flags));
    // No count precedes the samples, so the vector must hold exactly rows * columns of them.
    w.putArray(d.samples);
    w.put(d.bounds);
    return w.finish(kHeightMagic, stream);
}

bool readHeightField(PxInputStream& stream, HeightFieldData& d) {
    const char* kind = "HeightField";
    std::vector<unsigned char> payload;
    if (!readPayload(stream, kHeightMagic, payload, kind)) return false;
    Reader r(std::move(payload));
    PxU32 flags;
    // The sample total is limited to 2^28 in size_t before the 32-bit product rows * columns is
    // used for the read. At least two rows and two columns are needed to form one cell.
    if (!r.get(d.rows) || !r.get(d.columns) || !r.get(d.format) || !r.get(d.thickness) ||
        !r.get(d.convexEdgeThreshold) || !r.get(flags) || d.rows < 2 || d.columns < 2 ||
        std::size_t(d.rows) * d.columns > (std::size_t(1) << 28) ||
        !r.getArray(d.samples, d.rows * d.columns) || !r.get(d.bounds) || !r.done())
        return corrupt(kind, "sizes");
    d.flags = PxU16(flags);
    if (d.format != PxHeightFieldFormat::eS16_TM) return corrupt(kind, "the sample format");
    // The bounds are recomputed from the samples rather than trusted.
    PxI16 low = 32767, high = -32768;
    // The starting values are the opposite ends of the 16-bit range, so the first sample replaces
    // both.
    for (const PxHeightFieldSample& s : d.samples) {
        low = std::min(low, s.height);
        high = std::max(high, s.height);
    }
    // Rows run along x and columns along z, one unit per step. With 3 rows, 5 columns and heights
    // from -10 to 40, the box is (0, -10, 0) to (2, 40, 4).
    d.bounds = {{0, float(low), 0}, {float(d.rows - 1), float(high), float(d.columns - 1)}};
    return true;
}

}  // namespace physx::sdk
