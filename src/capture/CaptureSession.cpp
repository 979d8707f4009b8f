/*
 * Starts the demo in a hidden window and drives it one step at a time for the capture. Opening
 * sets the window size, the sample count and the shading count switch before it starts the demo,
 * then writes the blend factors into the active scene. Later calls work on that demo and on the
 * process-wide activeScene, so read-back and invocation counts belong to the frame drawn last.
 */
#include "capture/CaptureSession.h"

#include "app/Globals.h"
#include "capture/FrameReadback.h"
#include "gl/Gl.h"
#include "render/MainShader.h"
#include "render/Scene.h"
#include "render/SceneAssembly.h"

std::unique_ptr<CaptureSession> CaptureSession::open(const CaptureSettings& settings, std::string& error)
{
    StartFailure failure;
    std::unique_ptr<CaptureSession> session = open(settings, failure);
    error = failure.reason;
    return session;
}

std::unique_ptr<CaptureSession> CaptureSession::open(const CaptureSettings& settings, StartFailure& failure)
{
    // The capture's settings stand in for the configuration file's.
    useWindowSettings(settings.width, settings.height, settings.samples);
    MainShader::countShadingInEveryVariant(settings.countShading);
    std::unique_ptr<CaptureSession> session(new CaptureSession(settings));
    StartRequest request;
    request.visible = false;
    // Holds settings by reference, so it must not be kept beyond this call. An empty string means
    // the driver passed both checks.
    request.checkDriver = [&settings]() -> std::string {
        GLint maximumSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maximumSamples);
        if (settings.samples > maximumSamples)
            return "this driver offers at most " + std::to_string(maximumSamples) + " samples";
        // A hidden window's back buffer need not be readable: check it is.
        if (!backBufferReadsBack(settings.width, settings.height))
            return "this driver does not read back a hidden window's frames";
        return {};
    };
    request.progress = settings.progress;
    request.scenePath = settings.scenePath;
    request.ownModel = settings.ownModel;
    request.ownModel.blendOverrides = {settings.hatchingBlend, settings.contourBlend};
    session->demo_ = startDemo(request, failure);
    if (!session->demo_) {
        // A reason that is already set is more exact and is kept; this text only fills the gap.
        if (failure.reason.empty())
            failure.reason = "cannot open a hidden OpenGL 4.4 core window on DISPLAY";
        return nullptr;
    }
    // The request carries these factors only inside ownModel, so the active scene gets them here
    // for the show as well.
    activeScene->blendOverrides = {settings.hatchingBlend, settings.contourBlend};
    return session;
}

CaptureSession::~CaptureSession()
{
    closeDemo(std::move(demo_));
}

void CaptureSession::runFrame(double step)
{
    ::runFrame(*demo_, static_cast<float>(step));
    // No swap: the frame is read from the back buffer. Flushing keeps the
    // driver from queueing frames that are never read back.
    glFlush();
}

void CaptureSession::advanceWithoutDrawing(double step)
{
    ::advanceWithoutDrawing(*demo_, static_cast<float>(step));
}

std::optional<std::uint64_t> CaptureSession::shadedInvocations() const
{
    // No value means that nothing was counted, which differs from a count of zero.
    if (!activeScene || !activeScene->shadingCounter)
        return std::nullopt;
    return activeScene->shadingCounter->count();
}

FrameImage CaptureSession::readFrame() const
{
    return readBackBuffer(settings_.width, settings_.height);
}
