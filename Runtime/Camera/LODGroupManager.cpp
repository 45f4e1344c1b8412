/*
 * Keeps three parallel arrays with one slot per LOD group and picks the levels shown for a view.
 * AddLODGroup turns a group's screen heights into switch distances; SelectLODs compares these with
 * the scaled camera distance and writes a mask and a fade per slot, which CalculateLODFade then
 * reads for one renderer. The arrays grow, shrink and move entries together, so one index fits all
 * three. Removal moves the last entry, so an index kept elsewhere can go stale when another group
 * leaves.
 */
#include "Runtime/Camera/LODGroupManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CullQuery.h"
#include "Runtime/Camera/LODGroup.h"

namespace
{
LODGroupManager* gLODGroupManager = nullptr;
const float kPi = 3.1415927f;
// The highest value CalculateLODFade returns, and its answer when no fade applies.
const float kNoFadeMask = 0.999f;
} // namespace

LODGroupManager::LODGroupManager()
{
    // Entry 0: never selected.
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    m_Records.push_back(LODGroupRecord());
}

int LODGroupManager::AddLODGroup(Tavro::LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = int(m_Records.size());
    // The mask stays 0 until the next SelectLODs, so a new group has no level selected before
    // then.
    m_Masks.push_back(0);
    m_Fades.push_back(0.0f);
    m_Records.push_back(LODGroupRecord());
    UpdateLODGroupRecord(index, group, worldReferencePoint, worldSize);
    m_Records.back().forcedMask = 0;
    return index;
}

void LODGroupManager::RemoveLODGroup(Tavro::LODGroup& group)
{
    const int index = group.GetManagerIndex();
    // Refusing index 0 keeps the reserved entry in place.
    if (index <= 0 || size_t(index) >= m_Records.size())
        return;
    const size_t last = m_Records.size() - 1;
    if (size_t(index) != last)
    {
        // Mask and fade move with the record, so the moved group keeps its current selection until
        // the next SelectLODs.
        m_Masks[size_t(index)] = m_Masks[last];
        m_Fades[size_t(index)] = m_Fades[last];
        m_Records[size_t(index)] = m_Records[last];
        if (m_Records[size_t(index)].group != nullptr)
            m_Records[size_t(index)].group->SetManagerIndex(index);
    }
    m_Masks.pop_back();
    m_Fades.pop_back();
    m_Records.pop_back();
}

void LODGroupManager::UpdateLODGroupRecord(int index, Tavro::LODGroup& group, const Vector3f& worldReferencePoint,
                                           float worldSize)
{
    // forcedMask is not touched here, so a forced level survives an update of the record.
    LODGroupRecord& record = m_Records[size_t(index)];
    record.referencePoint = worldReferencePoint;
    record.group = &group;
    // The record has room for eight levels, however many a file holds.
    const int count = std::min(group.GetLODCount(), int(kMaximumLODLevels));
    record.lodCount = count;
    float farthest = 0.0f;
    for (int i = 0; i < kMaximumLODLevels; ++i)
    {
        record.switchDistances[i] = 0.0f;
        if (i >= count)
            continue;
        // World size 2 and height 0.5 give 4. SelectLODs compares this with the camera distance
        // times its view factor.
        record.switchDistances[i] = worldSize / group.GetLOD(i).screenRelativeHeight;
        farthest = std::max(farthest, record.switchDistances[i]);
    }
    record.cullDistanceSqr = farthest * farthest;
    const float transition = group.GetScreenRelativeTransitionHeight();
    record.fadeDistance = 0.0f;
    if (transition > 1e-5f && count > 0)
    {
        const float h0 = group.GetLOD(0).screenRelativeHeight;
        // The band is measured on the first level and used for all of them: world size 1, height
        // 0.5 and transition 0.1 give 1 / 0.4 - 1 / 0.5 = 0.5.
        record.fadeDistance = worldSize / (h0 - transition) - worldSize / h0;
    }
}

void LODGroupManager::UpdateReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    m_Records[size_t(index)].referencePoint = worldReferencePoint;
}

void LODGroupManager::SetForcedMask(int index, uint32_t mask)
{
    if (index > 0 && size_t(index) < m_Records.size())
        m_Records[size_t(index)].forcedMask = mask;
}

