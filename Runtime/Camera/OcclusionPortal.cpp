/*
 * Keeps the renderer scene's portal bits in step with the portal components, and stores the boxes
 * of the occlusion areas. A portal's serialized flag and its game object's activity combine into
 * one effective state, which is pushed to the scene on awake, on a change and on deactivation.
 * Pushes happen only while the portal has an index; -1 means it is not bound.
 */
#include "Runtime/Camera/OcclusionPortal.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferNameConversions.h"

IMPLEMENT_CLASS(OcclusionPortal, kOcclusionPortalClassID)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)
IMPLEMENT_CLASS(OcclusionArea, kOcclusionAreaClassID)
IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

OcclusionPortal::OcclusionPortal(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

bool OcclusionPortal::GetEffectiveOpen() const
{
    const Tavro::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !const_cast<Tavro::GameObject*>(go)->IsActiveInHierarchy())
        return true;
    return m_Open;
}

// The flag is kept even when the portal is unbound. Storing it comes first because
// GetEffectiveOpen reads it.
void OcclusionPortal::SetOpen(bool open)
{
    m_Open = open;
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalOpen(uint32_t(m_PortalIndex), GetEffectiveOpen());
}

// Loading writes m_Open directly, past SetOpen, so the state has to be pushed again here.
void OcclusionPortal::OnAwake(int mode)
{
    Super::OnAwake(mode);
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalOpen(uint32_t(m_PortalIndex), GetEffectiveOpen());
}

void OcclusionPortal::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Pushes a plain true, whatever the game object's active state is at this moment. m_Open stays
    // as it was, so a closed portal closes again at the next OnAwake on an active object.
    if (m_PortalIndex != -1)
        GetRendererScene().SetPortalOpen(uint32_t(m_PortalIndex), true);
}

template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    // A single bool precedes the vectors, so the stream is padded before them. The portal index is
    // run-time state and is not serialized.
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}

OcclusionArea::OcclusionArea(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

void OcclusionArea::InitializeClass()
{
    RegisterAllowedFieldRename("OcclusionArea", "m_Resolution", "m_TargetResolution");
}

void OcclusionArea::Reset()
{
    Super::Reset();
    // A reset area is a unit box, whereas the constructor leaves the size at zero.
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
    m_IsViewVolume = true;
    m_IsTargetVolume = true;
    m_TargetResolution = 0;
}

template<class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Transfer(m_IsTargetVolume, "m_IsTargetVolume");
    transfer.Align();
    // The local copy serves both directions: it carries the value out when writing and brings it
    // back when reading.
    SInt32 resolution = m_TargetResolution;
    transfer.TransferWithTypeString(resolution, "m_TargetResolution", "int");
    m_TargetResolution = resolution;
}
