#include "PlatformDependent/iPhonePlayer/VideoTexture.h"

#include "PlatformDependent/iPhonePlayer/CameraCapture.h"
#include "Runtime/Graphics/ScreenManager.h"

IMPLEMENT_CLASS(WebCamTexture, kWebCamTextureClassID)

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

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
            std::unique_ptr<MyAVController> controller(new MyAVController());
            if (controller->initCapture(index, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS)))
            {
                m_Controller = std::move(controller);
                m_CaptureCreated = true;
            }
        }
    }
    if (m_CaptureCreated)
        m_Controller->start();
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
        rowPixels = GetPaddedWidth();
        return GetImageBuffer();
    };
    sink.upload = [this] { UploadFrame(); };
    m_Controller->ProcessFrame(sink);
}

int WebCamTexture::GetVideoRotationAngle() const
{
    ScreenManager* screen = GetScreenManagerPtr();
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

std::string WebCamTexture::GetDevice() const
{
    if (!m_DeviceName.empty())
        return m_DeviceName;
    std::vector<AVCaptureDevice> devices = AVCaptureDeviceClassExists() ? AVCaptureVideoDevices()
                                                                        : std::vector<AVCaptureDevice>();
    return devices.empty() ? std::string("no camera available.") : EnumerateWebCamDevices()[0].name;
}

void RegisterDeviceClasses()
{
    Object::RegisterClassCallbacks(kWebCamTextureClassID, WebCamTexture::RegisterClass, nullptr, nullptr, nullptr);
}
