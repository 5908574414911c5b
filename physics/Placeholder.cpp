// Filled in by this deliverable's natives.
