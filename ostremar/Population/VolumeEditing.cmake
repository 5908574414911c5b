# Volume editing: grid fills and shape writers (sources, entry files, tests, Java files).
target_sources(ostremar_objs PRIVATE
    GridFills.cpp
    PerlinNoiseGradient3d.cpp
    SurfaceFill3d.cpp
    SurfaceFields.cpp
    SurfaceIndices.cpp
    ../Jni/natives_VoxelOperations.cpp)
zorvak_java_sources(natives/VoxelOperations.java)
zorvak_java_tests(natives.VoxelOperationsGridFillsTest natives.VoxelOperationsSurface3dTest
                  natives.VoxelOperationsTerrainMeshTest
                  natives.VoxelOperationsSurfaceIndicesTest natives.VoxelOperationsSurfaceFieldsTest
    FILES natives/VoxelGridSupport.java natives/VoxelOperationsGridFillsTest.java natives/VoxelOperationsSurface3dTest.java
          natives/VoxelOperationsTerrainMeshTest.java
          natives/VoxelOperationsSurfaceIndicesTest.java natives/VoxelOperationsSurfaceFieldsTest.java)
ostremar_add_gtest(ostremar_gridfills_tests
    ../tests/Population/GridFillsTest.cpp
    ../tests/Population/GridFillsNoiseGradientTest.cpp
    ../tests/Population/GridFillsSurface3dTest.cpp)
# Shape writers: the shared core with the box and cylinder.
target_sources(ostremar_objs PRIVATE VoxelShapeOperations.cpp)
zorvak_java_tests(natives.VoxelOperationsShapesTest FILES natives/VoxelOperationsShapesTest.java)
ostremar_add_gtest(ostremar_shapes_tests ../tests/Population/VoxelShapeOperationsTest.cpp)
# Oriented box and convex prism writers.
target_sources(ostremar_objs PRIVATE OrientedBoxWriter.cpp ConvexPolyWriter.cpp)
zorvak_java_tests(natives.VoxelOperationsOrientedBoxTest natives.VoxelOperationsConvexPolyTest
    FILES natives/VoxelOperationsOrientedBoxTest.java natives/VoxelOperationsConvexPolyTest.java)
ostremar_add_gtest(ostremar_convexshape_tests ../tests/Population/ConvexShapeRangesTest.cpp)
# Sphere writers.
target_sources(ostremar_objs PRIVATE SphereWriter.cpp)
zorvak_java_tests(natives.VoxelOperationsSphereTest FILES natives/VoxelOperationsSphereTest.java)
