#pragma once

// Engine-wide services are objects of their own, serialized like assets. A
// GlobalGameManager lives for the whole run; a LevelGameManager belongs to
// the loaded level. Every manager sits in a fixed slot of the manager context.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Vector3.h"

class GameManager : public Object
{
    REGISTER_DERIVED_CLASS(GameManager, Object)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode);
    // Clears every context slot that holds this manager.
    ~GameManager() override;

    // Hooks called on particular managers. On the physics manager: the
    // player loop's before the first fixed step of a frame, before
    // rendering, after each fixed step's fixed updates, after the fixed
    // steps; the level loader's after the previous level's objects were
    // destroyed; the ray query of lens flares (any hit within the distance
    // on the layers of the mask); the paused frame's. On the network
    // managers: the application's quit and the frame's update.
    virtual void FrameTick() {}
    virtual void PreRender() {}
    // The physics manager's wait for its simulation jobs, before the frame's
    // particle jobs end.
    virtual void WaitForSimulation() {}
    virtual void FixedUpdateTick() {}
    virtual void LastFixedUpdateTick() {}
    virtual void LevelLoaded() {}
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, int layerMask)
    {
        (void)origin;
        (void)direction;
        (void)distance;
        (void)layerMask;
        return false;
    }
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
