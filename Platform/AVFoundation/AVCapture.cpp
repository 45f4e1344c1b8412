/*
 * Plays the part of a camera: devices come from JSON settings and frames are a computed test
 * pattern. AVFoundationConfigure fills the shared device list, which addInput reads, so it has to
 * run first. A session needs both an input and an output with a delegate before startRunning has
 * any effect; it then starts a thread that calls the delegate once per frame until stopRunning
 * joins it.
 */
#include "Platform/AVFoundation/AVCapture.h"

#include <chrono>
#include <cstring>

#include <pthread.h>

#include <nlohmann/json.hpp>

namespace
{
// An empty settings array gives present = true with no devices, which differs from settings that
// are not an array, where present stays false.
struct CaptureKit
{
    bool present = false;
    std::vector<AVCaptureDevice> devices;
};

// Guards gKit. Readers copy the device list out under the lock, so a new configuration cannot
// change it beneath them.
std::mutex gKitMutex;
CaptureKit gKit;

const std::vector<AVCaptureSessionPreset> kAllPresets = {kAVCaptureSessionPresetLow, kAVCaptureSessionPresetMedium,
                                                         kAVCaptureSessionPreset640x480,
                                                         kAVCaptureSessionPreset1280x720};

// On an unknown name preset is left unset, so callers must check the result before using it.
bool PresetFromName(const std::string& name, AVCaptureSessionPreset& preset)
{
    if (name == "low")
        preset = kAVCaptureSessionPresetLow;
    else if (name == "medium")
        preset = kAVCaptureSessionPresetMedium;
    else if (name == "640x480")
        preset = kAVCaptureSessionPreset640x480;
    else if (name == "1280x720")
        preset = kAVCaptureSessionPreset1280x720;
    else
        return false;
    return true;
}

void PresetSize(AVCaptureSessionPreset preset, int& width, int& height)
{
    switch (preset)
    {
        case kAVCaptureSessionPresetLow:
            width = 192, height = 144;
            break;
        case kAVCaptureSessionPresetMedium:
            width = 480, height = 360;
            break;
        case kAVCaptureSessionPreset1280x720:
            width = 1280, height = 720;
            break;
        default:
            width = 640, height = 480;
            break;
    }
}
} // namespace

bool AVCaptureDeviceClassExists()
{
    std::lock_guard<std::mutex> lock(gKitMutex);
    return gKit.present;
}

std::vector<AVCaptureDevice> AVCaptureVideoDevices()
{
    std::lock_guard<std::mutex> lock(gKitMutex);
    return gKit.devices;
}

// Each channel keeps the low 8 bits: x = 250 in frame 10 gives 260, stored as 4. The first channel
// moves one pixel to the left per frame. Copying bytes fixes their order in memory whatever the
// machine's byte order.
uint32_t AVCaptureTestPixel(int x, int y, uint32_t frame)
{
    const uint8_t bytes[4] = {uint8_t(x + int(frame)), uint8_t(y), uint8_t(frame), 255};
    uint32_t pixel;
    memcpy(&pixel, bytes, 4);
    return pixel;
}

AVCaptureSession::AVCaptureSession() {}

AVCaptureSession::~AVCaptureSession()
{
    // Destroying a std::thread that is still joinable terminates the program.
    stopRunning();
}

bool AVCaptureSession::addInput(int deviceIndex)
{
    std::vector<AVCaptureDevice> devices = AVCaptureVideoDevices();
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()))
        return false;
    m_Device = deviceIndex;
    // The session keeps its own copy, so a later configuration does not alter the presets it
    // checks against.
    m_DeviceInfo = devices[size_t(deviceIndex)];
    return true;
}

void AVCaptureSession::addVideoDataOutput(AVCaptureVideoDataOutputSampleBufferDelegate* delegate,
                                          const std::string& queueName, double minFrameDuration, bool)
{
    m_Delegate = delegate;
    m_QueueName = queueName;
    // Durations outside the open range 0 to 10 seconds fall back to 30 frames per second.
    m_FrameDuration = minFrameDuration > 0.0 && minFrameDuration < 10.0 ? minFrameDuration : 1.0 / 30.0;
}

bool AVCaptureSession::canSetSessionPreset(AVCaptureSessionPreset preset) const
{
    // High is accepted for every device because GetFrameSize resolves it to a preset the device
    // has.
    if (preset == kAVCaptureSessionPresetHigh)
        return true;
    for (AVCaptureSessionPreset offered : m_Device >= 0 ? m_DeviceInfo.presets : kAllPresets)
        if (offered == preset)
            return true;
    return false;
}

