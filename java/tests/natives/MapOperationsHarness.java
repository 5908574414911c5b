package natives;

import static org.junit.jupiter.api.Assertions.*;

import harness.NativeMemory;
import java.util.ArrayList;
import java.util.List;

/**
 * Shared checks for the natives of {@link MapOperations}.
 *
 * Every map of a call lives in one buffer of 32-bit patterns; positions that
 * are no element of any map hold a canary NaN pattern. A call is checked
 * against
 *  - the element-by-element reference: the same native called once per
 *    element with a 1 x 1 shape, in ascending (row, column) order, on a copy
 *    of the same buffer; whole buffers must match bit for bit, so strides,
 *    overlap order and untouched gaps are all compared at once;
 *  - the flat (vector) run of the same data against the padded run
 *    (stride = width + 1, element path), with a tolerance only where the
 *    native's vector blocks are allowed to differ;
 *  - a Java model of one element where the element form is plain float
 *    arithmetic (Java float arithmetic is IEEE single precision);
 *  - empty shapes (rows or width 0 or negative), which leave every bit as it was.
 * NativeMemory's own guards catch writes past either end of the buffer.
 *
 * The derivative natives take triples (value, d/dx, d/dy channels with one
 * stride): such an Op counts every channel as a map, in argument order, gives
 * the three channels of a triple the same strides, and writes the three
 * channels of one triple; the checks then also alias single channels.
 */
final class MapOperationsHarness {
    private MapOperationsHarness() {}

    /** A quiet NaN with a payload no arithmetic produces. */
    static final int CANARY = 0x7FC0DEAD;
    static final int MARGIN = 8;
    static final int GAP = 5;

    /** Calls the native with one address, row stride and element stride per map. */
    interface Call {
        void run(int rows, int width, long[] address, int[] rowStride, int[] elemStride);
    }

    /** New value of the written map at one element, from every map's value there before the call. */
    interface Model {
        float apply(float[] before);
    }

    /** New values of every written map (channel) at one element, in order. */
    interface TripleModel {
        float[] apply(float[] before);
    }

    /** Bit pattern of map m at (i, j). */
    interface Data {
        int bits(int map, int i, int j);

        static Data uniform(long seed, float lo, float hi) {
            return (m, i, j) -> Float.floatToRawIntBits(lo + (hi - lo) * unit(seed, m, i, j));
        }

        /** Magnitudes in [lo, hi], random sign. */
        static Data signedMagnitude(long seed, float lo, float hi) {
            return (m, i, j) -> {
                float v = lo + (hi - lo) * unit(seed, m, i, j);
                return Float.floatToRawIntBits(unit(seed + 1, m, i, j) < 0.5f ? -v : v);
            };
        }
    }

    /** Whether two results of the same element agree. */
    interface Tolerance {
        boolean accepts(int expectedBits, int actualBits);

        Tolerance BITS = (e, a) -> e == a;

        /** Equal bits, both NaN, or finite and within n units in the last place. */
        static Tolerance ulps(int n) {
            return (e, a) -> {
                if (e == a) return true;
                float fe = Float.intBitsToFloat(e), fa = Float.intBitsToFloat(a);
                if (Float.isNaN(fe) || Float.isNaN(fa)) return Float.isNaN(fe) && Float.isNaN(fa);
                if (Float.isInfinite(fe) || Float.isInfinite(fa)) return false;
                return ulpDistance(fe, fa) <= n;
            };
        }

        /** As ulps(n), or finite and at most {@code absolute} apart (a sum that cancels a block's last bits). */
        static Tolerance ulpsOrAbsolute(int n, double absolute) {
            return (e, a) -> {
                float fe = Float.intBitsToFloat(e), fa = Float.intBitsToFloat(a);
                return ulps(n).accepts(e, a) || (Float.isFinite(fe) && Float.isFinite(fa) && Math.abs((double) fe - fa) <= absolute);
            };
        }
    }

    /** Ordered distance in floats between two finite values (0 for +0 and -0). */
    static long ulpDistance(float x, float y) {
        return Math.abs(ordered(x) - ordered(y));
    }

    private static long ordered(float f) {
        int b = Float.floatToRawIntBits(f);
        return b >= 0 ? b : -(long) (b & 0x7FFFFFFF);
    }

