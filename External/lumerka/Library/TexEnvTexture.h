#pragma once

// What a texture environment needs of the texture it shows, kept narrow so
// that the texture class (or an adapter of it) is the only thing to supply.
// A texture keeps the list of the environments that show it: a change of its
// UV scale or mip bias reaches them through the list, and when the texture
// goes away they fall back to the default texture of their dimension instead
// of keeping its device name, which may then be freed and reused.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/LinkedList.h"

namespace Lumerka
{
class TexEnv;

class TexEnvUserList
{
public:
    TexEnvUserList() {}
    // Every environment still in the list loses the texture.
    ~TexEnvUserList() { DetachAll(); }
    TexEnvUserList(const TexEnvUserList&) = delete;
    TexEnvUserList& operator=(const TexEnvUserList&) = delete;

    void SetUVScale(float x, float y);
    void SetMipBias(float bias);
    void DetachAll();

    LinkedList<TexEnv>& GetList() { return m_Users; }
    size_t GetCount() const { return m_Users.size(); }

private:
    LinkedList<TexEnv> m_Users;
};

class TexEnvTexture
{
public:
    virtual ~TexEnvTexture() {}
    virtual TextureName GetTextureID() const = 0;
    // 2 2D, 3 3D, 4 cube map.
    virtual int GetDimension() const = 0;
    virtual float GetUVScaleX() const = 0;
    virtual float GetUVScaleY() const = 0;
    virtual float GetMipBias() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    // The size the device uses.
    virtual int GetGLWidth() const = 0;
    virtual int GetGLHeight() const = 0;
    virtual TexEnvUserList& GetTexEnvUsers() = 0;
};
} // namespace Lumerka
