/*
 * Creates and destroys the renderer scene together with the class, and passes a level's occlusion
 * bytes, query mode and two reference arrays through one Transfer template. Waking or destroying a
 * settings object asks the renderer scene for an occlusion rebuild, and nothing here interprets
 * the bytes.
 */
#include "Runtime/Camera/SceneSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(SceneSettings, kSceneSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings::SceneSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

SceneSettings::~SceneSettings()
{
    // The scene never binds a block without the occlusion kit; a settings
    // object that goes away still asks it to rebind before the next camera.
    if (RendererScene* scene = GetRendererScenePtr())
        if (scene->HasOcclusionData())
            scene->RequestOcclusionRebuild();
}

void SceneSettings::InitializeClass()
{
    CreateRendererScene();
}

void SceneSettings::CleanupClass()
{
    DestroyRendererScene();
}

void SceneSettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    GetRendererScene().RequestOcclusionRebuild();
}

template<class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PVSData, "m_PVSData");
    // The byte array can end at any length, so the stream is realigned before the four-byte query
    // mode. The order of these calls is the stored layout; moving one breaks levels already
    // written.
    transfer.Align();
    transfer.Transfer(m_QueryMode, "m_QueryMode");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

SceneSettings* GetSceneSettingsPtr()
{
    return static_cast<SceneSettings*>(GetContextManager(ManagerContext::kSceneSettings));
}
