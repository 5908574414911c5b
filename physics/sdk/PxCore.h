// Our stand-in for the rigid-body physics SDK: the scalar types, records,
// flag sets, error codes, callback interfaces and the common object base that
// every other header of the stand-in builds on.
//
// Record layouts are fixed: the Java side reads and writes them by address,
// so every size and offset that callers rely on is asserted below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace physx {

using PxU8 = std::uint8_t;
using PxI8 = std::int8_t;
using PxU16 = std::uint16_t;
using PxI16 = std::int16_t;
using PxU32 = std::uint32_t;
using PxI32 = std::int32_t;
using PxU64 = std::uint64_t;
using PxReal = float;
using PxType = PxU16;

// The version the stand-in accepts: 3.4 as major << 24 | minor << 16.
constexpr PxU32 PX_PHYSICS_VERSION = 0x03040000u;

// A set of bits of one enum, stored in the given width.
template <class Enum, class Storage>
class PxFlags {
public:
    constexpr PxFlags() : mBits(0) {}
    constexpr PxFlags(Enum e) : mBits(static_cast<Storage>(e)) {}
    constexpr explicit PxFlags(Storage bits) : mBits(bits) {}

    constexpr bool isSet(Enum e) const { return (mBits & static_cast<Storage>(e)) == static_cast<Storage>(e); }
    constexpr void raise(Enum e) { mBits = static_cast<Storage>(mBits | static_cast<Storage>(e)); }
    constexpr void clear(Enum e) { mBits = static_cast<Storage>(mBits & ~static_cast<Storage>(e)); }
    constexpr void set(Enum e, bool value) { value ? raise(e) : clear(e); }
    constexpr Storage raw() const { return mBits; }
    constexpr explicit operator Storage() const { return mBits; }
    constexpr bool operator==(const PxFlags& o) const { return mBits == o.mBits; }
    constexpr PxFlags operator|(PxFlags o) const { return PxFlags(static_cast<Storage>(mBits | o.mBits)); }
    constexpr PxFlags operator&(PxFlags o) const { return PxFlags(static_cast<Storage>(mBits & o.mBits)); }

private:
    Storage mBits;
};

struct PxVec3 {
    float x, y, z;
};

struct PxQuat {
    float x, y, z, w;
};

struct PxTransform {
    PxQuat q;
    PxVec3 p;
};

// A 3×3 matrix by columns.
struct PxMat33 {
    PxVec3 column0, column1, column2;
};

struct PxBounds3 {
    PxVec3 minimum, maximum;
};

// Tolerances scale: length, mass, speed.
struct PxTolerancesScale {
    float length;
    float mass;
    float speed;
};

// The scale of a mesh geometry: scale factors first, then the rotation of the
// scaling axes.
struct PxMeshScale {
    PxVec3 scale;
    PxQuat rotation;
};

static_assert(sizeof(PxVec3) == 12 && sizeof(PxQuat) == 16);
static_assert(sizeof(PxTransform) == 28 && offsetof(PxTransform, p) == 16);
static_assert(sizeof(PxBounds3) == 24 && offsetof(PxBounds3, maximum) == 12);
static_assert(sizeof(PxTolerancesScale) == 12 && offsetof(PxTolerancesScale, speed) == 8);
static_assert(sizeof(PxMeshScale) == 28 && offsetof(PxMeshScale, rotation) == 12);

struct PxErrorCode {
    enum Enum : PxI32 {
        eNO_ERROR = 0,
        eDEBUG_INFO = 1,
        eDEBUG_WARNING = 2,
        eINVALID_PARAMETER = 4,
        eINVALID_OPERATION = 8,
        eOUT_OF_MEMORY = 16,
        eINTERNAL_ERROR = 32,
        eABORT = 64,
        ePERF_WARNING = 128,
        eMASK_ALL = -1
    };
};

// Receives every report of the SDK. Virtual slots: destructor, reportError.
class PxErrorCallback {
public:
    virtual ~PxErrorCallback() {}
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

// Every allocation of the SDK goes through one of these; results are aligned
// to 16 bytes.
class PxAllocatorCallback {
public:
    virtual ~PxAllocatorCallback() {}
    virtual void* allocate(std::size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

// Run-time type codes of the SDK's objects.
struct PxConcreteType {
    enum Enum : PxU16 {
        eUNDEFINED,
        eHEIGHTFIELD,
        eCONVEX_MESH,
        eTRIANGLE_MESH,
        eRIGID_DYNAMIC,
        eRIGID_STATIC,
        eSHAPE,
        eMATERIAL,
        eCONSTRAINT,
        eAGGREGATE,
        eARTICULATION,
        eARTICULATION_LINK,
        eARTICULATION_JOINT,
        ePRUNING_STRUCTURE,
        eFIRST_PHYSX_EXTENSION = 0x80,
        eFIRST_USER_EXTENSION = 0x100
    };
};

// The base of every object that the physics object creates and its deletion
// listeners observe. release is the first virtual operation of every object.
class PxBase {
public:
    virtual void release() = 0;
    virtual const char* getConcreteTypeName() const = 0;
    PxType getConcreteType() const { return mConcreteType; }

protected:
    explicit PxBase(PxType type) : mConcreteType(type), mBaseFlags(0) {}
    virtual ~PxBase() {}

    PxType mConcreteType;
    PxU16 mBaseFlags;
};

static_assert(sizeof(PxBase) == 16);

}  // namespace physx
