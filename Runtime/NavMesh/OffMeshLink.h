#pragma once

// The scene object a baked off-mesh connection came from. On awake it
// registers itself as the connection's owner; scripts switch the
// connection on and off, override its cost and ask whether it is in use.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/Transform.h"

class OffMeshLink : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(OffMeshLink, Component)
    DECLARE_OBJECT_SERIALIZE(OffMeshLink)
public:
    OffMeshLink(MemLabelId label, ObjectCreationMode mode);

    void OnAwake(int mode) override;
    void Reset() override {}

    bool GetActivated() const { return m_Activated; }
    void SetActivated(bool flag);
    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float value);
    bool GetOccupied() const;

    UInt32 GetDtPolyRef() const { return m_DtPolyRef; }
    void SetDtPolyRef(UInt32 ref) { m_DtPolyRef = ref; }
    // What the baking stores: the connection polygon and its initial state.
    void SetBaked(UInt32 ref, bool activated)
    {
        m_DtPolyRef = ref;
        m_Activated = activated;
    }

private:
    PPtr<Tavro::Transform> m_Start;
    PPtr<Tavro::Transform> m_End;
    UInt32 m_NavMeshLayer;
    UInt32 m_DtPolyRef;
    float m_CostOverride;
    bool m_BiDirectional;
    bool m_Activated;
};
