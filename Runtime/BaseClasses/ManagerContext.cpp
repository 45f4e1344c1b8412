#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
ManagerContext gContext = {};

const char* const kSlotClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",   "InputManager",     "TagManager",          "AudioManager",       "ScriptMapper",
    "MonoManager",      "RenderManager",    "TimeManager",         "AnimationManager",   "DelayedCallManager",
    "PhysicsManager",   "BuildSettings",    "NotificationManager", "QualitySettings",    "ResourceManager",
    "NetworkManager",   "MasterServerInterface", "NavMeshLayers",  "SceneSettings",      "RenderSettings",
    "HaloManager",      "LightmapSettings", "NavMeshSettings",
};
} // namespace

ManagerContext& GetManagerContextTable()
{
    return gContext;
}

const char* GetManagerContextSlotClassName(int slot)
{
    if (slot < 0 || slot >= ManagerContext::kManagerCount)
        return "";
    return kSlotClassNames[slot];
}

void InitializeManagerContextClassIDs()
{
    for (int i = 0; i < ManagerContext::kManagerCount; ++i)
        gContext.m_ManagerClassIDs[i] = Object::ClassNameToClassID(kSlotClassNames[i]);
}

Object* GetContextManager(int slot)
{
    if (slot < 0 || slot >= ManagerContext::kManagerCount)
        return nullptr;
    return gContext.m_Managers[slot];
}

void SetContextManager(int slot, Object* manager)
{
    if (slot < 0 || slot >= ManagerContext::kManagerCount)
        return;
    gContext.m_Managers[slot] = manager;
}

ClassID GetContextManagerClassID(int slot)
{
    if (slot < 0 || slot >= ManagerContext::kManagerCount)
        return -1;
    return gContext.m_ManagerClassIDs[slot];
}
