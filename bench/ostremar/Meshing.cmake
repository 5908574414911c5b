# Meshing benchmarks: isosurface extraction on the 33^3 grids of BenchGrids.h.
zorvak_add_benchmark(bench_meshing MeshingBench.cpp LIBS ostremar_objs)
