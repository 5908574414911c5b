# VolumeEditing benchmarks: zorvak_add_benchmark(name files... LIBS ostremar_objs)
zorvak_add_benchmark(bench_gridfills GridFillsBench.cpp LIBS ostremar_objs)
zorvak_add_benchmark(bench_surfacefill3d SurfaceFill3dBench.cpp LIBS ostremar_objs)
zorvak_add_benchmark(bench_surfacefields SurfaceFieldsBench.cpp LIBS ostremar_objs)