    static float unit(long seed, int m, int i, int j) {
        long z = seed * 0x9E3779B97F4A7C15L + m * 0xBF58476D1CE4E5B9L + i * 0x94D049BB133111EBL + j * 0x2545F4914F6CDD1DL;
        z = (z ^ (z >>> 30)) * 0xBF58476D1CE4E5B9L;
        z = (z ^ (z >>> 27)) * 0x94D049BB133111EBL;
        z ^= z >>> 31;
        return (z >>> 40) / (float) (1 << 24);
    }

    /** A native under test: its maps in argument order, which of them it writes. */
    static final class Op {
        final String name;
        final int maps;
        final int written;
        final int[] writtenMaps;
        /** Maps per stride group: 1, or 3 for the channels of a triple. */
        final int group;
        final Call call;
        TripleModel model;
        Tolerance blocks = Tolerance.BITS;
        TripleModel blockModel;
        int blockSize;

        /** {@code written} is the index of the one map the native writes (an in-place native has one map, index 0). */
        Op(String name, int maps, int written, Call call) {
            this(name, maps, new int[] {written}, 1, call);
        }

        private Op(String name, int maps, int[] writtenMaps, int group, Call call) {
            this.name = name;
            this.maps = maps;
            this.written = writtenMaps[0];
            this.writtenMaps = writtenMaps;
            this.group = group;
            this.call = call;
        }

        /**
         * A native on {@code triples} triples (3 channels each, in argument order) that writes triple
         * {@code writtenTriple}; a native on one triple works in place.
         */
        static Op triples(String name, int triples, int writtenTriple, Call call) {
            int w = 3 * writtenTriple;
            return new Op(name, 3 * triples, new int[] {w, w + 1, w + 2}, 3, call);
        }

        Op model(Model m) { model = v -> new float[] {m.apply(v)}; return this; }

        /** The element form of every written channel. */
        Op channels(TripleModel m) { model = m; return this; }

        /** How far the flat run's vector blocks may be from the element path. */
        Op blocks(Tolerance t) { blocks = t; return this; }

        /**
         * The exact form of the vector blocks of {@code size} elements, where it differs from the element path:
         * the flat run's block elements must match it bit for bit, its other elements the element path.
         */
        Op blocks(int size, TripleModel m) { blockSize = size; blockModel = m; return this; }

        boolean inPlace() { return maps == writtenMaps.length; }

        boolean writes(int map) {
            for (int w : writtenMaps) if (w == map) return true;
            return false;
        }

        @Override
        public String toString() { return name; }
    }

    /** Where a map lies in the buffer: element offset of (0, 0) and its strides. */
    record Place(long offset, int rowStride, int elemStride) {}

    /** The shape of a call and the place of every map; offsets normalised to leave MARGIN elements in front. */
    static final class Layout {
        final int rows, width;
        final Place[] places;
        final int size;

        Layout(int rows, int width, Place... raw) {
            this.rows = rows;
            this.width = width;
            long lo = Long.MAX_VALUE, hi = Long.MIN_VALUE;
            for (Place p : raw) {
                long[] range = range(p, Math.max(rows, 1), Math.max(width, 1));
                lo = Math.min(lo, range[0]);
                hi = Math.max(hi, range[1]);
            }
            places = new Place[raw.length];
            for (int m = 0; m < raw.length; m++)
                places[m] = new Place(raw[m].offset - lo + MARGIN, raw[m].rowStride, raw[m].elemStride);
            size = Math.toIntExact(hi - lo + 1 + 2 * MARGIN);
        }

        private static long[] range(Place p, int rows, int width) {
            long r = (long) (rows - 1) * p.rowStride, e = (long) (width - 1) * p.elemStride;
            return new long[] {p.offset + Math.min(r, 0) + Math.min(e, 0), p.offset + Math.max(r, 0) + Math.max(e, 0)};
        }

        /** Maps one after another with GAP canaries between, each with its own strides. */
        static Layout separate(int rows, int width, int[] rowStrides, int[] elemStrides) {
            Place[] p = new Place[rowStrides.length];
            long cursor = 0;
            for (int m = 0; m < p.length; m++) {
                Place probe = new Place(0, rowStrides[m], elemStrides[m]);
                long[] range = range(probe, Math.max(rows, 1), Math.max(width, 1));
                p[m] = new Place(cursor - range[0], rowStrides[m], elemStrides[m]);
                cursor += range[1] - range[0] + 1 + GAP;
            }
            return new Layout(rows, width, p);
        }

