/*
 * Maps the playback controls onto the camera's orbit. The time is read from and written to the
 * camera, so only the paused flag is state of its own.
 */
#include "app/OrbitTransport.h"

#include <algorithm>
#include <cstdio>

#include "camera/Camera.h"

double OrbitTransport::showTime() const
{
    return camera_.orbitSeconds;
}

void OrbitTransport::togglePause()
{
    paused_ = !paused_;
    std::printf("%s at orbit time %.3f\n", paused_ ? "Paused" : "Turning", showTime());
    // Flushed so the line appears at once even when output goes to a pipe.
    std::fflush(stdout);
}

void OrbitTransport::seek(double time)
{
    // A seek to -2 lands at 0.
    camera_.orbitSeconds = std::max(time, 0.0);
    // A step of nothing takes the pose there; free flight keeps its own.
    if (camera_.followPath)
        camera_.update(0.0f);
    printShowTime();
}

void OrbitTransport::restart()
{
    camera_.returnToOrbitStart();
    printShowTime();
}

void OrbitTransport::printShowTime() const
{
    std::printf("Orbit time: %.3f\n", showTime());
    std::fflush(stdout);
}
