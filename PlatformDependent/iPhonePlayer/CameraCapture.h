#pragma once
// The capture controller behind the camera texture: one capture session on
// one camera whose frames arrive on the serial queue "cameraQueue" and are
// copied into the texture's frame buffer there; the main thread uploads the
// buffer. The copy and the upload are kept apart by the controller's lock:
// the main thread holds it while it sizes, hands over or uploads the
// buffer, the queue while it copies a frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/AVFoundation/AVCapture.h"

struct WebCamDeviceInfo
{
    std::string name;
    bool isFrontFacing;
};

// The cameras in the system's order; names that repeat get " 1", " 2", …
// added, each added to the previous. Logs an error and gives an empty list
// when the system has no capture.
std::vector<WebCamDeviceInfo> EnumerateWebCamDevices();
// The index of the named camera, 0 for an empty name; -1 (with an error)
// when there is none.
int FindWebCamDevice(const std::string& name);

// The preset a requested width chooses (only the width takes part): the
// table entry nearest to it that the session can use, else none (false).
bool ChooseCapturePreset(int requestedWidth, const std::function<bool(AVCaptureSessionPreset)>& canUse,
                         AVCaptureSessionPreset& chosen);

class MyAVController : public AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    MyAVController() {}
    ~MyAVController() override;

    bool initCapture(int deviceIndex, int width, int height, int fps);
    void start();
    void pause();
    void stop();

    // Main thread. Calls `frame` under the lock when a new frame was
    // copied, or `resize` with the frame's size when the buffer does not
    // fit the frame; `resize` answers the new buffer (or null) and its row
    // length in pixels.
    struct FrameSink
    {
        std::function<uint32_t*(int width, int height, int& rowPixels)> resize;
        std::function<void()> upload;
    };
    bool ProcessFrame(const FrameSink& sink);
    // Main thread. Calls `read` under the lock with the buffer the frames
    // are copied into (null before the first frame sized it), so a script
    // never reads a frame half written.
    void ReadFrame(const std::function<void(const uint32_t* pixels, int width, int height, int rowPixels)>& read);
    // Drops the buffer (it is about to be freed); waits for a copy in flight.
    void ReleaseBuffer();

    bool isFrontFacing() const { return m_IsFrontFacing; }
    AVCaptureSession* captureSession() { return m_CaptureSession.get(); }

    void captureOutputDidOutputSampleBuffer(const CVPixelBuffer& frame) override;

private:
    std::unique_ptr<AVCaptureSession> m_CaptureSession;
    std::mutex m_Lock;
    uint32_t* m_ImageBuffer = nullptr;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    int m_BufferRowPixels = 0;
    bool m_IsUpdated = false;
    bool m_IsFrontFacing = false;
    int m_Width = 0;
    int m_Height = 0;
};
