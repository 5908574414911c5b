package zorvak.physics.physx;

/** A scene: contents, settings, filtering, the step and the locks. */
public final class PxnScene {
    private PxnScene() {}

    public static native int offsetof_userData();
    public static native void release(long scene);
    public static native long getPhysics(long scene);
    public static native int getTimestamp(long scene);
    public static native long getTaskManager(long scene);
    public static native long getCpuDispatcher(long scene);
    public static native long getGpuDispatcher(long scene);
    public static native long getScenePvdClient(long scene);
    public static native int getFlags(long scene);
    public static native void setFlag(long scene, int flag, boolean value);
    public static native void getLimits(long scene, long out);
    public static native void setLimits(long scene, long limits);

    public static native void addActor(long scene, long actor);
    public static native void addActors0(long scene, long actors, int count);
    public static native void removeActor(long scene, long actor, boolean wakeOnLostTouch);
    public static native void removeActors(long scene, long actors, int count, boolean wakeOnLostTouch);
    public static native void addArticulation(long scene, long articulation);
    public static native void removeArticulation(long scene, long articulation, boolean wakeOnLostTouch);
    public static native int getNbArticulations(long scene);
    public static native int getArticulations(long scene, long buffer, int bufferSize, int startIndex);
    public static native void addAggregate(long scene, long aggregate);
    public static native void removeAggregate(long scene, long aggregate, boolean wakeOnLostTouch);
    public static native void addCollection(long scene, long collection);
    public static native int getNbActors(long scene, short types);
    public static native int getActors(long scene, short types, long buffer, int bufferSize, int startIndex);
    public static native long getActiveActors(long scene, long countOut);
    public static native int getNbAggregates(long scene);
    public static native int getAggregates(long scene, long buffer, int bufferSize, int startIndex);
    public static native int getNbConstraints(long scene);
    public static native int getConstraints(long scene, long buffer, int bufferSize, int startIndex);
    public static native byte createClient(long scene);

    public static native void getGravity(long scene, long out);
    public static native void setGravity(long scene, float x, float y, float z);
    public static native float getBounceThresholdVelocity(long scene);
    public static native float getFrictionOffsetThreshold(long scene);
    public static native void setBounceThresholdVelocity(long scene, float velocity);
    public static native int getFrictionType(long scene);
    public static native void setFrictionType(long scene, int type);
    public static native void getSimulationStatistics(long scene, long statistics);
    public static native int getSolverBatchSize(long scene);
    public static native void setSolverBatchSize(long scene, int size);
    public static native float getWakeCounterResetValue(long scene);
    public static native void shiftOrigin(long scene, float x, float y, float z);

    public static native long getFilterShaderData(long scene);
    public static native int getFilterShaderDataSize(long scene);
    public static native void setFilterShaderData(long scene, long data, int size);
    public static native long getFilterShader(long scene);
    public static native long getFilterCallback(long scene);
    public static native void resetFiltering0(long scene, long actor);
    public static native void resetFiltering1(long scene, long actor, long shapes, int count);

    public static native long getSimulationEventCallback(long scene);
    public static native void setSimulationEventCallback(long scene, long callback);
    public static native long getContactModifyCallback(long scene);
    public static native void setContactModifyCallback(long scene, long callback);
    public static native long getCCDContactModifyCallback(long scene);
    public static native void setCCDContactModifyCallback(long scene, long callback);
    public static native long getBroadPhaseCallback(long scene);
    public static native void setBroadPhaseCallback(long scene, long callback);

    public static native int getNbContactDataBlocksUsed(long scene);
    public static native int getMaxNbContactDataBlocksUsed(long scene);
    public static native int getContactReportStreamBufferSize(long scene);
    public static native void setNbContactDataBlocks(long scene, int count);
    public static native int getCCDMaxPasses(long scene);
    public static native void setCCDMaxPasses(long scene, int passes);

    /** Bits 0 to 7 the first group's dominance, 8 to 15 the second's. */
    public static native short getDominanceGroupPair(long scene, byte group1, byte group2);
    public static native void setDominanceGroupPair(long scene, byte group1, byte group2, short packed);

    public static native int getBroadPhaseType(long scene);
    public static native boolean getBroadPhaseCaps(long scene, long caps);
    public static native int getNbBroadPhaseRegions(long scene);
    public static native int getBroadPhaseRegions(long scene, long buffer, int bufferSize, int startIndex);
    public static native int addBroadPhaseRegion(long scene, float minX, float minY, float minZ, float maxX,
                                                 float maxY, float maxZ, long userData, boolean populateRegion);
    public static native boolean removeBroadPhaseRegion(long scene, int handle);

    public static native long getRenderBuffer(long scene);
    public static native float getVisualizationParameter(long scene, int parameter);
    public static native boolean setVisualizationParameter(long scene, int parameter, float value);
    public static native void getVisualizationCullingBox(long scene, long out);
    public static native void setVisualizationCullingBox(long scene, long bounds);

    public static native void simulate(long scene, float elapsedTime, long completion, long scratch, int scratchSize,
                                       boolean controlSimulation);
    public static native void collide(long scene, float elapsedTime, long completion, long scratch, int scratchSize,
                                      boolean controlSimulation);
    public static native void advance(long scene, long completion);
    public static native boolean checkResults(long scene, boolean block);
    public static native boolean fetchCollision(long scene, boolean block);
    public static native long fetchResults(long scene, boolean block);
    public static native boolean fetchResultsStart(long scene, long headersOut, long countOut, boolean block);
    public static native void processCallbacks(long scene, long continuation);
    public static native int fetchResultsFinish(long scene);
    public static native void flushSimulation(long scene, boolean sendPendingReports);

    public static native void lockRead(long scene, long file, int line);
    public static native void lockWrite(long scene, long file, int line);
    public static native void unlockRead(long scene);
    public static native void unlockWrite(long scene);

    // Scene queries into the hit buffers of PhysXUtil; the filter data is the four words and the query flags.
    public static native boolean raycast(long scene, float ox, float oy, float oz, float dx, float dy, float dz,
                                         float distance, long hitBuffer, short hitFlags, int word0, int word1,
                                         int word2, int word3, short queryFlags, long filterCallback, long cache);
    public static native boolean sweep(long scene, long geometry, float px, float py, float pz, float qx, float qy,
                                       float qz, float qw, float dx, float dy, float dz, float distance,
                                       long hitBuffer, short hitFlags, int word0, int word1, int word2, int word3,
                                       short queryFlags, long filterCallback, long cache, float inflation);
    public static native boolean overlap(long scene, long geometry, float px, float py, float pz, float qx,
                                         float qy, float qz, float qw, long hitBuffer, int word0, int word1,
                                         int word2, int word3, short queryFlags, long filterCallback);
    public static native void addActors1(long scene, long pruningStructure);
    public static native int getStaticStructure(long scene);
    public static native int getDynamicStructure(long scene);
    public static native int getDynamicTreeRebuildRateHint(long scene);
    public static native void setDynamicTreeRebuildRateHint(long scene, int hint);
    public static native int getSceneQueryStaticTimestamp(long scene);
    public static native void flushQueryUpdates(long scene);
    public static native void forceDynamicTreeRebuild(long scene, boolean rebuildStaticStructure,
                                                      boolean rebuildDynamicStructure);
}
