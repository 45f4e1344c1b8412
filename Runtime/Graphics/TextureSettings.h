#pragma once

// The sampler settings stored with every texture asset, and the engine-wide
// texture settings beside them (anisotropic filtering mode and limits, the
// master texture limit). Main thread only.

#include "Runtime/Serialize/SerializeTraits.h"

struct GLTextureSettings
{
    DECLARE_SERIALIZE_NO_PPTR(GLTextureSettings)

    int m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int m_Aniso = 1;      // 0: no anisotropy
    float m_MipBias = 0.0F;
    int m_WrapMode = 0; // 0 repeat, 1 clamp

    // Filter and wrap modes into their ranges (values read from a file).
    void CheckConsistency();
};

template<class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_FilterMode);
    TRANSFER(m_Aniso);
    TRANSFER(m_MipBias);
    TRANSFER(m_WrapMode);
}

enum AnisotropicFilteringMode
{
    kAnisoDisabled = 0,
    kAnisoPerTexture = 1,
    kAnisoForceOn = 2,
};

int GetAnisotropicFilteringMode();
// Stores the mode and the user limits it implies; with force, even when the
// mode is unchanged. Answers whether anything was applied (the caller then
// re-applies every texture).
bool ApplyAnisoMode(int mode, bool force);
// Stores the user limits; values outside [1, 16] are reported, not corrected.
void SetAnisoLimits(int minimum, int maximum);
void GetAnisoLimits(int& minimum, int& maximum);
// -1 means the default (9, 16). Answers whether the stored limits changed.
bool StoreGlobalAnisotropicFilteringLimits(int forcedMinimum, int globalMaximum);
// The anisotropy a texture is sampled with.
int EffectiveAnisoLevel(int aniso, int filterMode);
// Back to the start-up values (tests).
void ResetTextureSettingsToDefaults();
