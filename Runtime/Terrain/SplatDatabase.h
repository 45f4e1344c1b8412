#pragma once

// How a terrain's surface is textured: the splat layers (a texture and its
// tiling each), the alphamaps holding every layer's weight per texel (four
// layers per alphamap, in red, green, blue, alpha) and the base map, one
// colour texture mixed from all layers and weights for distant patches.
//
// Ownership: the database owns its base map; the alphamaps are separate
// assets, destroyed by it only when the layer count shrinks.

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"

class TerrainData;
struct ColorRGBAf;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);

    DECLARE_SERIALIZE(SplatPrototype)
};

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData& owner);
    // Destroys the base map.
    ~SplatDatabase();

    DECLARE_SERIALIZE(SplatDatabase)

    // After load: flags with bit 1 (a loading-thread load) do nothing, else
    // missing alphamaps are made and the base map marked dirty.
    void AwakeFromLoad(int flags);
    void SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes);
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    int GetDepth() const { return int(m_Splats.size()); }
    // weights[(r * width + c) * layers + s]: row y + r, column x + c, layer s.
    void SetAlphamaps(int x, int y, int width, int height, const float* weights);
    void GetAlphamaps(int x, int y, int width, int height, float* weights);
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution);
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetBaseMapResolution(int resolution);
    void RecalculateBasemap(bool upload);
    bool RecalculateBasemapIfDirty();
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    void UploadBasemap();
    Texture2D* GetBasemap() const { return m_BaseMap; }
    Texture2D* GetAlphaTexture(int index) const;
    int GetAlphaTextureCount() const { return int(m_AlphaTextures.size()); }
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    // Every weight as a byte, [texel * layers + layer] (the base map's input).
    void ReadAlphamapBytes(std::vector<UInt8>& out);

private:
    Texture2D* CreateAlphamap(const ColorRGBAf& color);
    void FillAlphamap(Texture2D& texture, const ColorRGBAf& color);
    Texture2D* ResolveTexture(PPtr<Texture2D> texture) const;

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap;
    TerrainData& m_Owner;
    int m_AlphamapResolution;
    int m_BaseMapResolution;
    bool m_BaseMapDirty;
};

template<class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    TRANSFER(texture);
    TRANSFER(normalMap);
    transfer.Transfer(tileSize, "tileSize", 0x200000);
    transfer.Transfer(tileOffset, "tileOffset", 0x200000);
}

template<class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Splats);
    TRANSFER(m_AlphaTextures);
    transfer.TransferWithTypeString(m_AlphamapResolution, "m_AlphamapResolution", "int");
    transfer.TransferWithTypeString(m_BaseMapResolution, "m_BaseMapResolution", "int");
}
