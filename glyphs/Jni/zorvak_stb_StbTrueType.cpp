// JNI entry point of zorvak.stb.StbTrueType: check the sizes, take the
// string's text only while the ranges are built, then pack.
#include "zorvak_stb_StbTrueType.h"

#include "../../ostremar/Jni/JniArgs.h"

#include "../GlyphAtlas.h"

using namespace Glyphbake;

JNIEXPORT void JNICALL Java_zorvak_stb_StbTrueType_createBitmap(JNIEnv* env, jclass, jlong fontData,
                                                                           jfloat fontSize, jstring chars,
                                                                           jlong pixels, jint width, jint height,
                                                                           jint oversample, jlong charData) {
    if (chars == nullptr || !atlasArgumentsValid(width, height, oversample)) return;
    const char* text = env->GetStringUTFChars(chars, nullptr);
    if (text == nullptr) return; // the VM's OutOfMemoryError is pending
    const jsize length = env->GetStringLength(chars);
    RangeList ranges;
    const bool collected =
        collectRanges(text, length, fontSize, jni::ptr<stbtt_packedchar>(charData), ranges);
    env->ReleaseStringUTFChars(chars, text);
    if (collected)
        packAtlas(jni::ptr<const unsigned char>(fontData), jni::ptr<unsigned char>(pixels), width,
                  height, oversample, ranges);
}
