#pragma once

// A STAND-IN for the render textures and cameras that grab passes need,
// used until those land: temporary textures are plain device textures kept
// in a small pool, the "camera" is the viewport of the open frame with the
// device's projection, and a grab copies the framebuffer through the
// device's read-back. Replace it with the render-texture pool's host.

namespace Lumerka
{
class FrameGrabHost;
}

Lumerka::FrameGrabHost& GetFakeRenderTextureGrabHost();
// Returns every pooled texture to the device.
void ReleaseFakeRenderTextureGrabTextures();