        static Layout withStride(int rows, int width, int maps, int stride) {
            int[] rs = new int[maps], es = new int[maps];
            java.util.Arrays.fill(rs, stride);
            java.util.Arrays.fill(es, 1);
            return separate(rows, width, rs, es);
        }

        /** Every stride equal to width: the flat path. */
        static Layout flat(int rows, int width, int maps) { return withStride(rows, width, maps, width); }

        /** Every stride width + 1: the element path on the same data. */
        static Layout padded(int rows, int width, int maps) { return withStride(rows, width, maps, width + 1); }

        /** The same shape with map {@code moved} placed {@code shift} elements from map {@code anchor}. */
        Layout moved(int moved, int anchor, long shift) {
            Place[] p = places.clone();
            Place a = places[anchor], b = places[moved];
            p[moved] = new Place(a.offset + shift, b.rowStride, b.elemStride);
            return new Layout(rows, width, p);
        }

        Layout withShape(int rows, int width) { return new Layout(rows, width, places); }

        long element(int m, int i, int j) {
            Place p = places[m];
            return p.offset + (long) i * p.rowStride + (long) j * p.elemStride;
        }

        /** Canaries everywhere, then the data of each map at its elements (later maps win where maps share memory). */
        int[] initial(Data data) {
            int[] b = new int[size];
            java.util.Arrays.fill(b, CANARY);
            for (int m = 0; m < places.length; m++)
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++) b[(int) element(m, i, j)] = data.bits(m, i, j);
            return b;
        }

        String describe(int index) {
            List<String> at = new ArrayList<>();
            for (int m = 0; m < places.length; m++)
                for (int i = 0; i < rows; i++)
                    for (int j = 0; j < width; j++)
                        if (element(m, i, j) == index) at.add("map " + m + " (" + i + ", " + j + ")");
            return "buffer[" + index + "] " + (at.isEmpty() ? "(no element)" : String.join(", ", at)) + " of " + this;
        }

