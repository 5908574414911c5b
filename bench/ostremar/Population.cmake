# Population benchmarks: zorvak_add_benchmark(name files... LIBS ostremar_objs)
zorvak_add_benchmark(bench_block_views BlockViewBench.cpp LIBS ostremar_objs)
zorvak_add_benchmark(bench_condensing CondensingBench.cpp LIBS ostremar_objs)
