/*
 * Shows a device camera in an engine texture. Play opens a capture controller for the chosen
 * device and starts it; Update lets the controller process its frame through a sink that sizes the
 * base's frame buffer and uploads the result. The pixel reads go through the controller's
 * ReadFrame, whose callback gets the pixels, the frame size and the row length. Requested size,
 * rate and device name are read only when Play creates a controller, so a change during an open
 * capture takes effect after Stop and another Play.
 */
#include "PlatformDependent/iPhonePlayer/VideoTexture.h"

#include "PlatformDependent/iPhonePlayer/CameraCapture.h"
#include "PlatformDependent/iPhonePlayer/LowerResBlitTexture.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const char kNotRunning[] = "Cannot get pixels when webcam is not running";

// The frame buffer holds BGRA bytes.
ColorRGBAf ColorFromBGRA(const uint32_t* pixel)
{
    // Bytes 0, 128, 255, 255 come out as red 1, green about 0.502, blue 0 and alpha 1.
    const uint8_t* bgra = reinterpret_cast<const uint8_t*>(pixel);
    return ColorRGBAf(bgra[2] / 255.0f, bgra[1] / 255.0f, bgra[0] / 255.0f, bgra[3] / 255.0f);
}
} // namespace

IMPLEMENT_CLASS(WebCamTexture, kWebCamTextureClassID)

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

// Defined here, where MyAVController is a complete type: the unique_ptr member needs that to
// delete it.
WebCamTexture::~WebCamTexture()
{
    // The session stops (waiting for the frame in flight) before the base
    // frees the buffer the queue writes into.
    if (m_Controller)
        m_Controller->stop();
    m_Controller.reset();
}

void WebCamTexture::Play()
{
    if (!m_CaptureCreated)
    {
        int index = FindWebCamDevice(m_DeviceName);
        if (index != -1)
        {
            // Held locally until initCapture succeeds. On failure it is freed here, m_Controller
            // stays null, and the next Play tries again.
            std::unique_ptr<MyAVController> controller(new MyAVController());
            // The cast drops the fraction, so a requested rate of 29.97 is passed on as 29.
            if (controller->initCapture(index, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS)))
            {
                // Pointer and flag are set together here and cleared together in Stop, so code
                // that has tested m_CaptureCreated can use m_Controller without a null check.
                m_Controller = std::move(controller);
                m_CaptureCreated = true;
            }
        }
    }
    if (m_CaptureCreated)
        m_Controller->start();
    // The base is told to play even when no camera was opened.
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    if (m_CaptureCreated)
        m_Controller->pause();
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    if (m_CaptureCreated)
    {
        // The order matters: the session stops first, then the controller lets go of its buffer
        // and is destroyed, and only then is the frame buffer freed.
        m_Controller->stop();
        m_Controller->ReleaseBuffer();
        m_Controller.reset();
        m_CaptureCreated = false;
        FreeFrameBuffer();
    }
    BaseVideoTexture::Stop();
}

void WebCamTexture::Update()
{
    if (!m_Controller)
        return;
    MyAVController::FrameSink sink;
    sink.resize = [this](int width, int height, int& rowPixels) -> uint32_t* {
        AllocateFrameBuffer(width, height);
        // The row length handed back is the padded one, which can exceed width; stepping by width
        // would then skew the picture.
        rowPixels = GetPaddedWidth();
        return GetImageBuffer();
    };
    sink.upload = [this] { UploadFrame(); };
    m_Controller->ProcessFrame(sink);
}

int WebCamTexture::GetVideoRotationAngle() const
{
    ScreenManager* screen = GetScreenManagerPtr();
    // Without a controller this is false, so the angles of a camera that is not front facing
    // apply. The two kinds differ only in orientations 3 and 4, by half a turn.
    bool front = m_Controller && m_Controller->isFrontFacing();
    switch (screen != nullptr ? screen->GetScreenOrientation() : 0)
    {
        case 1:
            return 90;
        case 2:
            return 270;
        case 3:
            return front ? 180 : 0;
        case 4:
            return front ? 0 : 180;
        default:
            return 0;
    }
}

