# maps benchmarks: zorvak_add_benchmark(name files... LIBS ostremar_objs)
zorvak_add_benchmark(bench_maps MapsBench.cpp MaterialBench.cpp LIBS ostremar_objs)
