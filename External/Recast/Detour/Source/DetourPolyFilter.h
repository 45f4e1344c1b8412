// Which polygons a search may enter and what crossing them costs.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/Source/DetourTileFormat.h"

class dtPolyFilter
{
public:
    dtPolyFilter();
    explicit dtPolyFilter(uint32_t includeFlags);

    bool Accepts(const dtNavPolygon* poly) const
    {
        if ((poly->flags & m_Include) == 0 || (poly->flags & m_Exclude) != 0)
            return false;
        // An off-mesh connection is entered only while it is activated.
        return !poly->IsOffMesh() || (poly->LinkState() & DT_LINK_ACTIVE) != 0;
    }
    float TraversalCost(const float* a, const float* b, const dtNavPolygon* poly) const;

    float AreaCost(int area) const { return m_AreaCost[area]; }
    void SetAreaCost(int area, float cost) { m_AreaCost[area] = cost; }
    uint32_t IncludeFlags() const { return m_Include; }
    void SetIncludeFlags(uint32_t flags) { m_Include = flags; }
    uint32_t ExcludeFlags() const { return m_Exclude; }
    void SetExcludeFlags(uint32_t flags) { m_Exclude = flags; }

private:
    float m_AreaCost[DT_MAX_AREAS];
    uint32_t m_Include;
    uint32_t m_Exclude;
};

// Replaces the detail heights of ground polygons (a height mesh or terrain).
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() {}
    virtual dtResult HeightAt(dtPolyId ref, const float* pos, float* height) const = 0;
};
