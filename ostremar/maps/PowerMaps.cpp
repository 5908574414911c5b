// Power maps: exponent dispatch, the fixed-exponent kernels and the general
// path through powf.
#include "maps/PowerMaps.h"

#include "Contracts.h"
#include "maps/MapOperations.h"

#include <sleef.h>

#include <cmath>

namespace Ostrem {

namespace {

using enum FixedPower;

// PowerOp calls this with either a float or a Float4, so both overloads are needed. They come from
// different libraries and may round the same element differently.
struct GeneralPower {
    float power;
    float operator()(float u) const { return powf(u, power); }
    Float4 operator()(Float4 u) const { return Sleef_powf4_u10sse4(u.v, _mm_set1_ps(power)); }
};

// There is no vector form, so this can only be used with a walk that takes no vector blocks, which
// is why runFixed pairs it with block size 0.
struct Copy {
    float scalar(float x) const { return x; }
};

// Report lines of the assignType check, per kernel.
template <FixedPower E> constexpr unsigned kAssignTypeLine = 778 + unsigned(E);
// Lies outside the range 778 to 795 of the fixed kernels, so a report tells the general path from
// each of them.
constexpr unsigned kGeneralAssignTypeLine = 880;
// The line numbers follow the order of FixedPower: TwoHundredFiftySix is enumerator 17, and 778 +
// 17 = 795. Adding or removing an enumerator before it stops the build here instead of silently
// shifting the reported lines.
static_assert(kAssignTypeLine<TwoHundredFiftySix> == 795);

// Vector block of the flat path per exponent, branch and assignType.
constexpr int fixedBlock(FixedPower e, bool affine, int assign) {
    switch (e) {
    case Quarter:
    case Half:
    case ThreeQuarters:
        return 4;
    case One:
        return 16; // identity with assignType 0 is the entry copy, without blocks
    case Two:
    case Three:
        // Only the two conditions together shrink the block: Two in the affine form gives 16 with
        // assignType 0, but 8 with assignType 1.
        return affine && assign != 0 ? 8 : 16;
    case Four:
    case Five:
    case Six:
    case Seven:
    case Eight:
    case Nine:
        // Here assign has no influence, unlike in the groups above and below.
        return affine ? 8 : 16;
    case Ten:
    case Sixteen:
        return affine || assign != 0 ? 8 : 16;
    default:
        return 8;
    }
}

// Exponent, branch and assignType are all template parameters, so the element loop carries no
// tests for them. The empty braces in the PowerOp initializer stand for the stateless chain;
// affine is stored even when Affine is false, but PowerOp then never reads it.
template <FixedPower E, bool Affine, int Assign>
void runFixed(MapShape shape, FloatMap2d in, FloatMap2d out, AffineParams affine) {
    if constexpr (E == One && !Affine && Assign == 0)
        mapInto<0, false>(shape, out, Copy{}, in); // ascending, element by element, no overlap test
    else
        mapInto<fixedBlock(E, Affine, Assign), false>(shape, out, PowerOp<FixedChain<E>, Affine, Assign>{{}, affine},
                                                      in);
}

// The counterpart of runFixed for an exponent known only at run time: it travels inside
// GeneralPower, and each block of 4 is one Float4 call.
template <bool Affine, int Assign>
void runGeneral(MapShape shape, FloatMap2d in, FloatMap2d out, float power, AffineParams affine) {
    mapInto<4, false>(shape, out, PowerOp<GeneralPower, Affine, Assign>{{power}, affine}, in);
}

// The type is signed, so the lower bound matters as much as the upper one. The switches that
// follow the check rely on this range.
bool assignTypeValid(std::int8_t assignType) { return assignType >= 0 && assignType <= 2; }

} // namespace

// Turns the run-time assignType and affine parameters into one of six runFixed instances, so the
// choice is made once per map and not per element.
template <FixedPower E>
void powFloatsFixed(MapShape shape, FloatMap2d in, FloatMap2d out, std::int8_t assignType, AffineParams affine) {
    const bool identity = affine.isIdentity();
    if (!OSTREM_CHECK_AT(assignTypeValid(assignType), kAssignTypeUnrecognized, kMapOperationsFile, kAssignTypeLine<E>))
        return;
    // The key is assignType for the identity form and assignType + 3 for the affine one, so an
    // affine x * y gives 2 + 3 = 5 and takes the default. The check must come first: an assignType
    // of 3 with identity parameters would otherwise run the affine overwrite.
    switch (assignType + (identity ? 0 : 3)) {
    case 0:
        return runFixed<E, false, 0>(shape, in, out, affine);
    case 1:
        return runFixed<E, false, 1>(shape, in, out, affine);
    case 2:
        return runFixed<E, false, 2>(shape, in, out, affine);
    case 3:
        return runFixed<E, true, 0>(shape, in, out, affine);
    case 4:
        return runFixed<E, true, 1>(shape, in, out, affine);
    default:
        return runFixed<E, true, 2>(shape, in, out, affine);
    }
}

// Does not look at the exponent's value, so a direct call with power 2 goes through powf and not
// the product chain. The table lookup happens only in powFloats.
void powFloatsGeneral(MapShape shape, FloatMap2d in, FloatMap2d out, std::int8_t assignType, float power,
                      AffineParams affine) {
    const bool identity = affine.isIdentity();
    if (!OSTREM_CHECK_AT(assignTypeValid(assignType), kAssignTypeUnrecognized, kMapOperationsFile,
                         kGeneralAssignTypeLine))
        return;
    switch (assignType + (identity ? 0 : 3)) {
    case 0:
        return runGeneral<false, 0>(shape, in, out, power, affine);
    case 1:
        return runGeneral<false, 1>(shape, in, out, power, affine);
    case 2:
        return runGeneral<false, 2>(shape, in, out, power, affine);
    case 3:
        return runGeneral<true, 0>(shape, in, out, power, affine);
    case 4:
        return runGeneral<true, 1>(shape, in, out, power, affine);
    default:
        return runGeneral<true, 2>(shape, in, out, power, affine);
    }
}

// When fixed is false the kernel field is just a filler, Quarter, and must not be used.
PowerDispatch dispatchPower(float power) {
    // The range test comes first: converting NaN or |power| >= 2^31 to a
    // 32-bit integer is undefined. Such exponents take the general path.
    if (!(std::fabs(power) < 2147483648.0f)) return {false, Quarter};
    std::int32_t floored = std::int32_t(power); // toward zero
    // Truncation rounds negative fractions up, so this step makes it a floor: -2.5 becomes -2,
    // then -3. It cannot overflow, since floats near the 32-bit limits are whole numbers and leave
    // the comparison false.
    if (float(floored) > power) --floored;
    // True only for exponents with a fraction. The three constants below are exact in binary, so
    // plain equality is enough; 0.3 matches none and takes the general path.
    if (power != float(floored)) {
        if (power == 0.25f) return {true, Quarter};
        if (power == 0.5f) return {true, Half};
        if (power == 0.75f) return {true, ThreeQuarters};
        return {false, Quarter};
    }
    switch (floored) {
    case 1:
        return {true, One};
    case 2:
        return {true, Two};
    case 3:
        return {true, Three};
    case 4:
        return {true, Four};
    case 5:
        return {true, Five};
    case 6:
        return {true, Six};
    case 7:
        return {true, Seven};
    case 8:
        return {true, Eight};
    case 9:
        return {true, Nine};
    case 10:
        return {true, Ten};
    case 16:
        return {true, Sixteen};
    case 32:
        return {true, ThirtyTwo};
    case 64:
        return {true, SixtyFour};
    case 128:
        return {true, OneHundredTwentyEight};
    case 256:
        return {true, TwoHundredFiftySix};
    // Whole exponents without a chain end here, among them 0, 11 and all negative ones.
    default:
        return {false, Quarter};
    }
}

// The usual entry: dispatchPower classifies the exponent once, then either the general kernel or
// one fixed instance does the whole map. assignType is checked in those kernels, not here.
void powFloats(MapShape shape, FloatMap2d in, FloatMap2d out, std::int8_t assignType, float power,
               AffineParams affine) {
    const PowerDispatch dispatch = dispatchPower(power);
    if (!dispatch.fixed) return powFloatsGeneral(shape, in, out, assignType, power, affine);
    // There is no default, so a new FixedPower enumerator needs a case here as well as in
    // dispatchPower; without one the call would write nothing and report nothing.
    switch (dispatch.kernel) {
    case Quarter:
        return powFloatsFixed<Quarter>(shape, in, out, assignType, affine);
    case Half:
        return powFloatsFixed<Half>(shape, in, out, assignType, affine);
    case ThreeQuarters:
        return powFloatsFixed<ThreeQuarters>(shape, in, out, assignType, affine);
    // The early return bypasses the assignType check in powFloatsFixed, but no report is lost
    // because it requires assignType 0. With assignType 1 the map is still processed, and a sample
    // of 3 becomes 3 + 3 = 6.
    case One:
        // x^1 written over itself changes nothing (the strides are not compared).
        if (in.pData == out.pData && assignType == 0 && affine.isIdentity()) return;
        return powFloatsFixed<One>(shape, in, out, assignType, affine);
    case Two:
        return powFloatsFixed<Two>(shape, in, out, assignType, affine);
    case Three:
        return powFloatsFixed<Three>(shape, in, out, assignType, affine);
    case Four:
        return powFloatsFixed<Four>(shape, in, out, assignType, affine);
    case Five:
        return powFloatsFixed<Five>(shape, in, out, assignType, affine);
    case Six:
        return powFloatsFixed<Six>(shape, in, out, assignType, affine);
    case Seven:
        return powFloatsFixed<Seven>(shape, in, out, assignType, affine);
    case Eight:
        return powFloatsFixed<Eight>(shape, in, out, assignType, affine);
    case Nine:
        return powFloatsFixed<Nine>(shape, in, out, assignType, affine);
    case Ten:
        return powFloatsFixed<Ten>(shape, in, out, assignType, affine);
    case Sixteen:
        return powFloatsFixed<Sixteen>(shape, in, out, assignType, affine);
    case ThirtyTwo:
        return powFloatsFixed<ThirtyTwo>(shape, in, out, assignType, affine);
    case SixtyFour:
        return powFloatsFixed<SixtyFour>(shape, in, out, assignType, affine);
    case OneHundredTwentyEight:
        return powFloatsFixed<OneHundredTwentyEight>(shape, in, out, assignType, affine);
    case TwoHundredFiftySix:
        return powFloatsFixed<TwoHundredFiftySix>(shape, in, out, assignType, affine);
    }
}

// PowerMaps.h only declares powFloatsFixed, so callers in other source files depend on these
// explicit instantiations to link. A new exponent needs its own line in the list.
#define OSTREM_INSTANTIATE_FIXED_POWER(E)                                                                              \
    template void powFloatsFixed<E>(MapShape, FloatMap2d, FloatMap2d, std::int8_t, AffineParams);
OSTREM_INSTANTIATE_FIXED_POWER(Quarter)
OSTREM_INSTANTIATE_FIXED_POWER(Half)
OSTREM_INSTANTIATE_FIXED_POWER(ThreeQuarters)
OSTREM_INSTANTIATE_FIXED_POWER(One)
OSTREM_INSTANTIATE_FIXED_POWER(Two)
OSTREM_INSTANTIATE_FIXED_POWER(Three)
OSTREM_INSTANTIATE_FIXED_POWER(Four)
OSTREM_INSTANTIATE_FIXED_POWER(Five)
OSTREM_INSTANTIATE_FIXED_POWER(Six)
OSTREM_INSTANTIATE_FIXED_POWER(Seven)
OSTREM_INSTANTIATE_FIXED_POWER(Eight)
OSTREM_INSTANTIATE_FIXED_POWER(Nine)
OSTREM_INSTANTIATE_FIXED_POWER(Ten)
OSTREM_INSTANTIATE_FIXED_POWER(Sixteen)
OSTREM_INSTANTIATE_FIXED_POWER(ThirtyTwo)
OSTREM_INSTANTIATE_FIXED_POWER(SixtyFour)
OSTREM_INSTANTIATE_FIXED_POWER(OneHundredTwentyEight)
OSTREM_INSTANTIATE_FIXED_POWER(TwoHundredFiftySix)
#undef OSTREM_INSTANTIATE_FIXED_POWER

} // namespace Ostrem
