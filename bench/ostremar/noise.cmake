# noise benchmarks: zorvak_add_benchmark(name files... LIBS ostremar_objs)
zorvak_add_benchmark(bench_noise ${CMAKE_CURRENT_SOURCE_DIR}/NoiseBench.cpp LIBS ostremar_objs)
