#include "PlatformDependent/iPhonePlayer/CameraCapture.h"

#include <cstdlib>

#include "PlatformDependent/iPhonePlayer/CameraFrameCopy.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct PresetEntry
{
    int width, height;
    AVCaptureSessionPreset preset;
};

const PresetEntry kPresets[] = {
    {192, 144, kAVCaptureSessionPresetLow},
    {480, 360, kAVCaptureSessionPresetMedium},
    {640, 480, kAVCaptureSessionPreset640x480},
    {1280, 720, kAVCaptureSessionPreset1280x720},
};
} // namespace

std::vector<WebCamDeviceInfo> EnumerateWebCamDevices()
{
    std::vector<WebCamDeviceInfo> list;
    if (!AVCaptureDeviceClassExists())
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return list;
    }
    for (const AVCaptureDevice& device : AVCaptureVideoDevices())
    {
        std::string name = device.localizedName;
        // While an earlier entry has the name, the next number is added.
        int next = 1;
        for (bool taken = true; taken; )
        {
            taken = false;
            for (const WebCamDeviceInfo& earlier : list)
                if (earlier.name == name)
                    taken = true;
            if (taken)
                name += " " + std::to_string(next++);
        }
        list.push_back(WebCamDeviceInfo{name, device.frontFacing});
    }
    return list;
}

int FindWebCamDevice(const std::string& name)
{
    std::vector<WebCamDeviceInfo> devices = EnumerateWebCamDevices();
    if (devices.empty())
    {
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use "
                    "by other applications (like Skype).");
        return -1;
    }
    if (name.empty())
        return 0;
    for (size_t i = 0; i < devices.size(); i++)
        if (devices[i].name == name)
            return int(i);
    ErrorString("Cannot find webcam device " + name + ".");
    return -1;
}

bool ChooseCapturePreset(int requestedWidth, const std::function<bool(AVCaptureSessionPreset)>& canUse,
                         AVCaptureSessionPreset& chosen)
{
    const PresetEntry* best = nullptr;
    for (const PresetEntry& entry : kPresets)
    {
        // In 64 bits: a script's width near the ends of the int range
        // overflowed the difference.
        const long long wanted = requestedWidth;
        bool considered = best == nullptr || std::llabs(wanted - entry.width) < std::llabs(wanted - best->width);
        if (considered && canUse(entry.preset))
            best = &entry;
    }
    if (best == nullptr)
        return false;
    chosen = best->preset;
    return true;
}

MyAVController::~MyAVController()
{
    stop();
}

bool MyAVController::initCapture(int deviceIndex, int width, int, int fps)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_ImageBuffer = nullptr;
        m_Width = m_Height = 0;
        m_IsUpdated = false;
    }
    std::vector<AVCaptureDevice> devices = AVCaptureVideoDevices();
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()))
        return false;
    m_IsFrontFacing = devices[size_t(deviceIndex)].frontFacing;
    m_CaptureSession.reset(new AVCaptureSession());
    m_CaptureSession->addInput(deviceIndex);
    // A frame rate of 0 (none asked) leaves the platform's rate.
    double minFrameDuration = fps > 0 ? 1.0 / fps : 1.0 / 30.0;
    m_CaptureSession->addVideoDataOutput(this, "cameraQueue", minFrameDuration, true);
    AVCaptureSessionPreset preset;
    AVCaptureSession* session = m_CaptureSession.get();
    if (ChooseCapturePreset(width, [session](AVCaptureSessionPreset p) { return session->canSetSessionPreset(p); },
                            preset))
        m_CaptureSession->setSessionPreset(preset);
    return true;
}

void MyAVController::start()
{
    if (m_CaptureSession)
        m_CaptureSession->startRunning();
}

void MyAVController::pause()
{
    if (m_CaptureSession)
        m_CaptureSession->stopRunning();
}

void MyAVController::stop()
{
    // Stopping waits for the frame in flight; only then is the session gone.
    if (m_CaptureSession)
        m_CaptureSession->stopRunning();
    m_CaptureSession.reset();
}

void MyAVController::captureOutputDidOutputSampleBuffer(const CVPixelBuffer& frame)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Width = frame.width;
    m_Height = frame.height;
    // Only into a buffer made for this frame size; a frame of another size
    // waits for the main thread to size the buffer again.
    if (m_ImageBuffer != nullptr && frame.width == m_BufferWidth && frame.height == m_BufferHeight &&
        frame.bytesPerRow >= frame.width * 4)
        CopyCameraFrame(frame.baseAddress, frame.bytesPerRow, frame.width, frame.height, m_ImageBuffer,
                        m_BufferRowPixels);
    m_IsUpdated = true;
}

bool MyAVController::ProcessFrame(const FrameSink& sink)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_IsUpdated)
        return false;
    m_IsUpdated = false;
    if (m_Width == 0)
        return false;
    if (m_ImageBuffer == nullptr || m_BufferWidth != m_Width || m_BufferHeight != m_Height)
    {
        int rowPixels = 0;
        m_ImageBuffer = sink.resize(m_Width, m_Height, rowPixels);
        m_BufferWidth = m_ImageBuffer != nullptr ? m_Width : 0;
        m_BufferHeight = m_ImageBuffer != nullptr ? m_Height : 0;
        m_BufferRowPixels = rowPixels;
        // The first frame after a new capture only sizes the buffer: the
        // cleared buffer is uploaded, pixels come with the next frame.
        if (m_ImageBuffer == nullptr)
            return false;
    }
    sink.upload();
    return true;
}

void MyAVController::ReadFrame(
    const std::function<void(const uint32_t* pixels, int width, int height, int rowPixels)>& read)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    read(m_ImageBuffer, m_BufferWidth, m_BufferHeight, m_BufferRowPixels);
}

void MyAVController::ReleaseBuffer()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_ImageBuffer = nullptr;
    m_BufferWidth = m_BufferHeight = m_BufferRowPixels = 0;
}
