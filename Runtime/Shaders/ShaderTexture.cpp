/*
 * Makes one adapter per texture on the first request and hands the same one out afterwards.
 * Queries go from the library through the adapter, which looks the texture up by ID each time;
 * changes go the other way, from the texture's user list to the environments in m_Users.
 * GetShaderTexture also joins an adapter to its texture again after a reload.
 */
#include "Runtime/Shaders/ShaderTexture.h"

#include <memory>
#include <unordered_map>

#include "External/lumerka/Library/TexEnvTexture.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture.h"

namespace
{
class TextureAdapter : public Lumerka::TexEnvTexture, public TextureEnvironmentLink
{
public:
    explicit TextureAdapter(Texture& texture) : m_TextureID(texture.GetInstanceID())
    {
        texture.AddTextureUser(*this);
    }

    TextureName GetTextureID() const override
    {
        const Texture* texture = Get();
        return texture != nullptr ? texture->GetTextureID() : 0;
    }
    int GetDimension() const override
    {
        const Texture* texture = Get();
        return texture != nullptr ? texture->GetDimension() : 2;
    }
    float GetUVScaleX() const override { return Read(&Texture::GetUVScaleX, 1.0F); }
    float GetUVScaleY() const override { return Read(&Texture::GetUVScaleY, 1.0F); }
    float GetMipBias() const override { return Read(&Texture::GetMipMapBias, 0.0F); }
    float GetTexelSizeX() const override { return Read(&Texture::GetTexelSizeX, 1.0F); }
    float GetTexelSizeY() const override { return Read(&Texture::GetTexelSizeY, 1.0F); }
    int GetGLWidth() const override
    {
        const Texture* texture = Get();
        return texture != nullptr ? texture->GetGLWidth() : 0;
    }
    int GetGLHeight() const override
    {
        const Texture* texture = Get();
        return texture != nullptr ? texture->GetGLHeight() : 0;
    }
    Lumerka::TexEnvUserList& GetTexEnvUsers() override { return m_Users; }

    void TextureUVScaleChanged(float x, float y) override { m_Users.SetUVScale(x, y); }
    void TextureMipBiasChanged(float bias) override { m_Users.SetMipBias(bias); }

private:
    // Looked up at each call and not cached, so no stored pointer can outlive the texture.
    const Texture* Get() const { return dynamic_cast<const Texture*>(LookUpObjectInIDMap(m_TextureID)); }
    // Without a texture the getter answers with its neutral fallback: scale and texel size 1, bias
    // 0.
    float Read(float (Texture::*getter)() const, float fallback) const
    {
        const Texture* texture = Get();
        return texture != nullptr ? (texture->*getter)() : fallback;
    }

    InstanceID m_TextureID;
    Lumerka::TexEnvUserList m_Users;
};

std::unordered_map<InstanceID, std::unique_ptr<TextureAdapter>>& Adapters()
{
    // Callers get raw pointers, so the map stores unique_ptr: an adapter keeps its address when
    // the table grows.
    static std::unordered_map<InstanceID, std::unique_ptr<TextureAdapter>> adapters;
    return adapters;
}
} // namespace

Lumerka::TexEnvTexture* GetShaderTexture(Texture* texture)
{
    if (texture == nullptr)
        return nullptr;
    // The subscript adds an empty slot for a new ID, and the reference lets make_unique fill it in
    // place.
    std::unique_ptr<TextureAdapter>& adapter = Adapters()[texture->GetInstanceID()];
    if (adapter == nullptr)
        adapter = std::make_unique<TextureAdapter>(*texture);
    else if (!adapter->m_TextureLink.IsInList())
        texture->AddTextureUser(*adapter); // the texture was unloaded and loaded again
    return adapter.get();
}
