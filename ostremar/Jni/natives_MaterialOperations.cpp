// natives.MaterialOperations: unpacks the arguments and calls the painting kernels.
#include "natives_MaterialOperations.h"

#include "JniArgs.h"

#include "maps/MaterialMaps.h"

#include <cstdint>
#include <initializer_list>

using namespace Ostrem;

namespace {

// Entry points through which Java paints 2d material and colour maps held in native memory. Each
// one receives addresses as plain longs, pairs them with their row strides through the small
// converters below, and hands the result to a painting kernel. The four selection entries share a
// longer path: selectionCall gathers what they have in common, the entry fills its slots in tests,
// and runSelection picks the kernel and runs it. The three band entries pack their limits and
// values with bandsOf instead. Nothing is kept here between calls, so the caller owns the maps and
// must keep them alive until the call returns.
MapShape shapeOf(jint rows, jint width) { return {rows, width}; }
FloatMap2d floatsAt(jlong address, jint stride) { return {jni::ptr<float>(address), stride}; }
MaterialMap2d materialsAt(jlong address, jint stride) { return {jni::ptr<std::uint8_t>(address), stride}; }
ColorMap2d colorsAt(jlong address, jint stride) { return {jni::ptr<ColorWord>(address), stride}; }
ColorWord colorOf(jint word) { return ColorWord(word); }
// Java bytes are signed, so ids above 127 arrive as negative numbers and the cast restores them:
// -1 becomes 255 and -128 becomes 128. Being explicit, it also lets the result stand inside
// braces, where an implicit signed to unsigned conversion would not compile.
std::uint8_t materialOf(jbyte material) { return std::uint8_t(material); }

// The selection natives: everything but the test and its arguments.
SelectionCall selectionCall(jint rows, jint width, jlong values, jlong valsDx, jlong valsDy, jint valsStride,
                            jlong materials, jint materialsRowStride, jlong colors, jint colorsRowStride,
                            jbyte material, jbyte elseMaterial, jint color, jint elseColor) {
    // Filled by position, so the order must follow the members of SelectionCall. The three value
    // pointers share a type, as do the two materials and the two colours, so a swap within a group
    // would compile and paint wrongly. One stride serves values, valsDx and valsDy, which
    // therefore need the same row layout. The three zeros are the tests slots; the entry
    // overwrites those its test uses and the rest stay 0.
    return {shapeOf(rows, width),
            jni::ptr<const float>(values),
            jni::ptr<const float>(valsDx),
            jni::ptr<const float>(valsDy),
            valsStride,
            materialsAt(materials, materialsRowStride),
            colorsAt(colors, colorsRowStride),
            {0.0f, 0.0f, 0.0f},
            materialOf(material),
            materialOf(elseMaterial),
            colorOf(color),
            colorOf(elseColor)};
}

// Resolves the test and both flags to one kernel, then invokes it at once. The flags are not
// stored in the call, so they reach the kernel only through this choice. The tests slots must be
// filled before this runs.
void runSelection(SelectionTest test, jboolean invert, jboolean writeAll, const SelectionCall& call) {
    selectionKernel(test, jni::isTrue(invert), jni::isTrue(writeAll))(call);
}

// Packs n - 1 thresholds, n materials and n colours into the fixed arrays of Bands. Values keep
// the order in which they are given; nothing is sorted or checked, and the lists must fit the
// arrays.
Bands bandsOf(std::initializer_list<float> thresholds, std::initializer_list<jbyte> materials,
              std::initializer_list<jint> colors) {
    // The empty braces clear the slots that a shorter call leaves alone. With {t0}, {m0, m1}, {c0,
    // c1} the loops write thresholds[0], materials[0] to [1] and colors[0] to [1].
    Bands bands{};
    int k = 0;
    for (float t : thresholds) bands.thresholds[k++] = t;
    // The same index serves all three arrays. Without the reset, the first material after two
    // thresholds would land in slot 2 instead of 0.
    k = 0;
    for (jbyte m : materials) bands.materials[k++] = materialOf(m);
    k = 0;
    for (jint c : colors) bands.colors[k++] = colorOf(c);
    return bands;
}

} // namespace

