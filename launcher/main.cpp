// Calvetta: starts the application's Java VM in this process from launch.ini.
#include "Launch.h"

#include <cstdint>

// Hybrid-graphics drivers look these up in the executable's exports and then
// run the process on the discrete GPU.
extern "C" {
__attribute__((visibility("default"), used)) int32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) int32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv) {
    return Calvetta::runMain(argc, argv);
}
