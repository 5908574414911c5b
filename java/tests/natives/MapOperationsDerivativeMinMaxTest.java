package natives;

import static natives.MapOperationsHarness.*;
import static org.junit.jupiter.api.Assertions.*;

import harness.Libraries;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * minFloatsD, maxFloatsD, mapFloatsMinConstD, mapFloatsMaxConstD, mapFloatsClampConstD, sminFloatsD and
 * smaxFloatsD. Maps: a = 0..2, b = 3..5, out = 6..8; the constant natives work on maps 0..2.
 */
class MapOperationsDerivativeMinMaxTest {
    @BeforeAll
    static void load() { Libraries.ostremar(); }

    static final float NAN = Float.NaN, PZ = 0.0f, NZ = -0.0f;

    /** The selected triple's value and derivatives: {value, from a?}. */
    static float[] pick(float value, boolean fromA, float[] v) {
        return fromA ? new float[] {value, v[1], v[2]} : new float[] {value, v[4], v[5]};
    }

    static float[] onto(boolean acc, float[] r, float[] v) {
        return acc ? new float[] {r[0] + v[6], r[1] + v[7], r[2] + v[8]} : r;
    }

    // The forms of each path (the element loops also with accumulate).
    static float[] minLoop(float[] v) { return pick(v[3] < v[0] ? v[3] : v[0], !(v[3] <= v[0]), v); }
    static float[] minBlock(float[] v) { return pick(v[0] < v[3] ? v[0] : v[3], v[0] < v[3], v); }
    static float[] maxLoop(float[] v) { return pick(v[3] > v[0] ? v[3] : v[0], v[0] > v[3], v); }
    static float[] maxBlock(float[] v) { return pick(v[0] > v[3] ? v[0] : v[3], v[0] > v[3], v); }

