# Population benchmarks: zorvak_add_benchmark(name files... LIBS ostremar_objs)
