/*
 * Keeps activation and cost of one mesh connection in step with a component, which names it by
 * m_DtPolyRef. Awaking pushes the whole state through the level's settings and the setters push
 * single changes, while occupancy is read back from the mesh the manager holds.
 */
#include "Runtime/NavMesh/OffMeshLink.h"

#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(OffMeshLink, kOffMeshLinkClassID)
IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode), m_NavMeshLayer(0), m_DtPolyRef(0), m_CostOverride(-1.0f), m_BiDirectional(true),
      m_Activated(true)
{
}

template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The order of these calls, with the alignment, is the stored layout.
    transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.TransferWithTypeString(m_DtPolyRef, "m_DtPolyRef", "unsigned int", kHideInEditorMask);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
}

void OffMeshLink::OnAwake(int mode)
{
    Super::OnAwake(mode);
    // Reference 0 names no connection, so there is nothing to register.
    if (m_DtPolyRef == 0)
        return;
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    if (settings == nullptr)
        return;
    settings->SetOffMeshLinkInstanceID(m_DtPolyRef, GetInstanceID());
    // Any occupied mark left on the connection is cleared when its owner awakes.
    settings->SetOffMeshLinkOccupied(m_DtPolyRef, false);
    settings->SetOffMeshLinkActivated(m_DtPolyRef, m_Activated);
    settings->SetOffMeshLinkCostOverride(m_DtPolyRef, m_CostOverride);
}

void OffMeshLink::SetActivated(bool flag)
{
    if (flag == m_Activated)
        return;
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshLinkActivated(m_DtPolyRef, flag);
    // Kept even when there are no settings to tell; OnAwake pushes the stored value later.
    m_Activated = flag;
}

void OffMeshLink::SetCostOverride(float value)
{
    if (value == m_CostOverride)
        return;
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshLinkCostOverride(m_DtPolyRef, value);
    m_CostOverride = value;
}

bool OffMeshLink::GetOccupied() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const dtTiledMesh* mesh = manager != nullptr ? manager->GetMesh() : nullptr;
    uint16_t state = 0;
    // No mesh and an unknown reference both count as not occupied. The null test has to come
    // first.
    if (mesh == nullptr || dtFailed(mesh->OffMeshLinkState(m_DtPolyRef, &state)))
        return false;
    return (state & DT_LINK_OCCUPIED) != 0;
}
