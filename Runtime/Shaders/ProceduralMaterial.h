#pragma once

// A material whose textures a procedural generator would make: its inputs
// parameterize the generator and it lists the textures it outputs. This
// system has no generator; the material resolves its output textures when
// it wakes and is copied per renderer.

#include <set>
#include <string>
#include <vector>

#include "Runtime/Shaders/Material.h"

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;

struct SubstanceValue
{
    float scalar[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceEnumItem
{
    SInt32 value = 0;
    std::string text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SubstanceInput
{
    std::string name;
    std::string group;
    SInt32 type = 1;
    SubstanceValue value;
    SInt32 internalType = 0;
    UInt32 internalIndex = 0;
    UInt32 internalIdentifier = 0;
    float minimum = -3.4028234663852886e+38F;
    float maximum = 3.4028234663852886e+38F;
    float step = 0.0F;
    std::vector<SubstanceEnumItem> enumValues;
    UInt32 flags = 8;
    std::set<UInt32> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    static bool MightContainPPtr() { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum ProceduralMaterialFlags
{
    kProceduralFlagLoadedBit = 0x01,     // cleared on reading
    kProceduralFlagClone = 0x08,         // set on per-renderer copies
    kProceduralFlagShared = 0x20,        // cleared on per-renderer copies
    kProceduralFlagCloneMarker = 0x80,   // set on per-renderer copies
    kProceduralFlagMissingTexture = 0x800,
};

class ProceduralMaterial : public Material
{
    REGISTER_DERIVED_CLASS(ProceduralMaterial, Material)
    DECLARE_OBJECT_SERIALIZE(ProceduralMaterial)
public:
    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void OnAwake(int mode) override;
    void ThreadAwake() override;

    void ResolveOutputTextures(bool loadingThread);
    static ProceduralMaterial* CreatePerRendererCopy(const ProceduralMaterial& source);

    UInt32 GetFlags() const { return m_Flags; }
    void SetFlags(UInt32 flags) { m_Flags = flags; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    const std::vector<ProceduralTexture*>& GetResolvedTextures() const { return m_ResolvedTextures; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    int GetWidth() const { return m_Width; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }

private:
    PPtr<SubstanceArchive> m_SubstancePackage;
    SInt32 m_Width = 9;
    SInt32 m_Height = 9;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_ResolvedTextures; // not owned
    std::vector<SubstanceInput> m_Inputs;
    SInt32 m_AnimationUpdateRate = 42;
    UInt32 m_Flags = 0;
    SInt32 m_LoadingBehavior = 1;
};

// The native bodies of the scripting calls: no device runs the generator.
bool ProceduralMaterialIsSupported();
void ProceduralMaterialStopRebuilds();
