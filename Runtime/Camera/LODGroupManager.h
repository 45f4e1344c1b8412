#pragma once

// The process-wide registry of enabled LOD groups: one compact record per
// group, and per camera, before culling, the selected LODs (a mask byte)
// and the cross-fade value of every group. Entry 0 is reserved and never
// selected: renderers of disabled groups point at it and are never drawn.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector3.h"

struct CullQuery;

namespace Tavro
{
class LODGroup;
}

enum
{
    kMaximumLODLevels = 8,
};

struct LODGroupRecord
{
    Vector3f referencePoint = Vector3f(0, 0, 0);
    float cullDistanceSqr = 0.0f;
    float switchDistances[kMaximumLODLevels] = {};
    int32_t lodCount = 0;
    float fadeDistance = 0.0f;
    Tavro::LODGroup* group = nullptr;
    uint32_t forcedMask = 0;
};

class LODGroupManager
{
public:
    LODGroupManager();

    // The new entry's index (above 0).
    int AddLODGroup(Tavro::LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Moves the last entry into the group's place and tells its owner.
    void RemoveLODGroup(Tavro::LODGroup& group);
    void UpdateLODGroupRecord(int index, Tavro::LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateReferencePoint(int index, const Vector3f& worldReferencePoint);
    void SetForcedMask(int index, uint32_t mask);

    // Selects the LODs of every group for the view; the result holds one
    // mask byte per entry until the next selection.
    const uint8_t* SelectLODs(const CullQuery& query);
    // The cross-fade of a renderer in the LODs rendererMask of entry index.
    float CalculateLODFade(int index, uint32_t rendererMask) const;

    float GetLODBias() const { return m_LODBias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    // A negative level counts as 0.
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level < 0 ? 0 : level; }

    size_t GetEntryCount() const { return m_Records.size(); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[size_t(index)]; }
    uint8_t GetSelectedMask(int index) const { return m_Masks[size_t(index)]; }
    float GetSelectedFade(int index) const { return m_Fades[size_t(index)]; }

private:
    std::vector<uint8_t> m_Masks;
    std::vector<float> m_Fades;
    std::vector<LODGroupRecord> m_Records;
    float m_LODBias = 1.0f;
    int m_MaximumLODLevel = 0;
};

LODGroupManager& GetLODGroupManager();
LODGroupManager* GetLODGroupManagerPtr();
void CreateLODGroupManager();
void DestroyLODGroupManager();
// The quality levels' LOD settings; false without a manager.
bool SetLODGroupSettings(float bias, int maximumLevel);