// Takes no material map, so only colours are painted and material ids stay as they are.
JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dColor(JNIEnv*, jclass, jint rows, jint width,
                                                                       jlong colors, jint colorsRowStride, jint color) {
    writeAll2dColor(shapeOf(rows, width), colorsAt(colors, colorsRowStride), colorOf(color));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dCheckerboardPattern(
    JNIEnv*, jclass, jint rows, jint width, jlong materials, jint materialsRowStride, jlong colors,
    jint colorsRowStride, jfloat freqI, jfloat freqJ, jfloat offsetI, jfloat offsetJ, jbyte materialA, jbyte materialB,
    jint colorA, jint colorB) {
    const CheckerboardPattern pattern{
        freqI, freqJ, offsetI, offsetJ, materialOf(materialA), materialOf(materialB), colorOf(colorA), colorOf(colorB)};
    writeAll2dCheckerboardPattern(shapeOf(rows, width), materialsAt(materials, materialsRowStride),
                                  colorsAt(colors, colorsRowStride), pattern);
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dLerpedColor(JNIEnv*, jclass, jint rows, jint width,
                                                                             jlong values, jint valuesRowStride,
                                                                             jlong colors, jint colorsRowStride,
                                                                             jfloat weightOffset, jfloat weightScale,
                                                                             jint color0, jint color1) {
    // The value map is only an input to the blend and colors is the only map handed over for
    // output. The offset goes before the scale, both being plain floats.
    writeAll2dLerpedColor(shapeOf(rows, width), floatsAt(values, valuesRowStride), colorsAt(colors, colorsRowStride),
                          weightOffset, weightScale, colorOf(color0), colorOf(color1));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dHsvColorHueFreq(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jfloat hueScale, jlong colors,
    jint colorsRowStride, jfloat hueOffset, jfloat hueFreqI, jfloat hueFreqJ, jfloat saturation, jfloat brightness,
    jboolean supersample) {
    // hueScale is left out of the ramp and travels beside the value map it belongs to, so the ramp
    // holds just the offset, the two frequencies, saturation and brightness.
    const HsvHueRamp ramp{hueOffset, hueFreqI, hueFreqJ, saturation, brightness};
    writeAll2dHsvColorHueFreq(shapeOf(rows, width), floatsAt(values, valuesRowStride), hueScale,
                              colorsAt(colors, colorsRowStride), ramp, jni::isTrue(supersample));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_write2dInRange(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jlong materials,
    jint materialsRowStride, jlong colors, jint colorsRowStride, jboolean invert, jboolean writeAll, jfloat rangeMin,
    jfloat rangeMax, jbyte material, jbyte elseMaterial, jint color, jint elseColor) {
    // Nothing could be selected: an empty or NaN range without a flag.
    if (!jni::isTrue(invert) && !jni::isTrue(writeAll) && !(rangeMin <= rangeMax)) return;
    // The guard above negates <= so that NaN is caught too, since every such comparison with NaN
    // is false: 2 to 1 and NaN to 5 both return, while 3 to 3 goes on. With invert or writeAll
    // set, an empty range still leaves cells to write and must reach the kernel. The two zeros
    // stand for the derivative addresses, which this entry does not receive.
    SelectionCall call = selectionCall(rows, width, values, 0, 0, valuesRowStride, materials, materialsRowStride,
                                       colors, colorsRowStride, material, elseMaterial, color, elseColor);
    // InRange takes its lower bound from slot 0 and its upper bound from slot 1; slot 2 keeps its
    // 0.
    call.tests[0] = rangeMin;
    call.tests[1] = rangeMax;
    runSelection(SelectionTest::InRange, invert, writeAll, call);
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_write2dAboveThreshold(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jlong materials,
    jint materialsRowStride, jlong colors, jint colorsRowStride, jboolean invert, jboolean writeAll, jfloat threshold,
    jbyte material, jbyte elseMaterial, jint color, jint elseColor) {
    SelectionCall call = selectionCall(rows, width, values, 0, 0, valuesRowStride, materials, materialsRowStride,
                                       colors, colorsRowStride, material, elseMaterial, color, elseColor);
    // A single limit goes in slot 0. There is no early return here, so a NaN threshold is passed
    // on to the kernel.
    call.tests[0] = threshold;
    runSelection(SelectionTest::AboveThreshold, invert, writeAll, call);
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_write2dAboveSlope(
    JNIEnv*, jclass, jint rows, jint width, jlong pValues, jlong pValsDx, jlong pValsDy, jint valsRowStride,
    jlong materials, jint materialsRowStride, jlong colors, jint colorsRowStride, jboolean invert, jboolean writeAll,
    jfloat slopeThreshold, jbyte material, jbyte elseMaterial, jint color, jint elseColor) {
    // Unlike the two entries above, this one supplies real derivative addresses, and all three
    // maps are walked with valsRowStride.
    SelectionCall call =
        selectionCall(rows, width, pValues, pValsDx, pValsDy, valsRowStride, materials, materialsRowStride, colors,
                      colorsRowStride, material, elseMaterial, color, elseColor);
    call.tests[0] = slopeThreshold;
    runSelection(SelectionTest::AboveSlope, invert, writeAll, call);
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_write2dAboveSlopeInRange(
    JNIEnv*, jclass, jint rows, jint width, jlong pValues, jlong pValsDx, jlong pValsDy, jint valsRowStride,
    jlong materials, jint materialsRowStride, jlong colors, jint colorsRowStride, jboolean invert, jboolean writeAll,
    jfloat slopeThreshold, jfloat rangeMin, jfloat rangeMax, jbyte material, jbyte elseMaterial, jint color,
    jint elseColor) {
    SelectionCall call =
        selectionCall(rows, width, pValues, pValsDx, pValsDy, valsRowStride, materials, materialsRowStride, colors,
                      colorsRowStride, material, elseMaterial, color, elseColor);
    // The slots do not follow the argument order: the slope limit comes first from Java but goes
    // last, after the range. Slot 0 therefore means a slope in AboveSlope and a lower bound here.
    // For slope 1.5 and range 10 to 20, tests becomes {10, 20, 1.5}.
    call.tests[0] = rangeMin;
    call.tests[1] = rangeMax;
    call.tests[2] = slopeThreshold;
    runSelection(SelectionTest::AboveSlopeInRange, invert, writeAll, call);
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_mapFloatsToMaterials2(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jlong materials,
    jint materialsRowStride, jlong colors, jint colorsRowStride, jfloat threshold0, jbyte material0, jbyte material1,
    jint color0, jint color1) {
    // One threshold splits the values into two bands, so two materials and two colours go along.
    mapFloatsToMaterials2(shapeOf(rows, width), floatsAt(values, valuesRowStride),
                          materialsAt(materials, materialsRowStride), colorsAt(colors, colorsRowStride),
                          bandsOf({threshold0}, {material0, material1}, {color0, color1}));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_mapFloatsToMaterials3(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jlong materials,
    jint materialsRowStride, jlong colors, jint colorsRowStride, jfloat threshold0, jfloat threshold1, jbyte material0,
    jbyte material1, jbyte material2, jint color0, jint color1, jint color2) {
    // Two thresholds bound three bands. The caller has to give them in the order the kernel
    // expects, because bandsOf copies them as they come.
    mapFloatsToMaterials3(
        shapeOf(rows, width), floatsAt(values, valuesRowStride), materialsAt(materials, materialsRowStride),
        colorsAt(colors, colorsRowStride),
        bandsOf({threshold0, threshold1}, {material0, material1, material2}, {color0, color1, color2}));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_mapFloatsToMaterials4(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jlong materials,
    jint materialsRowStride, jlong colors, jint colorsRowStride, jfloat threshold0, jfloat threshold1,
    jfloat threshold2, jbyte material0, jbyte material1, jbyte material2, jbyte material3, jint color0, jint color1,
    jint color2, jint color3) {
    // The largest band set passed from here, with three thresholds and four values of each kind,
    // so the arrays in Bands must hold at least that many.
    mapFloatsToMaterials4(shapeOf(rows, width), floatsAt(values, valuesRowStride),
                          materialsAt(materials, materialsRowStride), colorsAt(colors, colorsRowStride),
                          bandsOf({threshold0, threshold1, threshold2}, {material0, material1, material2, material3},
                                  {color0, color1, color2, color3}));
}
