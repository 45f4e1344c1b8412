/*
 * Ties the level's NavMesh reference to the navigation manager, whose lifetime follows this
 * class's initialize and cleanup hooks. Awaking hands the referenced mesh over, while the link
 * setters resolve the reference anew on each call. They therefore change the asset named at that
 * moment, whether or not it has been handed to the manager.
 */
#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(NavMeshSettings, kNavMeshSettingsClassID)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings::NavMeshSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    CleanupNavMeshManager();
}

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

void NavMeshSettings::Reset()
{
    Super::Reset();
    m_NavMesh = PPtr<NavMesh>();
}

void NavMeshSettings::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // With mode 0 the manager keeps whatever mesh it holds.
    if (mode == 0)
        return;
    HandMeshToManager();
}

void NavMeshSettings::HandMeshToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    NavMesh* mesh = m_NavMesh;
    // The manager is called even without a mesh, so that it learns this level has none.
    if (mesh == nullptr)
        manager->LoadData(nullptr, nullptr);
    else
        manager->LoadData(mesh->GetMesh(), &mesh->GetHeightmaps());
}

dtTiledMesh* NavMeshSettings::RuntimeMesh() const
{
    NavMesh* mesh = m_NavMesh;
    return mesh != nullptr ? mesh->GetMesh() : nullptr;
}

dtResult NavMeshSettings::SetOffMeshLinkOccupied(dtPolyId ref, bool occupied)
{
    dtTiledMesh* mesh = RuntimeMesh();
    return mesh != nullptr ? mesh->SetOffMeshLinkOccupied(ref, occupied) : 0;
}

dtResult NavMeshSettings::SetOffMeshLinkCostOverride(dtPolyId ref, float cost)
{
    dtTiledMesh* mesh = RuntimeMesh();
    return mesh != nullptr ? mesh->SetOffMeshLinkCost(ref, cost) : 0;
}

dtResult NavMeshSettings::SetOffMeshLinkInstanceID(dtPolyId ref, SInt32 instanceID)
{
    dtTiledMesh* mesh = RuntimeMesh();
    // The cast keeps the bits, so a negative ID survives: -2 is stored as 4294967294 and casts
    // back to -2.
    return mesh != nullptr ? mesh->SetOffMeshLinkOwner(ref, UInt32(instanceID)) : 0;
}

dtResult NavMeshSettings::SetOffMeshLinkActivated(dtPolyId ref, bool activated)
{
    dtTiledMesh* mesh = RuntimeMesh();
    return mesh != nullptr ? mesh->SetOffMeshLinkActive(ref, activated) : 0;
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    // The cast relies on this context slot holding a NavMeshSettings or null.
    return static_cast<NavMeshSettings*>(GetContextManager(ManagerContext::kNavMeshSettings));
}
