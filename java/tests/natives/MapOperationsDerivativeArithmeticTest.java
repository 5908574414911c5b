package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** mulFloatsD, divFloatsD, lerpFloatsD and lerpFloatsConstWeightD. Maps: a = 0..2, b = 3..5, then t, then out. */
class MapOperationsDerivativeArithmeticTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float NAN = Float.NaN, INF = Float.POSITIVE_INFINITY;

    static Op mul(boolean acc) {
        return Op.triples("mulFloatsD" + (acc ? " accumulate" : ""), 3, 2,
                          (r, w, a, rs, es) -> MapOperations.mulFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3],
                                                                        a[6], a[7], a[8], rs[6], acc))
            .channels(v -> accumulated(acc, v, 6, v[0] * v[3], v[1] * v[3] + v[0] * v[4], v[2] * v[3] + v[0] * v[5]));
    }

    /** The element loops: two IEEE divisions. */
    static float[] quotient(float[] v) {
        float q = 1.0f / (v[3] * v[3]);
        return new float[] {v[0] / v[3], (v[3] * v[1] - v[0] * v[4]) * q, (v[3] * v[2] - v[0] * v[5]) * q};
    }

    static Op div(boolean acc) {
        return Op.triples("divFloatsD" + (acc ? " accumulate" : ""), 3, 2,
                          (r, w, a, rs, es) -> MapOperations.divFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3],
                                                                        a[6], a[7], a[8], rs[6], acc))
            .channels(v -> {
                float[] q = quotient(v);
                return accumulated(acc, v, 6, q[0], q[1], q[2]);
            })
            // Accumulated sums can cancel the leading bits; then the block's difference, 7 units of a quotient of
            // at most 16 (|b.v| >= 0.5, inputs below 2), is what remains.
            .blocks(acc ? Tolerance.ulpsOrAbsolute(7, 16 * 7 * 0x1p-23) : Tolerance.ulps(7));
    }

    /** d = b - a, s = 1 - t; r' = ((a' s) + (b' t)) + (t' d), with accumulate + out' (blocks). */
    static float lerpSlope(float da, float db, float dt, float a, float b, float t) {
        return (da * (1 - t) + db * t) + dt * (b - a);
    }

    /** The element loops' accumulate grouping: ((b' t) + (t' d)) + ((a' s) + out'). */
    static float lerpSlopeOnto(float da, float db, float dt, float a, float b, float t, float prior) {
        return (db * t + dt * (b - a)) + (da * (1 - t) + prior);
    }

    static float lerpValue(float a, float b, float t) { return (b - a) * t + a; }

    static Op lerp(boolean acc) {
        Op op = Op.triples("lerpFloatsD" + (acc ? " accumulate" : ""), 4, 3,
                           (r, w, a, rs, es) -> MapOperations.lerpFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3],
                                                                          a[6], a[7], a[8], rs[6], a[9], a[10], a[11], rs[9], acc));
        TripleModel blocks = v -> accumulated(acc, v, 9, lerpValue(v[0], v[3], v[6]), lerpSlope(v[1], v[4], v[7], v[0], v[3], v[6]),
                                              lerpSlope(v[2], v[5], v[8], v[0], v[3], v[6]));
        if (!acc) return op.channels(blocks);
        return op.channels(v -> new float[] {lerpValue(v[0], v[3], v[6]) + v[9], lerpSlopeOnto(v[1], v[4], v[7], v[0], v[3], v[6], v[10]),
                                          lerpSlopeOnto(v[2], v[5], v[8], v[0], v[3], v[6], v[11])})
            .blocks(4, blocks);
    }

    static Op lerpConst(float t, boolean acc) {
        return Op.triples("lerpFloatsConstWeightD " + t + (acc ? " accumulate" : ""), 3, 2,
                          (r, w, a, rs, es) -> MapOperations.lerpFloatsConstWeightD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5],
                                                                                    rs[3], t, a[6], a[7], a[8], rs[6], acc))
            .channels(v -> {
                float s = 1 - t;
                return accumulated(acc, v, 6, lerpValue(v[0], v[3], t), v[1] * s + v[4] * t, v[2] * s + v[5] * t);
            });
    }

    /** r, or r + the output's prior value channel by channel (the output triple starts at map {@code out}). */
    static float[] accumulated(boolean acc, float[] v, int out, float r, float dx, float dy) {
        return acc ? new float[] {r + v[out], dx + v[out + 1], dy + v[out + 2]} : new float[] {r, dx, dy};
    }

    /** Values in [-2, 2], derivatives in [-1, 1]; the divisor b.v (map 3) of magnitude 0.5 .. 2. */
    static final Data DATA = (m, i, j) -> {
        float u = unit(41, m, i, j);
        if (m == 3) return Float.floatToRawIntBits((unit(42, m, i, j) < 0.5f ? -1 : 1) * (0.5f + 1.5f * u));
        return Float.floatToRawIntBits(m % 3 == 0 ? 4 * u - 2 : 2 * u - 1);
    };

    @Test
    void traversalOfEveryNative() {
        for (boolean acc : new boolean[] {false, true})
            for (Op op : new Op[] {mul(acc), div(acc), lerp(acc), lerpConst(0.3f, acc), lerpConst(-1.5f, acc)}) checkAll(op, DATA);
    }

    @Test
    void theTwoAccumulateGroupingsOfTheWeightedInterpolationBothOccur() {
        // The traversal check holds the blocks and the loops each to its own grouping; that is a test only
        // where the two groupings give different bits for the same data.
        Layout l = Layout.flat(7, 9, 12);
        int differ = 0;
        for (int i = 0; i < l.rows; i++)
            for (int j = 0; j < l.width; j++) {
                float[] v = new float[12];
                for (int m = 0; m < 12; m++) v[m] = Float.intBitsToFloat(DATA.bits(m, i, j));
                float blocks = lerpSlope(v[1], v[4], v[7], v[0], v[3], v[6]) + v[10];
                if (Float.floatToRawIntBits(blocks) != Float.floatToRawIntBits(lerpSlopeOnto(v[1], v[4], v[7], v[0], v[3], v[6], v[10])))
                    differ++;
            }
        assertTrue(differ >= 5, "groupings differ at " + differ + " elements");
    }

    @Test
    void finiteDifferencesMatchTheDerivatives() {
        Kink smooth = (v, step) -> false;
        for (Op op : new Op[] {mul(false), div(false), lerp(false), lerpConst(0.3f, false), lerpConst(-1.5f, false)})
            finiteDifferences(op, DATA, smooth);
    }

    @Test
    void casesOfTheRules() {
        float[] none = {0, 0, 0}, ones = {1, 1, 1};
        // The product rule, assigned and accumulated onto (1, 1, 1).
        float[] product = {6, 3, 2};
        expectTriple("mul (2, 1, 0) (3, 0, 1)", product, product, tripleEverywhere(mul(false), 4, new float[] {2, 1, 0}, new float[] {3, 0, 1}, none));
        float[] onto = {7, 4, 3};
        expectTriple("mul accumulate", onto, onto, tripleEverywhere(mul(true), 4, new float[] {2, 1, 0}, new float[] {3, 0, 1}, ones));
        // The quotient rule: 3 * (1/9) and -6 * (1/9) in the loops, within the refined bound in the blocks.
        float ninth = 1.0f / 9;
        float[] quotient = {2, 3 * ninth, -6 * ninth};
        expectTriple("div (6, 1, 0) (3, 0, 1)", quotient, quotient,
                     tripleEverywhere(div(false), 4, new float[] {6, 1, 0}, new float[] {3, 0, 1}, none), 7);
        // A zero divisor: IEEE results in the loops (dy is 0 * inf), NaN in every channel of a block.
        expectTriple("div by b.v = 0", new float[] {NAN, NAN, NAN}, new float[] {INF, -INF, NAN},
                     tripleEverywhere(div(false), 4, new float[] {1, 0, 0}, new float[] {0, 1, 0}, none));
        expectTriple("div by b.v = -0", new float[] {NAN, NAN, NAN}, new float[] {-INF, -INF, NAN},
                     tripleEverywhere(div(false), 4, new float[] {1, 0, 0}, new float[] {-0.0f, 1, 0}, none));
        // The weight's slope carries b - a.
        float[] slope = {1, 4, 0};
        expectTriple("lerp weight slope", slope, slope,
                     tripleEverywhere(lerp(false), 4, new float[] {0, 0, 0}, new float[] {4, 0, 0}, new float[] {0.25f, 1, 0}, none));
        // A constant weight: halves, and t = 0 leaves a's derivatives.
        float[] half = {3, 0.5f * 3 + 0.5f * -1, 0.5f * 0.25f + 0.5f * 8};
        expectTriple("lerpConst 0.5", half, half,
                     tripleEverywhere(lerpConst(0.5f, false), 4, new float[] {2, 3, 0.25f}, new float[] {4, -1, 8}, none));
        float[] zero = {2, 3, 0.25f};
        expectTriple("lerpConst 0", zero, zero,
                     tripleEverywhere(lerpConst(0, false), 4, new float[] {2, 3, 0.25f}, new float[] {4, -1, 8}, none));
        float[] halfOnto = {4, 2, 5.125f};
        expectTriple("lerpConst 0.5 accumulate", halfOnto, halfOnto,
                     tripleEverywhere(lerpConst(0.5f, true), 4, new float[] {2, 3, 0.25f}, new float[] {4, -1, 8}, ones));
    }
}
