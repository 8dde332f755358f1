#pragma once

#include <QString>

namespace pacelark::bench {

// What the floor program (a minimal Material window) costs on this machine right now.
struct FloorFigures {
    double firstFrameMs = 0;
    double peakRssMiB = 0;
};

// Starts the floor program on the scene graph backend the app reported ("software", "opengl",
// ...), waits for its first frame, lets it settle, reads its peak memory and ends it.
FloorFigures measureFloor(const QString& graphicsApi);

}  // namespace pacelark::bench
