// natives.MaterialOperations: unpacks the arguments and calls the painting kernels.
#include "natives_MaterialOperations.h"

#include "maps/MaterialMaps.h"

#include <cstdint>

using namespace Ostrem;

namespace {

MapShape shapeOf(jint rows, jint width) { return {rows, width}; }
FloatMap2d floatsAt(jlong address, jint stride) { return {reinterpret_cast<float*>(address), stride}; }
MaterialMap2d materialsAt(jlong address, jint stride) { return {reinterpret_cast<std::uint8_t*>(address), stride}; }
ColorMap2d colorsAt(jlong address, jint stride) { return {reinterpret_cast<ColorWord*>(address), stride}; }
ColorWord colorOf(jint word) { return ColorWord(word); }
std::uint8_t materialOf(jbyte material) { return std::uint8_t(material); }

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dColor(JNIEnv*, jclass, jint rows, jint width,
                                                                       jlong colors, jint colorsRowStride,
                                                                       jint color) {
    writeAll2dColor(shapeOf(rows, width), colorsAt(colors, colorsRowStride), colorOf(color));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dCheckerboardPattern(
    JNIEnv*, jclass, jint rows, jint width, jlong materials, jint materialsRowStride, jlong colors,
    jint colorsRowStride, jfloat freqI, jfloat freqJ, jfloat offsetI, jfloat offsetJ, jbyte materialA,
    jbyte materialB, jint colorA, jint colorB) {
    const CheckerboardPattern pattern{freqI, freqJ, offsetI, offsetJ, materialOf(materialA), materialOf(materialB),
                                      colorOf(colorA), colorOf(colorB)};
    writeAll2dCheckerboardPattern(shapeOf(rows, width), materialsAt(materials, materialsRowStride),
                                  colorsAt(colors, colorsRowStride), pattern);
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dLerpedColor(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jlong colors, jint colorsRowStride,
    jfloat weightOffset, jfloat weightScale, jint color0, jint color1) {
    writeAll2dLerpedColor(shapeOf(rows, width), floatsAt(values, valuesRowStride), colorsAt(colors, colorsRowStride),
                          weightOffset, weightScale, colorOf(color0), colorOf(color1));
}

JNIEXPORT void JNICALL Java_natives_MaterialOperations_writeAll2dHsvColorHueFreq(
    JNIEnv*, jclass, jint rows, jint width, jlong values, jint valuesRowStride, jfloat hueScale, jlong colors,
    jint colorsRowStride, jfloat hueOffset, jfloat hueFreqI, jfloat hueFreqJ, jfloat saturation, jfloat brightness,
    jboolean supersample) {
    const HsvHueRamp ramp{hueOffset, hueFreqI, hueFreqJ, saturation, brightness};
    writeAll2dHsvColorHueFreq(shapeOf(rows, width), floatsAt(values, valuesRowStride), hueScale,
                              colorsAt(colors, colorsRowStride), ramp, supersample != 0);
}

} // extern "C"