        @Override
        public String toString() {
            StringBuilder s = new StringBuilder(rows + "x" + width + " {");
            for (Place p : places) s.append(" @").append(p.offset).append('/').append(p.rowStride).append(',').append(p.elemStride);
            return s.append(" }").toString();
        }
    }

    // ---- running ----

    /** Runs the native once over the whole layout; returns the buffer after the call. */
    static int[] run(Op op, Layout l, int[] initial) {
        return run(op.call, op.maps, l, l.rows, l.width, initial);
    }

    static int[] run(Call call, int maps, Layout l, int rows, int width, int[] initial) {
        try (NativeMemory mem = NativeMemory.allocate(4L * l.size, 4)) {
            putInts(mem, initial);
            long[] address = new long[maps];
            int[] rs = new int[maps], es = new int[maps];
            for (int m = 0; m < maps; m++) {
                address[m] = mem.at(4 * l.places[m].offset);
                rs[m] = l.places[m].rowStride;
                es[m] = l.places[m].elemStride;
            }
            call.run(rows, width, address, rs, es);
            mem.checkGuards();
            return getInts(mem, l.size);
        }
    }

    /** The element-by-element reference: one 1 x 1 call per element, ascending. */
    static int[] runElementwise(Op op, Layout l, int[] initial) {
        try (NativeMemory mem = NativeMemory.allocate(4L * l.size, 4)) {
            putInts(mem, initial);
            long[] address = new long[op.maps];
            int[] ones = new int[op.maps];
            java.util.Arrays.fill(ones, 1);
            for (int i = 0; i < l.rows; i++)
                for (int j = 0; j < l.width; j++) {
                    for (int m = 0; m < op.maps; m++) address[m] = mem.at(4 * l.element(m, i, j));
                    op.call.run(1, 1, address, ones, ones);
                }
            mem.checkGuards();
            return getInts(mem, l.size);
        }
    }

    static void putInts(NativeMemory mem, int[] v) {
        for (int k = 0; k < v.length; k++) NativeMemory.UNSAFE.putInt(mem.address() + 4L * k, v[k]);
    }

    static int[] getInts(NativeMemory mem, int n) {
        int[] r = new int[n];
        for (int k = 0; k < n; k++) r[k] = NativeMemory.UNSAFE.getInt(mem.address() + 4L * k);
        return r;
    }

    // ---- assertions ----

    static void assertSameBuffers(int[] expected, int[] actual, Layout l, String what) {
        for (int k = 0; k < expected.length; k++)
            if (expected[k] != actual[k])
                fail(what + ": " + l.describe(k) + ": expected " + show(expected[k]) + ", got " + show(actual[k]));
    }

    /** Every position that is no element of a written map keeps its initial bits. */
    static void assertOnlyOutputWritten(Op op, Layout l, int[] initial, int[] after, String what) {
        boolean[] output = new boolean[l.size];
        for (int w : op.writtenMaps)
            for (int i = 0; i < l.rows; i++)
                for (int j = 0; j < l.width; j++) output[(int) l.element(w, i, j)] = true;
        for (int k = 0; k < l.size; k++)
            if (!output[k] && initial[k] != after[k])
                fail(what + ": wrote " + l.describe(k) + ": " + show(initial[k]) + " became " + show(after[k]));
    }

    static String show(int bits) {
        return String.format("%s (0x%08X)", Float.intBitsToFloat(bits), bits);
    }

    // ---- the standard checks ----

    static final int[][] SHAPES = {{1, 1}, {1, 3}, {3, 5}, {4, 4}, {1, 7}, {2, 4}, {2, 8}, {1, 37}, {7, 9}, {5, 16}, {3, 33}};
    static final int[][] EMPTY_SHAPES = {{0, 4}, {4, 0}, {-1, 4}, {4, -1}, {-3, -3}, {0, 0}, {Integer.MIN_VALUE, 4}};

    /** Every standard check; the natives whose elements depend on (i, j) itself use the parts they can. */
    static void checkAll(Op op, Data data) {
        flatAgainstPadded(op, data);
        emptyShapesWriteNothing(op);
        differentStrides(op, data);
        if (op.group == 3) {
            overlappingTriples(op, data);
        } else if (!op.inPlace()) {
            overlappingOutputs(op, data);
        }
    }

    /**
     * Flat run (vector blocks) against the padded run (element path) of the
     * same data, for shapes around every block size; the padded run also
     * against the element-wise reference and the model.
     */
    static void flatAgainstPadded(Op op, Data data) {
        for (int[] s : SHAPES) {
            int rows = s[0], width = s[1];
            Layout flat = Layout.flat(rows, width, op.maps), padded = Layout.padded(rows, width, op.maps);
            int[] flatInit = flat.initial(data), paddedInit = padded.initial(data);
            int[] flatOut = run(op, flat, flatInit), paddedOut = run(op, padded, paddedInit);
            String what = op + " " + rows + "x" + width;
            assertOnlyOutputWritten(op, flat, flatInit, flatOut, what + " flat");
            assertOnlyOutputWritten(op, padded, paddedInit, paddedOut, what + " padded");
            assertSameBuffers(runElementwise(op, padded, paddedInit), paddedOut, padded, what + " padded vs elementwise");
            int n = rows * width, blocked = op.blockModel != null && n >= op.blockSize ? n - n % op.blockSize : 0;
            for (int i = 0; i < rows; i++)
                for (int j = 0; j < width; j++) {
                    float[] before = new float[op.maps];
                    for (int m = 0; m < op.maps; m++) before[m] = Float.intBitsToFloat(paddedInit[(int) padded.element(m, i, j)]);
                    boolean inBlock = i * width + j < blocked;
                    float[] blockWant = inBlock ? op.blockModel.apply(before) : null;
                    float[] want = op.model != null ? op.model.apply(before) : null;
                    for (int c = 0; c < op.writtenMaps.length; c++) {
                        int w = op.writtenMaps[c];
                        String at = " map " + w + " at (" + i + ", " + j + ")";
                        int e = paddedOut[(int) padded.element(w, i, j)];
                        int a = flatOut[(int) flat.element(w, i, j)];
                        if (inBlock) {
                            if (!sameOrBothNaN(Float.floatToRawIntBits(blockWant[c]), a))
                                fail(what + " block model" + at + " of " + java.util.Arrays.toString(before) + ": expected "
                                     + show(Float.floatToRawIntBits(blockWant[c])) + ", got " + show(a));
                        } else if (!(op.blockModel != null ? Tolerance.BITS : op.blocks).accepts(e, a))
                            fail(what + " flat vs padded" + at + ": element path " + show(e) + ", flat " + show(a));
                        if (want != null && !sameOrBothNaN(Float.floatToRawIntBits(want[c]), e))
                            fail(what + " model" + at + " of " + java.util.Arrays.toString(before) + ": expected "
                                 + show(Float.floatToRawIntBits(want[c])) + ", got " + show(e));
                    }
                }
        }
    }

    /** Equal bits, or both NaN (computed NaNs carry the processor's default pattern). */
    static boolean sameOrBothNaN(int expected, int actual) {
        return expected == actual || (Float.isNaN(Float.intBitsToFloat(expected)) && Float.isNaN(Float.intBitsToFloat(actual)));
    }

    /** rows or width 0 or negative: on the flat and on the strided layout nothing changes. */
    static void emptyShapesWriteNothing(Op op) {
        Data data = Data.uniform(99, -2, 2);
        for (Layout l : new Layout[] {Layout.flat(4, 4, op.maps), Layout.padded(4, 4, op.maps)}) {
            int[] init = l.initial(data);
            for (int[] s : EMPTY_SHAPES) {
                // Strides as for width 4, so a flat layout is flat only when width is 4; test both.
                int[] after = run(op.call, op.maps, l, s[0], s[1], init);
                assertSameBuffers(init, after, l, op + " shape " + s[0] + "x" + s[1]);
                Layout same = sameStrideAsWidth(l, s[1]);
                int[] init2 = same.initial(data);
                assertSameBuffers(init2, run(op.call, op.maps, same, s[0], s[1], init2), same,
                                  op + " shape " + s[0] + "x" + s[1] + " with stride = width");
            }
        }
    }

    private static Layout sameStrideAsWidth(Layout l, int width) {
        Place[] p = new Place[l.places.length];
        for (int m = 0; m < p.length; m++) p[m] = new Place(l.places[m].offset + 64L * m, width, 1);
        return new Layout(4, 4, p);
    }

    /**
     * Each map with its own stride (3 x 2 with strides 2, 5, 3, 4, ..., one map alone 5): the strided path,
     * against the reference.
     */
    static void differentStrides(Op op, Data data) {
        int groups = op.maps / op.group;
        int[] choices = groups == 1 ? new int[] {5} : new int[] {2, 5, 3, 4, 6};
        for (int rotate = 0; rotate < groups; rotate++) {
            int[] rs = new int[op.maps], es = new int[op.maps];
            for (int m = 0; m < op.maps; m++) {
                rs[m] = choices[(m / op.group + rotate) % choices.length];
                es[m] = 1;
            }
            Layout l = Layout.separate(3, 2, rs, es);
            int[] init = l.initial(data);
            int[] after = run(op, l, init);
            String what = op + " strides " + java.util.Arrays.toString(rs);
            assertOnlyOutputWritten(op, l, init, after, what);
            assertSameBuffers(runElementwise(op, l, init), after, l, what);
        }
    }

    /**
     * The output on the same memory as each input, and shifted one element
     * either way, on flat calls long enough for blocks: the overlap test must
     * send them element by element in ascending order, as the reference does.
     */
    static void overlappingOutputs(Op op, Data data) {
        for (int[] s : new int[][] {{4, 8}, {1, 37}}) {
            Layout base = Layout.flat(s[0], s[1], op.maps);
            for (int anchor = 0; anchor < op.maps; anchor++) {
                if (anchor == op.written) continue;
                for (long shift : new long[] {0, 1, -1}) {
                    Layout l = base.moved(op.written, anchor, shift);
                    int[] init = l.initial(data);
                    int[] after = run(op, l, init);
                    String what = op + " output at map " + anchor + (shift == 0 ? "" : (shift > 0 ? " + " : " - ") + Math.abs(shift));
                    assertSameBuffers(runElementwise(op, l, init), after, l, what);
                }
                // Same memory gives what separate maps give, also when the output
                // initially holds the input's data (accumulate reads it).
                Layout same = base.moved(op.written, anchor, 0);
                final int input = anchor;
                Data shared = (m, i, j) -> data.bits(m == op.written ? input : m, i, j);
                int[] sameOut = run(op, same, same.initial(shared));
                Layout separate = Layout.padded(s[0], s[1], op.maps);
                int[] sepOut = run(op, separate, separate.initial(shared));
                for (int i = 0; i < s[0]; i++)
                    for (int j = 0; j < s[1]; j++)
                        assertEquals(show(sepOut[(int) separate.element(op.written, i, j)]),
                                     show(sameOut[(int) same.element(op.written, i, j)]),
                                     op + " output = map " + anchor + " at (" + i + ", " + j + ")");
            }
        }
    }

    /**
     * Triples: the whole output triple on each input triple, and each written channel on every other channel
     * (inputs and the other outputs), at the same memory and shifted one element either way, on flat calls long
     * enough for blocks, against the element-by-element reference. At the same memory as an input (the whole
     * triple, or one channel such as out.dx on b.v) the result also equals that of separate maps holding the
     * same data.
     */
    static void overlappingTriples(Op op, Data data) {
        for (int[] s : new int[][] {{4, 8}, {1, 37}}) {
            Layout base = Layout.flat(s[0], s[1], op.maps);
            List<int[][]> moves = new ArrayList<>();  // {written channel, anchor channel} pairs
            for (int t = 0; t < op.maps / 3; t++)
                if (!op.writes(3 * t)) moves.add(new int[][] {{op.written, 3 * t}, {op.written + 1, 3 * t + 1}, {op.written + 2, 3 * t + 2}});
            for (int w : op.writtenMaps)
                for (int m = 0; m < op.maps; m++)
                    if (m != w) moves.add(new int[][] {{w, m}});
            for (int[][] move : moves) {
                String what = op + " " + s[0] + "x" + s[1];
                for (int[] pair : move) what += " map " + pair[0] + " at map " + pair[1];
                for (long shift : new long[] {0, 1, -1}) {
                    Layout l = base;
                    for (int[] pair : move) l = l.moved(pair[0], pair[1], shift);
                    int[] init = l.initial(data);
                    assertSameBuffers(runElementwise(op, l, init), run(op, l, init), l, what + " shift " + shift);
                }
                boolean ontoInputs = true;
                for (int[] pair : move) ontoInputs &= !op.writes(pair[1]);
                if (!ontoInputs) continue;
                Layout same = base;
                int[] source = new int[op.maps];
                for (int m = 0; m < op.maps; m++) source[m] = m;
                for (int[] pair : move) {
                    same = same.moved(pair[0], pair[1], 0);
                    source[pair[0]] = pair[1];
                }
                Data shared = (m, i, j) -> data.bits(source[m], i, j);
                int[] sameOut = run(op, same, same.initial(shared));
                Layout separate = Layout.padded(s[0], s[1], op.maps);
                int[] sepOut = run(op, separate, separate.initial(shared));
                for (int[] pair : move)
                    for (int i = 0; i < s[0]; i++)
                        for (int j = 0; j < s[1]; j++)
                            assertEquals(show(sepOut[(int) separate.element(pair[0], i, j)]),
                                         show(sameOut[(int) same.element(pair[0], i, j)]), what + " at (" + i + ", " + j + ")");
            }
        }
    }

    /** Whether the function of a native bends within {@code step} of an element's inputs (all maps' values there). */
    interface Kink {
        boolean near(float[] before, float step);
    }

    /**
     * Finite differences through the native: every input triple's value moved by +-step along its own d/dx
     * channel (then d/dy); the change of out.v over 2 step must match the written d/dx (d/dy) within 2e-3,
     * relative above 1. On the flat path (blocks and tail) and the padded path; elements where {@code kink}
     * says the function bends within the step are skipped, and most elements must remain.
     */
    static void finiteDifferences(Op op, Data data, Kink kink) {
        final float step = 1e-3f;
        for (boolean flatPath : new boolean[] {true, false}) {
            Layout l = flatPath ? Layout.flat(5, 7, op.maps) : Layout.padded(5, 7, op.maps);
            int[] init = l.initial(data), base = run(op, l, init);
            for (int dir = 1; dir <= 2; dir++) {
                int[][] moved = new int[2][];
                for (int side = 0; side < 2; side++) {
                    int[] b = init.clone();
                    float signed = side == 0 ? step : -step;
                    for (int t = 0; t < op.maps / 3; t++) {
                        if (!op.inPlace() && op.writes(3 * t)) continue;
                        for (int i = 0; i < l.rows; i++)
                            for (int j = 0; j < l.width; j++) {
                                int v = (int) l.element(3 * t, i, j), d = (int) l.element(3 * t + dir, i, j);
                                b[v] = Float.floatToRawIntBits(Float.intBitsToFloat(init[v]) + signed * Float.intBitsToFloat(init[d]));
                            }
                    }
                    moved[side] = run(op, l, b);
                }
                int checked = 0;
                for (int i = 0; i < l.rows; i++)
                    for (int j = 0; j < l.width; j++) {
                        float[] before = new float[op.maps];
                        for (int m = 0; m < op.maps; m++) before[m] = Float.intBitsToFloat(init[(int) l.element(m, i, j)]);
                        if (kink.near(before, step)) continue;
                        int v = (int) l.element(op.written, i, j);
                        double fd = ((double) Float.intBitsToFloat(moved[0][v]) - Float.intBitsToFloat(moved[1][v])) / (2 * step);
                        double d = Float.intBitsToFloat(base[(int) l.element(op.written + dir, i, j)]);
                        if (!(Math.abs(fd - d) <= 2e-3 * Math.max(1, Math.abs(d))))
                            fail(op + (flatPath ? " flat" : " padded") + " d/d" + (dir == 1 ? "x" : "y") + " at (" + i + ", " + j + ") of "
                                 + java.util.Arrays.toString(before) + ": written " + d + ", finite difference " + fd);
                        checked++;
                    }
                assertTrue(checked >= l.rows * l.width / 2, op + ": only " + checked + " elements away from kinks");
            }
        }
    }

    /**
     * A triple native with every element of triple t holding triples[t] (v, dx, dy; the written triple's entry
     * is its prior value): the written triple after a flat call of {@code block} elements (one vector block),
     * a flat call of block - 1 elements and a strided call (both element by element), as result[path][channel].
     * Every element of a call must come out the same.
     */
    static float[][] tripleEverywhere(Op op, int block, float[]... triples) {
        int[][] shapes = {{1, block, block}, {1, block - 1, block - 1}, {3, 4, 5}};
        float[][] r = new float[3][3];
        for (int s = 0; s < 3; s++) {
            int rows = shapes[s][0], width = shapes[s][1], stride = shapes[s][2], n = rows * stride;
            NativeMemory[] mem = new NativeMemory[op.maps];
            try {
                long[] address = new long[op.maps];
                int[] strides = new int[op.maps], ones = new int[op.maps];
                for (int m = 0; m < op.maps; m++) {
                    mem[m] = filled(n, triples[m / 3][m % 3]);
                    address[m] = mem[m].address();
                    strides[m] = stride;
                    ones[m] = 1;
                }
                op.call.run(rows, width, address, strides, ones);
                int last = (rows - 1) * stride + width - 1;
                for (int c = 0; c < 3; c++) {
                    float[] v = read(mem[op.written + c], n);
                    r[s][c] = v[0];
                    assertEquals(Float.floatToRawIntBits(v[0]), Float.floatToRawIntBits(v[last]), op + " first and last element");
                }
            } finally {
                for (NativeMemory m : mem)
                    if (m != null) m.close();
            }
        }
        return r;
    }

    /** Paths of {@link #tripleEverywhere}: exact bits (any NaN for a NaN), the block path within {@code blockUlps}. */
    static void expectTriple(String what, float[] block, float[] loop, float[][] got, int blockUlps) {
        String[] channel = {"v", "dx", "dy"};
        String[] path = {"in a vector block", "in the flat tail loop", "on the strided path"};
        for (int s = 0; s < 3; s++)
            for (int c = 0; c < 3; c++) {
                float want = s == 0 ? block[c] : loop[c];
                int wantBits = Float.floatToRawIntBits(want), gotBits = Float.floatToRawIntBits(got[s][c]);
                Tolerance t = s == 0 ? Tolerance.ulps(blockUlps) : Tolerance.BITS;
                if (!(sameOrBothNaN(wantBits, gotBits) || t.accepts(wantBits, gotBits)))
                    fail(what + " " + path[s] + ", " + channel[c] + ": expected " + show(wantBits) + ", got " + show(gotBits));
            }
    }

    static void expectTriple(String what, float[] block, float[] loop, float[][] got) { expectTriple(what, block, loop, got, 0); }

    // ---- small direct helpers for value tests ----

    /** Floats in fresh memory (guarded); the caller closes it. */
    static NativeMemory floats(float... v) {
        NativeMemory m = NativeMemory.allocate(4L * Math.max(v.length, 1), 4);
        m.putFloats(0, v);
        return m;
    }

    static NativeMemory filled(int n, float v) {
        float[] a = new float[n];
        java.util.Arrays.fill(a, v);
        return floats(a);
    }

    static float[] read(NativeMemory m, int n) { return m.getFloats(0, n); }

    static void assertBits(float expected, float actual, String what) {
        assertEquals(show(Float.floatToRawIntBits(expected)), show(Float.floatToRawIntBits(actual)), what);
    }
}
