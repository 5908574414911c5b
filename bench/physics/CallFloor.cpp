// The JNI call floor of the physics binding: a JVM started in this process runs
// a JIT-compiled Java loop over KinebridgeNative.getGeometryType, a one-line
// forward; the benchmark reports the loop's own time per call.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Jvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID loop = nullptr;
    jlong geometry = 0;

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
        loop = env->GetStaticMethodID(cls, "loop", "(JI)J");
        jmethodID create = env->GetStaticMethodID(cls, "createGeometry", "()J");
        geometry = env->CallStaticLongMethod(cls, create);
        check();
        // Warm up until the loop is compiled.
        for (int i = 0; i < 5; ++i) env->CallStaticLongMethod(cls, loop, geometry, 2000000);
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

void BM_GetGeometryTypeFromJava(benchmark::State& state) {
    Jvm& j = jvm();
    const int calls = static_cast<int>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        jlong ns = j.env->CallStaticLongMethod(j.cls, j.loop, j.geometry, calls);
        j.check();
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
        total += static_cast<double>(ns);
    }
    state.SetItemsProcessed(state.iterations() * calls);
    state.counters["ns_per_call"] = total / (static_cast<double>(state.iterations()) * calls);
}

BENCHMARK(BM_GetGeometryTypeFromJava)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
