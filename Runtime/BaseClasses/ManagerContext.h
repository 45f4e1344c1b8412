#pragma once

// The table through which the engine reaches its managers by fixed index.
// Slots 0 to 17 hold the global managers, 18 to 22 those of the level.

#include "Runtime/BaseClasses/InstanceID.h"

class Object;

struct ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kRenderManager,
        kTimeManager,
        kAnimationManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kNotificationManager,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        kNavMeshLayers,
        kGlobalManagerCount,
        kSceneSettings = kGlobalManagerCount,
        kRenderSettings,
        kHaloManager,
        kLightmapSettings,
        kNavMeshSettings,
        kManagerCount,
    };

    Object* m_Managers[kManagerCount];
    ClassID m_ManagerClassIDs[kManagerCount];
};

ManagerContext& GetManagerContextTable();
// The class name each slot holds.
const char* GetManagerContextSlotClassName(int slot);
// Looks up each slot's class ID by name (-1 when not registered).
void InitializeManagerContextClassIDs();

// Null for an empty slot or one out of range.
Object* GetContextManager(int slot);
inline Object* GetContextManagerPtr(int slot) { return GetContextManager(slot); }
inline Object* GetContextManagerForward(int slot) { return GetContextManager(slot); }
void SetContextManager(int slot, Object* manager);
ClassID GetContextManagerClassID(int slot);
