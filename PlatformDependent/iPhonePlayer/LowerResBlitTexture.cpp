#include "PlatformDependent/iPhonePlayer/LowerResBlitTexture.h"

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(LowerResBlitTexture, kLowerResBlitTextureClassID)

namespace
{
// Found again by its identity, so an object registry torn down and made
// again (tests) leaves no dangling wrapper.
InstanceID gBlitTextureID = 0;
const int kBlitTextureHideFlags = kHideInHierarchy | kDontSave | kNotEditable;
} // namespace

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
}

void LowerResBlitTexture::SetTexture(TextureName name, int width, int height)
{
    m_TexID = name;
    m_Width = width;
    m_Height = height;
    m_TexelSizeX = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / float(height) : 1.0f;
}

LowerResBlitTexture* GetLowerResBlitTexture()
{
    Object* found = gBlitTextureID != 0 ? LookUpObjectInIDMap(gBlitTextureID) : nullptr;
    if (LowerResBlitTexture* texture = dynamic_cast<LowerResBlitTexture*>(found))
        return texture;
    if (!Object::IsClassRegistered(kLowerResBlitTextureClassID))
        return nullptr;
    LowerResBlitTexture* texture = Object::Produce<LowerResBlitTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kBlitTextureHideFlags);
    gBlitTextureID = texture->GetInstanceID();
    return texture;
}

void BlitLowerResTexture(unsigned texture, int textureWidth, int textureHeight, int systemWidth, int systemHeight)
{
    if (textureWidth <= 0 || textureHeight <= 0 || systemWidth <= 0 || systemHeight <= 0 || !IsGfxDevice())
        return;
    LowerResBlitTexture* source = GetLowerResBlitTexture();
    if (source == nullptr)
    {
        ErrorString("The lower-resolution frame cannot be drawn: its texture class is not registered");
        return;
    }
    const ScreenRect saved = GetRenderWindowRect();
    SetRenderWindowRect(ScreenRect{0, 0, systemWidth, systemHeight});
    source->SetTexture(TextureName(texture), textureWidth, textureHeight);
    // A camera's scissor must not clip the whole-display copy.
    GetGfxDevice().DisableScissor();
    ImageFilters::Blit(source, nullptr);
    SetRenderWindowRect(saved);
}
