#pragma once

// Engine-wide services are objects of their own, serialized like assets. A
// GlobalGameManager lives for the whole run; a LevelGameManager belongs to
// the loaded level. Every manager sits in a fixed slot of the manager context.

#include "Runtime/BaseClasses/BaseObject.h"

class GameManager : public Object
{
    REGISTER_DERIVED_CLASS(GameManager, Object)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode);
    // Clears every context slot that holds this manager.
    ~GameManager() override;

    // Hooks the player loop calls on particular managers (physics: the
    // first five and the paused step; network: the last two).
    virtual void FrameTick() {}
    virtual void PreRender() {}
    virtual void FixedUpdateTick() {}
    virtual void LastFixedUpdateTick() {}
    virtual void LevelLoaded() {}
    virtual bool Raycast() { return false; }
    virtual void PausedTick() {}
    virtual void ApplicationQuit() {}
    virtual void NetworkUpdate() {}
};

class GlobalGameManager : public GameManager
{
    REGISTER_DERIVED_CLASS(GlobalGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE(GlobalGameManager)
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode);
    const char* GetName() const override { return Object::GetClassName(*this).c_str(); }
};

class LevelGameManager : public GameManager
{
    REGISTER_DERIVED_CLASS(LevelGameManager, GameManager)
    DECLARE_OBJECT_SERIALIZE(LevelGameManager)
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode);
    const char* GetName() const override { return Object::GetClassName(*this).c_str(); }
};

// Always true in this system.
bool IsPlayModeActive();
