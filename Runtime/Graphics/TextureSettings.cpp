/*
 * Keeps the engine-wide anisotropy state and turns a texture's own level into the one used for
 * sampling. The mode selects the user limits from the stored forced minimum and global maximum,
 * and EffectiveAnisoLevel clamps to those user limits. Storing new global limits does not touch
 * the user limits, so ApplyAnisoMode has to follow, with force if the mode stays the same.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
int gAnisoMode = kAnisoPerTexture;
int gForcedMinAniso = 9;
int gGlobalMaxAniso = 16;
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace

void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = m_FilterMode < 0 ? 0 : (m_FilterMode > 2 ? 2 : m_FilterMode);
    m_WrapMode = m_WrapMode < 0 ? 0 : (m_WrapMode > 1 ? 1 : m_WrapMode);
}

int GetAnisotropicFilteringMode()
{
    return gAnisoMode;
}

void SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    // Stored as given: the limits are the caller's to keep sensible.
    if (gUserMinAniso < 1)
        ReportMessage("gUserMinAniso < 1", 0, __FILE__, 14, kAssert, 0);
    if (gUserMaxAniso > 16)
        ReportMessage("gUserMaxAniso > 16", 0, __FILE__, 15, kAssert, 0);
}

void GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = gUserMinAniso;
    maximum = gUserMaxAniso;
}

bool ApplyAnisoMode(int mode, bool force)
{
    if (mode == gAnisoMode && !force)
        return false;
    gAnisoMode = mode;
    if (mode == kAnisoForceOn)
        SetAnisoLimits(gForcedMinAniso, gGlobalMaxAniso);
    else if (mode == kAnisoDisabled)
        SetAnisoLimits(1, 1);
    else
        SetAnisoLimits(1, gGlobalMaxAniso);
    return true;
}

bool StoreGlobalAnisotropicFilteringLimits(int forcedMinimum, int globalMaximum)
{
    if (forcedMinimum == -1)
        forcedMinimum = 9;
    if (globalMaximum == -1)
        globalMaximum = 16;
    // Compared after -1 is replaced, so asking for the defaults while they are in place reports no
    // change.
    if (forcedMinimum == gForcedMinAniso && globalMaximum == gGlobalMaxAniso)
        return false;
    gForcedMinAniso = forcedMinimum;
    gGlobalMaxAniso = globalMaximum;
    return true;
}

int EffectiveAnisoLevel(int aniso, int filterMode)
{
    // Tested before the limits, so such a texture stays at 1 even when the forced minimum is 9.
    if (aniso == 0 || filterMode == 0)
        return 1;
    // With limits 9 and 16, level 2 becomes 9, 12 stays and 20 becomes 16.
    if (aniso < gUserMinAniso)
        return gUserMinAniso;
    if (aniso > gUserMaxAniso)
        return gUserMaxAniso;
    return aniso;
}

void ResetTextureSettingsToDefaults()
{
    gAnisoMode = kAnisoPerTexture;
    gForcedMinAniso = 9;
    gGlobalMaxAniso = 16;
    gUserMinAniso = 1;
    gUserMaxAniso = 16;
}
