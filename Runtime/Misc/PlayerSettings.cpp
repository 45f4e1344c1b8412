#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(PlayerSettings, kPlayerSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)
IMPLEMENT_CLASS(BuildSettings, kBuildSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)
IMPLEMENT_CLASS(QualitySettings, kQualitySettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
IMPLEMENT_CLASS(RenderManager, kRenderManagerClassID)
IMPLEMENT_OBJECT_SERIALIZE(RenderManager)

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_UsesOnMouseEvents(false)
{
}

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

QualitySettings::QualitySettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

RenderManager::RenderManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void RenderManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetContextManager(ManagerContext::kPlayerSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetContextManager(ManagerContext::kBuildSettings));
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetContextManager(ManagerContext::kQualitySettings));
}