bool WebCamTexture::GetPixel(int x, int y, ColorRGBAf& out)
{
    // Cleared first, so a refused read or a frame that has not come yet leaves a defined colour.
    // The latter still returns true.
    out = ColorRGBAf(0, 0, 0, 0);
    if (!m_CaptureCreated)
    {
        ErrorString(kNotRunning);
        return false;
    }
    const bool clamp = GetWrapMode() == kTexWrapClamp;
    m_Controller->ReadFrame([&](const uint32_t* pixels, int width, int height, int rowPixels) {
        if (pixels == nullptr || width <= 0 || height <= 0)
            return;
        x = WrapOrClampCoordinate(x, width, clamp);
        y = WrapOrClampCoordinate(y, height, clamp);
        // Rows lie rowPixels apart, not width: with rowPixels 1024, pixel (3, 2) is at index 2 *
        // 1024 + 3 = 2051.
        out = ColorFromBGRA(pixels + size_t(y) * size_t(rowPixels) + size_t(x));
    });
    return true;
}

bool WebCamTexture::GetPixels(int x, int y, int blockWidth, int blockHeight, ColorRGBAf* out)
{
    if (!m_CaptureCreated)
    {
        ErrorString(kNotRunning);
        return false;
    }
    // The callback returns nothing, so the outcome travels in this flag, set only after the whole
    // block is copied.
    bool read = false;
    m_Controller->ReadFrame([&](const uint32_t* pixels, int width, int height, int rowPixels) {
        if (pixels == nullptr)
            return;
        if (blockWidth < 1 || blockHeight < 1)
        {
            ErrorString("Width and height must be positive");
            return;
        }
        // The four bounds are tested one after another without leaving early, so one call can log
        // several errors.
        bool inside = true;
        if (x < 0)
        {
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d < 0)", x));
            inside = false;
        }
        if (y < 0)
        {
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d < 0)", y));
            inside = false;
        }
        // Summed in 64 bits, as x + blockWidth can pass INT_MAX. In a frame 640 wide, a block of
        // 50 fits at x 590 but is refused at 600, where it would end at 650.
        if (int64_t(x) + blockWidth > width)
        {
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width));
            inside = false;
        }
        if (int64_t(y) + blockHeight > height)
        {
            ErrorString(FormatToString("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height));
            inside = false;
        }
        if (!inside)
            return;
        for (int j = 0; j < blockHeight; j++)
        {
            // The source steps by rowPixels, while the output is packed by blockWidth: in a block
            // 4 wide, i = 1 of row j = 2 goes to out[9].
            const uint32_t* row = pixels + size_t(y + j) * size_t(rowPixels) + size_t(x);
            for (int i = 0; i < blockWidth; i++)
                out[size_t(j) * size_t(blockWidth) + size_t(i)] = ColorFromBGRA(row + i);
        }
        read = true;
    });
    return read;
}

void WebCamTexture::GetPixels32(ColorRGBA32* out, size_t count)
{
    // Unlike GetPixel and GetPixels, a missing capture is passed over without an error.
    if (!m_Controller)
        return;
    m_Controller->ReadFrame([&](const uint32_t* pixels, int width, int height, int rowPixels) {
        if (pixels == nullptr)
            return;
        // The count is in pixels, not bytes: a 640 x 480 frame needs 307200. The test runs inside
        // the callback, against the size of the very frame being copied.
        if (count < size_t(width) * size_t(height))
        {
            ErrorString("Buffer is too small to get image data");
            return;
        }
        for (int y = 0; y < height; y++)
        {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(pixels + size_t(y) * size_t(rowPixels));
            ColorRGBA32* target = out + size_t(y) * size_t(width);
            for (int x = 0; x < width; x++)
                target[x] = ColorRGBA32(row[x * 4 + 2], row[x * 4 + 1], row[x * 4 + 0], row[x * 4 + 3]);
        }
    });
}

std::string WebCamTexture::GetDevice() const
{
    if (!m_DeviceName.empty())
        return m_DeviceName;
    // The class check comes first, so the device list is not asked for where the capture class
    // does not exist.
    std::vector<AVCaptureDevice> devices = AVCaptureDeviceClassExists() ? AVCaptureVideoDevices()
                                                                        : std::vector<AVCaptureDevice>();
    return devices.empty() ? std::string("no camera available.") : EnumerateWebCamDevices()[0].name;
}

void RegisterDeviceClasses()
{
    Object::RegisterClassCallbacks(kWebCamTextureClassID, WebCamTexture::RegisterClass, nullptr, nullptr, nullptr);
    Object::RegisterClassCallbacks(kLowerResBlitTextureClassID, LowerResBlitTexture::RegisterClass, nullptr, nullptr,
                                   nullptr);
}
