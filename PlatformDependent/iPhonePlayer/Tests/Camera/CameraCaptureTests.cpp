// The capture controller with the simulated capture kit, built with
// ThreadSanitizer: frames are copied on the "cameraQueue" thread while the
// main thread sizes, uploads and frees the buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/AVFoundation/AVCapture.h"
#include "PlatformDependent/iPhonePlayer/CameraCapture.h"
#include "PlatformDependent/iPhonePlayer/CameraFrameCopy.h"

namespace
{
// Sets the simulated kit's cameras from a JSON list. Each test here that opens or lists cameras
// calls it first, before it makes a controller.
void UseCameras(const char* json)
{
    AVFoundationConfigure(nlohmann::json::parse(json));
}

// A frame buffer as the video texture keeps it: one spare column and row.
struct TestBuffer
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0, rowPixels = 0;
    int uploads = 0;
};

// Both callbacks hold the buffer by reference, so the buffer must outlive the sink and any
// controller that still writes through the pointer it was given.
MyAVController::FrameSink SinkFor(TestBuffer& buffer)
{
    MyAVController::FrameSink sink;
    sink.resize = [&buffer](int width, int height, int& rowPixels) -> uint32_t* {
        buffer.width = width;
        buffer.height = height;
        // The row length counts pixels, not bytes, and includes the spare column: a 192 pixel wide
        // frame gives 193.
        buffer.rowPixels = width + 1;
        // The fill value marks pixels no copy has touched. Assigning may move the storage, so a
        // pointer from an earlier resize must not be used after this.
        buffer.pixels.assign(size_t(width + 1) * size_t(height + 1), 0xFFFFFFFFu);
        rowPixels = buffer.rowPixels;
        return buffer.pixels.data();
    };
    sink.upload = [&buffer] { buffer.uploads++; };
    return sink;
}

