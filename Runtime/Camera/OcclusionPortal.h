#pragma once

// The two components of a level's occlusion set-up. An occlusion area marks
// a box for the occlusion data's generation and only holds its data at run
// time. A portal is a door of the occlusion data that can open and close;
// its state is one bit of the renderer scene's portal states while the data
// is bound (never, without the occlusion kit).

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3.h"

class OcclusionPortal : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(OcclusionPortal, Tavro::Component)
    DECLARE_OBJECT_SERIALIZE(OcclusionPortal)
public:
    OcclusionPortal(MemLabelId label, ObjectCreationMode mode);

    void OnAwake(int mode) override;
    void Deactivate(DeactivateOperation operation) override;

    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    // The stored state on an active game object; an inactive portal never
    // blocks visibility.
    bool GetEffectiveOpen() const;
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }
    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    bool m_Open = true;
    Vector3f m_Center = Vector3f(0, 0, 0);
    Vector3f m_Size = Vector3f(1, 1, 1);
    int m_PortalIndex = -1;
};

class OcclusionArea : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(OcclusionArea, Tavro::Component)
    DECLARE_OBJECT_SERIALIZE(OcclusionArea)
public:
    OcclusionArea(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    void Reset() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    bool IsViewVolume() const { return m_IsViewVolume; }
    bool IsTargetVolume() const { return m_IsTargetVolume; }
    int GetTargetResolution() const { return m_TargetResolution; }

private:
    Vector3f m_Size = Vector3f(0, 0, 0);
    Vector3f m_Center = Vector3f(0, 0, 0);
    bool m_IsViewVolume = true;
    bool m_IsTargetVolume = true;
    int m_TargetResolution = 0;
};
