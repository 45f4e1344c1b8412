#pragma once

// The materials one terrain renderer draws with: one pass material per four
// splat layers (the first from the first-pass shader, the others from the
// add-pass shader) and the base-map material for distant patches. A template
// material's shader replaces the first-pass shader; its dependencies
// "AddPassShader" and "BaseMapShader" name the others.
//
// Ownership: the materials are run-time objects of this object, destroyed
// by Cleanup; the shaders are not owned.

#include "Runtime/BaseClasses/BaseObject.h"

class Material;
class Shader;
class TerrainData;

class SplatMaterials
{
public:
    // 32 passes of four layers: terrains draw at most 128 layers.
    static constexpr int kMaxSplatPasses = 32;

    explicit SplatMaterials(PPtr<TerrainData> terrainData);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // The pass materials for the template (may be null); the first
    // passCount entries are valid.
    Material** GetSplatMaterials(Material* templateMaterial, int& passCount);
    Material* GetBasemapMaterial(Material* templateMaterial);
    void Cleanup();

private:
    void UpdateShaders(Material* templateMaterial);
    void SetupSplat(Material& material, int channel, int layer, TerrainData& terrainData);

    PPtr<TerrainData> m_TerrainData;
    PPtr<Shader> m_BasemapShader;
    PPtr<Shader> m_FirstPassShader;
    PPtr<Shader> m_AddPassShader;
    Material* m_PassMaterials[kMaxSplatPasses];
    Material* m_BasemapMaterial;
    PPtr<Material> m_Template;
    bool m_WarnedAboutLayers;
};