const uint8_t* LODGroupManager::SelectLODs(const CullQuery& query)
{
    float f = 2.0f * (query.isOrthographic ? query.orthographicSize
                                           : std::tan(query.fieldOfView * 0.5f * kPi / 180.0f));
    // A bias of 2 halves the factor, so each level holds out to twice the distance.
    f /= m_LODBias;
    const int start = m_MaximumLODLevel;
    // Shifting a 32-bit value by 32 or more is undefined, hence the test.
    const uint32_t firstBit = start < 32 ? (1u << start) : 0u;
    for (size_t e = 1; e < m_Records.size(); ++e)
    {
        const LODGroupRecord& record = m_Records[e];
        uint32_t mask = 0;
        float fade = 0.0f;
        uint32_t b = firstBit;
        if (record.forcedMask != 0)
        {
            mask = record.forcedMask;
            fade = 1.0f;
        }
        else if (!query.isOrthographic)
        {
            const Vector3f d = query.lodPosition - record.referencePoint;
            // Squared on both sides, so the square root is taken only once a level matches. With a
            // 90 degree view f is 2: a group 1 unit away gives 4, which is below 4 * 4 for a
            // switch distance of 4.
            const float l = (d.x * d.x + d.y * d.y + d.z * d.z) * f * f;
            if (!(l > record.cullDistanceSqr))
                for (int i = start; i < record.lodCount; ++i, b <<= 1)
                {
                    const float distance = record.switchDistances[i];
                    if (l < distance * distance)
                    {
                        const float r = distance - std::sqrt(l);
                        if (record.fadeDistance != 0.0f && r < record.fadeDistance)
                        {
                            // Inside the band this level and the next are both selected; fade
                            // falls from 1 at the band's start to 0 at the switch distance.
                            mask = b | (b << 1);
                            fade = r / record.fadeDistance;
                        }
                        else
                        {
                            mask = b;
                            fade = 1.0f;
                        }
                        break;
                    }
                }
        }
        else
        {
            // Size on screen does not depend on distance in an orthographic view, so the factor
            // alone is compared and the reference point is not used.
            for (int i = start; i < record.lodCount; ++i, b <<= 1)
            {
                const float distance = record.switchDistances[i];
                if (f < distance)
                {
                    if (record.fadeDistance > distance - f)
                    {
                        mask = b | (b << 1);
                        fade = (distance - f) / record.fadeDistance;
                    }
                    else
                    {
                        mask = b;
                        fade = 1.0f;
                    }
                    break;
                }
            }
        }
        m_Masks[e] = uint8_t(mask & 0xFF);
        m_Fades[e] = fade;
    }
    // AddLODGroup can reallocate this array, so the pointer must not be kept across it.
    return m_Masks.data();
}

float LODGroupManager::CalculateLODFade(int index, uint32_t rendererMask) const
{
    if (rendererMask == 0 || index < 0 || size_t(index) >= m_Masks.size())
        return kNoFadeMask;
    const uint32_t m = m_Masks[size_t(index)];
    // A renderer present in all selected levels stays fully visible through the fade; an empty
    // selection also ends here.
    if ((m & ~rendererMask) == 0)
        return kNoFadeMask;
    // Fills all bits below the highest one, so that adding 1 gives the next power of two. The pair
    // 0110 becomes 0111, then 1000, and the shift by 2 yields 0010, the nearer level.
    uint32_t s = m;
    s |= s >> 1;
    s |= s >> 2;
    s |= s >> 4;
    s |= s >> 8;
    s |= s >> 16;
    s += 1;
    const bool pair = (m & (m - 1)) != 0;
    const uint32_t reference = pair ? (s >> 2) : (s >> 1);
    float v = m_Fades[size_t(index)];
    // The farther level takes the complement, so the two fades add up to 1 before the cap.
    if ((rendererMask & reference) == 0)
        v = 1.0f - v;
    if (!(v >= 0.0f))
        return 0.0f;
    return std::min(v, kNoFadeMask);
}

LODGroupManager& GetLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        CreateLODGroupManager();
    return *gLODGroupManager;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return gLODGroupManager;
}

void CreateLODGroupManager()
{
    if (gLODGroupManager == nullptr)
        gLODGroupManager = new LODGroupManager();
}

void DestroyLODGroupManager()
{
    delete gLODGroupManager;
    gLODGroupManager = nullptr;
}

bool SetLODGroupSettings(float bias, int maximumLevel)
{
    // Unlike GetLODGroupManager, this does not create a manager. New values take effect at the
    // next SelectLODs.
    if (gLODGroupManager == nullptr)
        return false;
    gLODGroupManager->SetLODBias(bias);
    gLODGroupManager->SetMaximumLODLevel(maximumLevel);
    return true;
}
