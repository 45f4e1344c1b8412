#pragma once
// Our simulated capture kit in place of the platform's camera capture,
// answered from the "cameras" section of the device kits' settings file:
//
//   "cameras": [{"name": "Back Camera", "front": false,
//                "presets": ["low", "medium", "640x480", "1280x720"]}]
//
// A missing section means the capture-device class does not exist; an
// empty list a device without cameras. "presets" are the session presets
// the camera can give (all four when left out). A running session delivers
// test frames in 32-bit BGRA at the output's minimum frame duration, on the
// output's serial queue (a thread of its own, named after the queue): a
// frame is a pixel buffer whose rows are wider than the picture (the
// platform pads them), filled with a pattern a test can check: at (x, y) of
// frame n, blue = (x + n) & 255, green = y & 255, red = n & 255, alpha 255.
// `stopRunning` returns once no frame is in flight.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json_fwd.hpp>

enum AVCaptureSessionPreset
{
    kAVCaptureSessionPresetLow,       // 192 x 144
    kAVCaptureSessionPresetMedium,    // 480 x 360
    kAVCaptureSessionPreset640x480,
    kAVCaptureSessionPreset1280x720,
    kAVCaptureSessionPresetHigh       // the session's default: the camera's best
};

struct AVCaptureDevice
{
    std::string localizedName;
    bool frontFacing;
    std::vector<AVCaptureSessionPreset> presets;
};

// Whether the class "AVCaptureDevice" exists; the video devices in the
// system's order.
bool AVCaptureDeviceClassExists();
std::vector<AVCaptureDevice> AVCaptureVideoDevices();

// One frame, valid while the delegate's callback runs.
struct CVPixelBuffer
{
    const uint8_t* baseAddress;
    int width;
    int height;
    int bytesPerRow;
};

class AVCaptureVideoDataOutputSampleBufferDelegate
{
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() {}
    // On the output's queue.
    virtual void captureOutputDidOutputSampleBuffer(const CVPixelBuffer& frame) = 0;
};

class AVCaptureSession
{
public:
    AVCaptureSession();
    ~AVCaptureSession();
    AVCaptureSession(const AVCaptureSession&) = delete;
    AVCaptureSession& operator=(const AVCaptureSession&) = delete;

    // The camera of that index; false when there is none.
    bool addInput(int deviceIndex);
    // The video data output: frames to `delegate` on a serial queue named
    // `queueName`, at least `minFrameDuration` seconds apart.
    void addVideoDataOutput(AVCaptureVideoDataOutputSampleBufferDelegate* delegate, const std::string& queueName,
                            double minFrameDuration, bool alwaysDiscardsLateVideoFrames);
    bool canSetSessionPreset(AVCaptureSessionPreset preset) const;
    void setSessionPreset(AVCaptureSessionPreset preset);
    AVCaptureSessionPreset sessionPreset() const { return m_Preset; }
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_Running; }
    // The frame size of the session's preset.
    void GetFrameSize(int& width, int& height) const;

private:
    void RunQueue();

    int m_Device = -1;
    AVCaptureDevice m_DeviceInfo;
    AVCaptureSessionPreset m_Preset = kAVCaptureSessionPresetHigh;
    AVCaptureVideoDataOutputSampleBufferDelegate* m_Delegate = nullptr;
    std::string m_QueueName;
    double m_FrameDuration = 1.0 / 30.0;
    bool m_Running = false;
    std::thread m_Queue;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_StopRequested = false;
    uint32_t m_FrameIndex = 0;
};

// The kit's settings (the "cameras" section); replaces earlier ones.
void AVFoundationConfigure(const nlohmann::json& settings);
// The pixel the kit's pattern has at (x, y) of frame n, as B, G, R, A bytes
// in memory order.
uint32_t AVCaptureTestPixel(int x, int y, uint32_t frame);