    static Op select(boolean maximum, boolean acc) {
        Op op = Op.triples((maximum ? "maxFloatsD" : "minFloatsD") + (acc ? " accumulate" : ""), 3, 2, (r, w, a, rs, es) -> {
            if (maximum)
                MapOperations.maxFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3], a[6], a[7], a[8], rs[6], acc);
            else
                MapOperations.minFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3], a[6], a[7], a[8], rs[6], acc);
        }).channels(v -> onto(acc, maximum ? maxLoop(v) : minLoop(v), v));
        return acc ? op : op.blocks(4, maximum ? MapOperationsDerivativeMinMaxTest::maxBlock : MapOperationsDerivativeMinMaxTest::minBlock);
    }

    static float[] keep(boolean keep, float value, float[] v) {
        return keep ? new float[] {value, v[1], v[2]} : new float[] {value, 0, 0};
    }

    static Op minConst(float c) {
        return Op.triples("mapFloatsMinConstD " + c, 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsMinConstD(r, w, a[0], a[1], a[2], rs[0], c))
            .channels(v -> keep(!(c <= v[0]), c <= v[0] ? c : v[0], v))
            .blocks(4, v -> keep(v[0] < c, v[0] < c ? v[0] : c, v));
    }

    static Op maxConst(float c) {
        return Op.triples("mapFloatsMaxConstD " + c, 1, 0, (r, w, a, rs, es) -> MapOperations.mapFloatsMaxConstD(r, w, a[0], a[1], a[2], rs[0], c))
            .channels(v -> keep(v[0] > c, v[0] > c ? v[0] : c, v))
            .blocks(4, v -> keep(v[0] > c, v[0] > c ? v[0] : c, v));
    }

    static Op clamp(float lo, float hi) {
        return Op.triples("mapFloatsClampConstD " + lo + " " + hi, 1, 0,
                          (r, w, a, rs, es) -> MapOperations.mapFloatsClampConstD(r, w, a[0], a[1], a[2], rs[0], lo, hi))
            .channels(v -> keep(lo <= v[0] && v[0] <= hi, v[0] >= lo ? (v[0] < hi ? v[0] : hi) : lo, v));
    }

    /** The smooth blend and its chain rule, left to right, with the weight clamp of the given path. */
    static float[] smooth(boolean maximum, boolean block, float k, float[] v) {
        float a = v[0], b = v[3], invK = 1.0f / k, halfInvK = 0.5f * invK;
        float h = 0.5f + 0.5f * (maximum ? a - b : b - a) * invK;
        h = block ? (h < 0 ? 0 : (1 < h ? 1 : h)) : (h >= 0 ? (h < 1 ? h : 1) : 0);
        float d = a - b, correction = k * (1 - h);
        float r = b + h * (maximum ? d + correction : d - correction);
        float bend = k * (2 * h - 1), factor = maximum ? bend - d : d + bend;
        float[] out = {r, 0, 0};
        for (int c = 1; c <= 2; c++) {
            float da = v[c], db = v[3 + c];
            float hp = 0 < h && h < 1 ? halfInvK * (maximum ? da - db : db - da) : 0;
            float along = db + h * (da - db);
            out[c] = maximum ? along - hp * factor : along + hp * factor;
        }
        return out;
    }

    static Op smooth(boolean maximum, float k, boolean acc) {
        Op op = Op.triples((maximum ? "smaxFloatsD " : "sminFloatsD ") + k + (acc ? " accumulate" : ""), 3, 2, (r, w, a, rs, es) -> {
            if (maximum)
                MapOperations.smaxFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3], k, a[6], a[7], a[8], rs[6], acc);
            else
                MapOperations.sminFloatsD(r, w, a[0], a[1], a[2], rs[0], a[3], a[4], a[5], rs[3], k, a[6], a[7], a[8], rs[6], acc);
        }).channels(v -> onto(acc, smooth(maximum, false, k, v), v));
        return acc ? op : op.blocks(4, v -> smooth(maximum, true, k, v));
    }

    /** Values in [-2, 2], derivatives in [-1, 1]. */
    static final Data DATA = (m, i, j) -> Float.floatToRawIntBits(m % 3 == 0 ? 4 * unit(51, m, i, j) - 2 : 2 * unit(51, m, i, j) - 1);

    /** Values drawn from NaN, +0, -0, 1, -1 and 2 (ties, signed zeros and NaNs on either side); derivatives as DATA. */
    static final Data AWKWARD = (m, i, j) -> {
        if (m % 3 != 0) return DATA.bits(m, i, j);
        float[] pool = {NAN, PZ, NZ, 1, -1, 2};
        return Float.floatToRawIntBits(pool[(int) (unit(52, m, i, j) * pool.length)]);
    };

    @Test
    void traversalOfEveryNative() {
        for (Data data : new Data[] {DATA, AWKWARD}) {
            for (boolean acc : new boolean[] {false, true})
                for (Op op : new Op[] {select(false, acc), select(true, acc), smooth(false, 0.75f, acc), smooth(true, 1.5f, acc),
                                       smooth(false, -1, acc), smooth(true, 0, acc)})
                    checkAll(op, data);
            for (Op op : new Op[] {minConst(0.5f), maxConst(-0.25f), minConst(PZ), maxConst(NZ), minConst(NAN), maxConst(NAN),
                                   clamp(-1, 1.5f), clamp(2, -2), clamp(NZ, 1)})
                checkAll(op, data);
        }
    }

    @Test
    void finiteDifferencesMatchTheDerivatives() {
        Kink pair = (v, step) -> Math.abs(v[0] - v[3]) < 2 * step;
        for (Op op : new Op[] {select(false, false), select(true, false)}) finiteDifferences(op, DATA, pair);
        finiteDifferences(minConst(0.5f), DATA, (v, step) -> Math.abs(v[0] - 0.5f) < 2 * step);
        finiteDifferences(maxConst(-0.25f), DATA, (v, step) -> Math.abs(v[0] + 0.25f) < 2 * step);
        finiteDifferences(clamp(-1, 1.5f), DATA, (v, step) -> Math.abs(v[0] + 1) < 2 * step || Math.abs(v[0] - 1.5f) < 2 * step);
        for (float k : new float[] {0.75f, 1.5f, -1})
            for (boolean maximum : new boolean[] {false, true})
                finiteDifferences(smooth(maximum, k, false), DATA, (v, step) -> Math.abs(Math.abs(v[0] - v[3]) - Math.abs(k)) < 2 * step);
    }

    /** a = (av, 1, 2), b = (bv, 3, 4): the value and the derivatives of the operand each path selects. */
    @Test
    void whichOperandTheSelectionsTake() {
        // {a.v, b.v, then per native (min, max) and path (blocks, loops): out.v and 0 for a's derivatives, 1 for b's}
        float[][] rows = {
            {NAN, 1, /* min */ 1, 1, NAN, 0, /* max */ 1, 1, NAN, 1},
            {1, NAN, NAN, 1, 1, 0, NAN, 1, 1, 1},
            {NAN, NAN, NAN, 1, NAN, 0, NAN, 1, NAN, 1},
            {2, 2, 2, 1, 2, 1, 2, 1, 2, 1},
            {PZ, NZ, NZ, 1, PZ, 1, NZ, 1, PZ, 1},
            {NZ, PZ, PZ, 1, NZ, 1, PZ, 1, NZ, 1},
            {-1, 3, -1, 0, -1, 0, 3, 1, 3, 1},
        };
        float[][] derivatives = {{1, 2}, {3, 4}};
        for (float[] row : rows) {
            float[] a = {row[0], 1, 2}, b = {row[1], 3, 4};
            for (int n = 0; n < 2; n++) {
                boolean maximum = n == 1;
                int at = 2 + 4 * n;
                float[] block = {row[at], derivatives[(int) row[at + 1]][0], derivatives[(int) row[at + 1]][1]};
                float[] loop = {row[at + 2], derivatives[(int) row[at + 3]][0], derivatives[(int) row[at + 3]][1]};
                String what = (maximum ? "maxFloatsD" : "minFloatsD") + " (" + row[0] + ", " + row[1] + ")";
                expectTriple(what, block, loop, tripleEverywhere(select(maximum, false), 4, a, b, new float[] {7, 7, 7}));
                // With accumulate every path is an element loop, added to the prior (-0 keeps the value's sign).
                float[] prior = {NZ, 10, 20}, added = {loop[0] + NZ, loop[1] + 10, loop[2] + 20};
                expectTriple(what + " accumulate", added, added, tripleEverywhere(select(maximum, true), 4, a, b, prior));
            }
        }
    }

    @Test
    void constantsClampAndSmoothCases() {
        float[] d = {3, -2};
        // {c, v, min block v, min block keeps?, min loop v, keeps?, max v, keeps?}
        float[][] constants = {
            {1, 0.5f, 0.5f, 1, 0.5f, 1, 1, 0}, {1, 2, 1, 0, 1, 0, 2, 1}, {1, 1, 1, 0, 1, 0, 1, 0},
            {1, NAN, 1, 0, NAN, 1, 1, 0}, {PZ, NZ, PZ, 0, PZ, 0, PZ, 0}, {NZ, PZ, NZ, 0, NZ, 0, NZ, 0},
        };
        for (float[] c : constants) {
            float[] x = {c[1], d[0], d[1]};
            String what = c[1] + " against " + c[0];
            expectTriple("mapFloatsMinConstD " + what, kept(c[2], c[3], d), kept(c[4], c[5], d), tripleEverywhere(minConst(c[0]), 4, x));
            expectTriple("mapFloatsMaxConstD " + what, kept(c[6], c[7], d), kept(c[6], c[7], d), tripleEverywhere(maxConst(c[0]), 4, x));
        }
        // {lo, hi, v, value, keeps?}: both bounds inclusive; lo > hi keeps nothing.
        float[][] clamps = {
            {0, 1, 0, 0, 1}, {0, 1, 1, 1, 1}, {0, 1, 0.5f, 0.5f, 1}, {0, 1, 1.5f, 1, 0}, {0, 1, -0.5f, 0, 0}, {0, 1, NAN, 0, 0},
            {5, 3, 4, 5, 0}, {5, 3, 6, 3, 0}, {5, 3, 3, 5, 0}, {5, 3, 5, 3, 0}, {2, 2, 2, 2, 1}, {2, 2, -7, 2, 0},
        };
        for (float[] c : clamps) {
            float[] want = kept(c[3], c[4], d);
            expectTriple("mapFloatsClampConstD " + c[2] + " to " + c[0] + ".." + c[1], want, want,
                         tripleEverywhere(clamp(c[0], c[1]), 4, new float[] {c[2], d[0], d[1]}));
        }
        float[] none = {0, 0, 0};
        for (boolean acc : new boolean[] {false, true}) {
            // a.v = b.v: k / 4 below (above) and the mean of the derivatives.
            float[] a = {1, 2, -1}, b = {1, 4, 3};
            float[] low = {0.75f, 3, 1}, high = {1.25f, 3, 1};
            expectTriple("smin at a = b", low, low, tripleEverywhere(smooth(false, 1, acc), 4, a, b, none));
            expectTriple("smax at a = b", high, high, tripleEverywhere(smooth(true, 1, acc), 4, a, b, none));
            // Far apart: the selected operand's value and derivatives.
            float[] far = {-3, 2, -1};
            expectTriple("smin far", far, far, tripleEverywhere(smooth(false, 1, acc), 4, far, b, none));
            // k = +0 with a.v = b.v: h is NaN; the loops clamp it to 0 (b), the blocks pass it on.
            float[] nan = {NAN, NAN, NAN}, bOnly = b.clone();
            expectTriple("smin k = 0 at a = b", acc ? bOnly : nan, bOnly, tripleEverywhere(smooth(false, 0, acc), 4, a, b, none));
            expectTriple("smax k = 0 at a = b", acc ? bOnly : nan, bOnly, tripleEverywhere(smooth(true, 0, acc), 4, a, b, none));
        }
        // Zero derivative maps give zero derivatives for any finite non-zero k, in and out of the band.
        for (float k : new float[] {1, -0.5f, 1e-3f, 1e6f, 3e38f})
            for (float[] ab : new float[][] {{0.3f, 0.1f}, {0.2f, 0.2f}, {-5, 5}})
                for (boolean maximum : new boolean[] {false, true}) {
                    float[][] got = tripleEverywhere(smooth(maximum, k, false), 4, new float[] {ab[0], 0, 0}, new float[] {ab[1], 0, 0}, none);
                    for (float[] path : got) {
                        assertEquals(0.0f, Math.abs(path[1]), "dx for k = " + k);
                        assertEquals(0.0f, Math.abs(path[2]), "dy for k = " + k);
                    }
                }
    }

    private static float[] kept(float value, float keeps, float[] d) {
        return keeps != 0 ? new float[] {value, d[0], d[1]} : new float[] {value, 0, 0};
    }
}
