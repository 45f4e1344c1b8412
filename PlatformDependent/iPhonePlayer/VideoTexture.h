#pragma once
// WebCamTexture: the engine texture that shows a device camera, fed by the
// capture controller of CameraCapture.h through the video texture base's
// frame buffer and upload.

#include <memory>
#include <string>

#include "Runtime/Graphics/BaseVideoTexture.h"

class MyAVController;
struct ColorRGBAf;
struct ColorRGBA32;

class WebCamTexture : public BaseVideoTexture
{
public:
    REGISTER_DERIVED_CLASS(WebCamTexture, Texture)

public:

    WebCamTexture(MemLabelId label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    int GetFrameFormat() const override { return kTexFormatBGRA32; }

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }
    // The stored name, else the first camera's, else "no camera available.".
    std::string GetDevice() const;
    bool IsCaptureCreated() const { return m_CaptureCreated; }

    // Pixel reads of the current frame, from the bottom left, under the
    // capture's lock. Without a capture each logs "Cannot get pixels when
    // webcam is not running" and answers false. Before the first frame
    // (and for a block outside the frame, after its error) nothing is read.
    bool GetPixel(int x, int y, ColorRGBAf& out);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, ColorRGBAf* out);
    // The whole frame as RGBA bytes; nothing when `count` pixels cannot hold
    // it ("Buffer is too small to get image data") or no frame came yet.
    void GetPixels32(ColorRGBA32* out, size_t count);

private:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
    bool m_CaptureCreated = false;
    std::unique_ptr<MyAVController> m_Controller;
};

void RegisterDeviceClasses();