// Runs the main thread's per-frame work until `uploads` frames were
// uploaded (false on a timeout).
bool PumpUntil(MyAVController& controller, TestBuffer& buffer, int uploads)
{
    MyAVController::FrameSink sink = SinkFor(buffer);
    // The limit only turns a capture that delivers nothing into a failure instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The count is the buffer's total, not this call's: asking for 1 and later for 3 waits for two
    // more uploads.
    while (buffer.uploads < uploads)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        controller.ProcessFrame(sink);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

TEST(CameraCapture, FramesAreCopiedWholeIntoTheBufferOfTheirSize)
{
    UseCameras(R"([{"name": "Back", "presets": ["low"]}])");
    MyAVController controller;
    // A requested size of 0 by 0 ends at the low preset, whose frames are 192 by 144.
    ASSERT_TRUE(controller.initCapture(0, 0, 0, 200));
    controller.start();
    TestBuffer buffer;
    ASSERT_TRUE(PumpUntil(controller, buffer, 3));
    // The checks below read the pixels directly, without the controller's help, so the queue
    // thread must have finished with them first.
    controller.stop();
    EXPECT_EQ(192, buffer.width);
    EXPECT_EQ(144, buffer.height);
    // Bottom row first; the spare column and row are never written.
    const uint32_t* pixels = buffer.pixels.data();
    const uint8_t* first = reinterpret_cast<const uint8_t*>(&pixels[0]);
    // The pixel's third byte carries the frame number. Whichever frame came last is accepted, but
    // the other pixels must then belong to it too, so a mix of two frames fails.
    uint32_t frame = first[2];
    for (int y = 0; y < 144; y++)
    {
        // The copy turns the picture over: buffer row 0 must hold source row 143, and row 143
        // source row 0.
        for (int x = 0; x < 192; x++)
            ASSERT_EQ(AVCaptureTestPixel(x, 143 - y, frame), pixels[size_t(y) * 193 + x]) << x << "," << y;
        EXPECT_EQ(0xFFFFFFFFu, pixels[size_t(y) * 193 + 192]);
    }
    // Row 144 is the spare one; the loop runs to 193 to take in its corner pixel as well.
    for (int x = 0; x < 193; x++)
        EXPECT_EQ(0xFFFFFFFFu, pixels[size_t(144) * 193 + x]);
}

TEST(CameraCapture, StopWaitsForTheFrameInFlight)
{
    UseCameras(R"([{"name": "Back", "presets": ["1280x720"]}])");
    // Where the stop falls within a copy differs from run to run, so several rounds with a fresh
    // controller give more chances to meet one in flight.
    for (int round = 0; round < 5; round++)
    {
        MyAVController controller;
        ASSERT_TRUE(controller.initCapture(0, 1280, 720, 1000));
        controller.start();
        TestBuffer buffer;
        ASSERT_TRUE(PumpUntil(controller, buffer, 1));
        // The buffer is freed right after the stop: no copy may still run.
        controller.stop();
        // The order matters: stop the copies, let the controller release the buffer, and only then
        // free the memory.
        controller.ReleaseBuffer();
        buffer.pixels.clear();
        // Clearing alone keeps the capacity; shrinking asks for the memory itself to be given
        // back, so a late copy would write to freed storage.
        buffer.pixels.shrink_to_fit();
    }
}

TEST(CameraCapture, PausedSessionsKeepTheirBuffer)
{
    UseCameras(R"([{"name": "Back", "presets": ["low"]}])");
    MyAVController controller;
    ASSERT_TRUE(controller.initCapture(0, 0, 0, 200));
    controller.start();
    TestBuffer buffer;
    ASSERT_TRUE(PumpUntil(controller, buffer, 1));
    const uint32_t* before = buffer.pixels.data();
    controller.pause();
    controller.start();
    // One upload came before the pause, so this waits for two more from the restarted session.
    ASSERT_TRUE(PumpUntil(controller, buffer, 3));
    EXPECT_EQ(before, buffer.pixels.data());
    controller.stop();
}

TEST(CameraCapture, PresetsAndDeviceLookups)
{
    struct Case
    {
        int width;
        AVCaptureSessionPreset expected;
    };
    // Widths past the largest preset take 1280x720, and zero or negative ones take low. The two
    // extremes matter because INT_MIN minus a positive width does not fit an int.
    const Case cases[] = {{500, kAVCaptureSessionPresetMedium},
                          {2000, kAVCaptureSessionPreset1280x720},
                          {0, kAVCaptureSessionPresetLow},
                          {640, kAVCaptureSessionPreset640x480},
                          {INT_MIN, kAVCaptureSessionPresetLow},
                          {INT_MAX, kAVCaptureSessionPreset1280x720}};
    for (const Case& c : cases)
    {
        // No case expects the high preset, so a call that returns true without setting its result
        // fails the comparison.
        AVCaptureSessionPreset chosen = kAVCaptureSessionPresetHigh;
        ASSERT_TRUE(ChooseCapturePreset(c.width, [](AVCaptureSessionPreset) { return true; }, chosen));
        EXPECT_EQ(c.expected, chosen) << c.width;
    }
    AVCaptureSessionPreset none = kAVCaptureSessionPresetHigh;
    EXPECT_FALSE(ChooseCapturePreset(500, [](AVCaptureSessionPreset) { return false; }, none));

    // Equal names are made unique by suffixes that pile up: "N", "N 1", then "N 1 2" rather than
    // "N 2".
    UseCameras(R"([{"name": "N"}, {"name": "N"}, {"name": "N", "front": true}])");
    std::vector<WebCamDeviceInfo> devices = EnumerateWebCamDevices();
    ASSERT_EQ(3u, devices.size());
    EXPECT_EQ("N 1 2", devices[2].name);
    EXPECT_TRUE(devices[2].isFrontFacing);
    EXPECT_EQ(1, FindWebCamDevice("N 1"));
    // An empty name selects the first device, while an unknown one gives -1.
    EXPECT_EQ(0, FindWebCamDevice(""));
    EXPECT_EQ(-1, FindWebCamDevice("Side"));
}

TEST(CameraFrameCopy, CopiesOnlyThePictureOfEachRow)
{
    // A source row is 3 * 4 = 12 bytes of picture and 8 of padding.
    const int width = 3, height = 2, sourceStride = 20;
    // The padding is 0xEE and the destination starts at zero, so padding copied along with a row
    // would show in the spare column.
    std::vector<uint8_t> source(size_t(sourceStride) * height, 0xEE);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
        {
            uint32_t pixel = AVCaptureTestPixel(x, y, 7);
            memcpy(&source[size_t(y) * sourceStride + size_t(x) * 4], &pixel, 4);
        }
    std::vector<uint32_t> destination(size_t(width + 1) * (height + 1), 0);
    // The source stride is in bytes (20), the destination's in pixels (4).
    CopyCameraFrame(source.data(), sourceStride, width, height, destination.data(), width + 1);
    for (int y = 0; y < height; y++)
    {
        for (int x = 0; x < width; x++)
            EXPECT_EQ(AVCaptureTestPixel(x, height - 1 - y, 7), destination[size_t(y) * (width + 1) + x]);
        EXPECT_EQ(0u, destination[size_t(y) * (width + 1) + width]);
    }
}

TEST(CameraCapture, ReadsSeeWholeFramesWhileTheQueueCopies)
{
    UseCameras(R"([{"name": "Back", "presets": ["low"]}])");
    MyAVController controller;
    ASSERT_TRUE(controller.initCapture(0, 0, 0, 1000));
    controller.start();
    TestBuffer buffer;
    // The first upload only sizes the buffer (still cleared); by the second
    // a frame has been copied into it.
    ASSERT_TRUE(PumpUntil(controller, buffer, 2));
    // Every read of the running capture sees one frame throughout: the
    // frame number in the first pixel holds for the last row too.
    int reads = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // The capture is still running, so the pixels are read only inside this callback; touching
        // the buffer directly would race with the copy.
        controller.ReadFrame([&](const uint32_t* pixels, int width, int height, int rowPixels) {
            // A failed ASSERT leaves only this lambda, not the test, and that read is then not
            // counted.
            ASSERT_NE(nullptr, pixels);
            ASSERT_EQ(192, width);
            ASSERT_EQ(144, height);
            const uint32_t frame = reinterpret_cast<const uint8_t*>(&pixels[0])[2];
            // Samples rows 0, 47, 94 and 141 at every 13th column, which keeps each read short.
            for (int y = 0; y < height; y += 47)
                for (int x = 0; x < width; x += 13)
                    ASSERT_EQ(AVCaptureTestPixel(x, height - 1 - y, frame), pixels[size_t(y) * rowPixels + x]);
            reads++;
        });
    }
    controller.stop();
    // Without this the test would pass even if the callback had never run.
    EXPECT_GT(reads, 0);
}
