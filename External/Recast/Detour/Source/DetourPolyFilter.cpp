/*
 * Sets the filter defaults and prices a crossing as straight distance times area cost.
 */
#include "External/Recast/Detour/Source/DetourPolyFilter.h"

#include "External/Recast/Detour/Source/DetourMath.h"

dtPolyFilter::dtPolyFilter() : m_Include(0xFFFFFFFFu), m_Exclude(0)
{
    for (int i = 0; i < DT_MAX_AREAS; ++i)
        m_AreaCost[i] = 1.0f;
}

dtPolyFilter::dtPolyFilter(uint32_t includeFlags) : dtPolyFilter()
{
    m_Include = includeFlags;
}

// Five units through an area of cost 2 cost 10.
float dtPolyFilter::TraversalCost(const float* a, const float* b, const dtNavPolygon* poly) const
{
    return dtVdist(a, b) * m_AreaCost[poly->Area()];
}
