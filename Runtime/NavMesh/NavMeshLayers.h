#pragma once

// The 32 navigation layers of the project: a name and the global cost of
// walking on polygons of that area. The costs seed every agent's filter and
// price the level mesh's path searches; a change is pushed into every agent.

#include <string>

#include "Runtime/BaseClasses/GameManager.h"

class NavMeshLayers : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshLayers, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE(NavMeshLayers)
public:
    enum
    {
        kLayerCount = 32
    };
    // editType bit 0: the name may be edited; bit 1: the cost may be edited.
    struct NavMeshLayerData
    {
        std::string name;
        float cost = 1.0f;
        int editType = 3;
    };

    NavMeshLayers(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    // Out-of-range indices log "Index out of bounds" and change nothing.
    float GetLayerCost(int index) const;
    void SetLayerCost(int index, float cost);
    // The lowest index with exactly that name, or -1.
    int GetNavMeshLayerFromName(const std::string& name) const;

    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    void SetLayerName(int index, const std::string& name) { m_Layers[index].name = name; }

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

NavMeshLayers* GetNavMeshLayersPtr();
