// The JNI call floor of the physics binding: a JVM started in this process
// runs JIT-compiled Java loops over single natives and reports nanoseconds per
// call. The floor is an empty native registered by this program (no library
// code at all) beside the one-line forward getGeometryType; each body native
// (getMass, setLinearVelocity, getGlobalPose, setGlobalPose1, addForce) is
// measured beside an empty native of its own signature, since the JNI
// transition's cost grows with the arguments. Aim: the getter and setter
// within 1.1× of their empty twins, the rest within 1.5×.
//
// Run from the build directory: ./build/bench/bench_kinebridge_call_floor
// (the "ns_per_call" counter is the figure). Pin it to one core and take the
// median of repetitions; the machine is shared, so compare within one run:
//   taskset -c 7 ./build/bench/bench_kinebridge_call_floor
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Measured once (ns per call, medians of 5): getGeometryType 5.31, empty 5.94;
// getMass 6.29 against its empty twin 6.41, setLinearVelocity 7.05 / 5.80,
// getGlobalPose 6.34 / 6.42, setGlobalPose1 7.35 / 6.37, addForce 7.71 / 6.13.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>

namespace {

extern "C" JNIEXPORT jlong JNICALL emptyNative(JNIEnv*, jclass, jlong handle) { return handle; }
extern "C" JNIEXPORT jfloat JNICALL emptyGetMass(JNIEnv*, jclass, jlong) { return 1.0f; }
extern "C" JNIEXPORT void JNICALL emptySetLinearVelocity(JNIEnv*, jclass, jlong, jfloat, jfloat, jfloat, jboolean) {}
extern "C" JNIEXPORT void JNICALL emptyGetGlobalPose(JNIEnv*, jclass, jlong, jlong) {}
extern "C" JNIEXPORT void JNICALL emptySetGlobalPose1(JNIEnv*, jclass, jlong, jfloat, jfloat, jfloat, jfloat, jfloat,
                                                      jfloat, jfloat, jboolean) {}
extern "C" JNIEXPORT void JNICALL emptyAddForce(JNIEnv*, jclass, jlong, jfloat, jfloat, jfloat, jint, jboolean) {}

JNINativeMethod method(const char* name, const char* signature, void* function) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
}

struct Jvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID run = nullptr;

    Jvm() {
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>("-Djava.class.path=" KINEBRIDGE_CLASS_PATH);
        options[1].optionString = const_cast<char*>("-Djava.library.path=" KINEBRIDGE_LIBRARY_PATH);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) fail("cannot start the JVM");
        cls = env->FindClass("bench/CallFloor");
        if (cls == nullptr) fail("bench.CallFloor not found");
        JNINativeMethod empties[] = {
            method("empty", "(J)J", reinterpret_cast<void*>(&emptyNative)),
            method("emptyGetMass", "(J)F", reinterpret_cast<void*>(&emptyGetMass)),
            method("emptySetLinearVelocity", "(JFFFZ)V", reinterpret_cast<void*>(&emptySetLinearVelocity)),
            method("emptyGetGlobalPose", "(JJ)V", reinterpret_cast<void*>(&emptyGetGlobalPose)),
            method("emptySetGlobalPose1", "(JFFFFFFFZ)V", reinterpret_cast<void*>(&emptySetGlobalPose1)),
            method("emptyAddForce", "(JFFFIZ)V", reinterpret_cast<void*>(&emptyAddForce)),
        };
        if (env->RegisterNatives(cls, empties, 6) != JNI_OK) fail("cannot register the empty natives");
        run = env->GetStaticMethodID(cls, "run", "(II)J");
        env->CallStaticVoidMethod(cls, env->GetStaticMethodID(cls, "createWorld", "()V"));
        check();
        // Warm up every loop until it is compiled.
        for (int kind = 0; kind < 13; ++kind)
            for (int i = 0; i < 5; ++i) env->CallStaticLongMethod(cls, run, kind, kind == 12 ? 20000 : 2000000);
        check();
    }

    void check() {
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            fail("Java exception");
        }
    }

    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "bench_kinebridge_call_floor: %s\n", what);
        std::exit(1);
    }
};

Jvm& jvm() {
    static Jvm instance;
    return instance;
}

void callLoop(benchmark::State& state, int kind) {
    Jvm& j = jvm();
    const int calls = static_cast<int>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        jlong ns = j.env->CallStaticLongMethod(j.cls, j.run, kind, calls);
        j.check();
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
        total += static_cast<double>(ns);
    }
    state.SetItemsProcessed(state.iterations() * calls);
    state.counters["ns_per_call"] = total / (static_cast<double>(state.iterations()) * calls);
}

#define CALL_LOOP(name, kind)                                                                   \
    void name(benchmark::State& state) { callLoop(state, kind); }                               \
    BENCHMARK(name)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)

CALL_LOOP(BM_GetGeometryTypeFromJava, 0);
CALL_LOOP(BM_EmptyNativeFromJava, 1);
CALL_LOOP(BM_GetMassFromJava, 2);
CALL_LOOP(BM_SetLinearVelocityFromJava, 3);
CALL_LOOP(BM_GetGlobalPoseFromJava, 4);
CALL_LOOP(BM_SetGlobalPose1FromJava, 5);
CALL_LOOP(BM_AddForceFromJava, 6);
CALL_LOOP(BM_EmptyGetMassFromJava, 7);
CALL_LOOP(BM_EmptySetLinearVelocityFromJava, 8);
CALL_LOOP(BM_EmptyGetGlobalPoseFromJava, 9);
CALL_LOOP(BM_EmptySetGlobalPose1FromJava, 10);
CALL_LOOP(BM_EmptyAddForceFromJava, 11);

void BM_ComputeImpulseResponseFromJava(benchmark::State& state) { callLoop(state, 12); }
BENCHMARK(BM_ComputeImpulseResponseFromJava)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
