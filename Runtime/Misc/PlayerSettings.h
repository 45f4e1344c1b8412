#pragma once

// The player's global settings managers that start-up needs before the
// graphics device exists: player, build and quality settings and the render
// manager. They carry no serialized fields yet; the managers that read them
// come with their own areas.

#include "Runtime/BaseClasses/GameManager.h"

class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(PlayerSettings)
public:
    PlayerSettings(MemLabelId label, ObjectCreationMode mode);
};

class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(BuildSettings)
public:
    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    // Whether a script of the game has one of the mouse-event messages.
    bool GetUsesOnMouseEvents() const { return m_UsesOnMouseEvents; }

private:
    bool m_UsesOnMouseEvents;
};

class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(QualitySettings)
public:
    QualitySettings(MemLabelId label, ObjectCreationMode mode);
};

class RenderManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(RenderManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(RenderManager)
public:
    RenderManager(MemLabelId label, ObjectCreationMode mode);
};

PlayerSettings* GetPlayerSettingsPtr();
BuildSettings* GetBuildSettingsPtr();
QualitySettings* GetQualitySettingsPtr();