void AVCaptureSession::setSessionPreset(AVCaptureSessionPreset preset)
{
    if (canSetSessionPreset(preset))
        m_Preset = preset;
}

void AVCaptureSession::GetFrameSize(int& width, int& height) const
{
    AVCaptureSessionPreset preset = m_Preset;
    if (preset == kAVCaptureSessionPresetHigh)
    {
        // The best the camera offers.
        preset = kAVCaptureSessionPresetLow;
        // Relies on the enumerators being ordered by quality. A device with no presets stays at
        // low, 192 by 144.
        for (AVCaptureSessionPreset offered : m_DeviceInfo.presets)
            preset = std::max(preset, offered);
    }
    PresetSize(preset, width, height);
}

void AVCaptureSession::startRunning()
{
    if (m_Running || m_Device < 0 || m_Delegate == nullptr)
        return;
    m_Running = true;
    // Must be cleared before the thread starts: after an earlier stop it is still true, and
    // RunQueue would return at once.
    m_StopRequested = false;
    m_Queue = std::thread(&AVCaptureSession::RunQueue, this);
}

void AVCaptureSession::stopRunning()
{
    // Not to be called from the delegate's callback, which runs on the queue thread: the join
    // would be waiting for itself.
    if (!m_Running)
        return;
    {
        // Setting the flag under the lock keeps the wake-up from falling between the queue's check
        // and its sleep. The lock is released before the join because the queue needs it to wake.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StopRequested = true;
    }
    m_Wake.notify_all();
    // The queue finishes the frame in flight before it ends.
    m_Queue.join();
    m_Running = false;
}

void AVCaptureSession::RunQueue()
{
    // Linux limits thread names to 15 characters and rejects longer ones.
    pthread_setname_np(pthread_self(), m_QueueName.substr(0, 15).c_str());
    int width = 0, height = 0;
    // The size is read once, so a preset set while running applies from the next start.
    GetFrameSize(width, height);
    // Rows padded to 64 bytes and one block more, as camera buffers are.
    const int bytesPerRow = (width * 4 + 63) / 64 * 64 + 64;
    // For a width of 480 a row takes 1920 + 64 = 1984 bytes. This one buffer is reused for every
    // frame, so a delegate must copy what it wants to keep.
    std::vector<uint8_t> pixels(size_t(bytesPerRow) * size_t(height), 0);
    auto next = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_FrameDuration));
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The stop flag is tested even if the deadline has passed, so a slow delegate cannot
            // keep the loop from ending.
            if (m_Wake.wait_until(lock, next, [this] { return m_StopRequested; }))
                return;
        }
        next += period;
        uint32_t frame = m_FrameIndex++;
        for (int y = 0; y < height; y++)
        {
            uint32_t* row = reinterpret_cast<uint32_t*>(pixels.data() + size_t(y) * size_t(bytesPerRow));
            for (int x = 0; x < width; x++)
                row[x] = AVCaptureTestPixel(x, y, frame);
            // The row's padding is never part of the picture.
            memset(row + width, 0xAB, size_t(bytesPerRow - width * 4));
        }
        m_Delegate->captureOutputDidOutputSampleBuffer(CVPixelBuffer{pixels.data(), width, height, bytesPerRow});
        // A late frame is dropped, not made up for.
        auto now = std::chrono::steady_clock::now();
        // With a 33 ms period and a delegate that takes 100 ms, the next frame is due at 100, not
        // at 33.
        if (next < now)
            next = now;
    }
}

void AVFoundationConfigure(const nlohmann::json& settings)
{
    // Built aside and swapped in whole at the end. If value() throws on a key of the wrong type,
    // the previous configuration stays in force.
    CaptureKit kit;
    if (settings.is_array())
    {
        kit.present = true;
        for (const nlohmann::json& entry : settings)
        {
            // Skipped entries take no index: in [5, {}] the camera is device 0.
            if (!entry.is_object())
                continue;
            AVCaptureDevice device;
            device.localizedName = entry.value("name", std::string("Camera"));
            device.frontFacing = entry.value("front", false);
            auto presets = entry.find("presets");
            // A missing list means all presets, while an empty one means none, which leaves only
            // high selectable.
            if (presets != entry.end() && presets->is_array())
            {
                for (const nlohmann::json& name : *presets)
                {
                    AVCaptureSessionPreset preset;
                    if (name.is_string() && PresetFromName(name.get<std::string>(), preset))
                        device.presets.push_back(preset);
                }
            }
            else
                device.presets = kAllPresets;
            kit.devices.push_back(device);
        }
    }
    std::lock_guard<std::mutex> lock(gKitMutex);
    gKit = kit;
}
