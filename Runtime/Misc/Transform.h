#pragma once

// Places a game object in the scene: rotation, position and scale relative
// to the father, the ordered child list and the father reference. World
// values are composed up the father chain on request; every change notifies
// the game object's listeners and the whole sub-tree.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

enum TransformChangeFlags
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentingChanged = 32,
};

namespace Tavro
{

class Transform : public Component
{
    REGISTER_DERIVED_CLASS(Transform, Component)
    DECLARE_OBJECT_SERIALIZE(Transform)
public:
    typedef std::vector<TaggedObjectPtr<Transform>> ChildList;
    enum SetParentFlags
    {
        kWorldPositionStays = 1,
    };

    Transform(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void OnAwake(int mode) override;
    void CheckConsistency() override;
    UInt32 GetSupportedMessages() override;
    void SupportedMessagesDidChange(UInt32 mask) override { m_HasChangeListeners = UInt8(mask & kHasOnTransformChanged); }

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    // Stored normalised; a quaternion shorter than 1e-5 becomes the identity.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3f& degrees);
    int GetScaleKind() const { return m_ScaleKind; }

    // World values.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix4x4f GetLocalToWorldMatrix() const;

    // Hierarchy.
    Transform* GetParent() const;
    bool SetParent(Transform* father, int flags = kWorldPositionStays);
    void RemoveFromParent();
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform* GetChild(int index) const;
    int CountAncestors() const;
    Transform* GetRoot();
    // True when other is this transform or one of its ancestors.
    bool IsChildOrSame(const Transform* other) const;
    // "/"-separated names of children below this transform; empty parts are
    // skipped, "." and ".." are not special.
    Transform* FindByPath(const char* path);

    void SendTransformChanged(int flags);

private:
    void RecalculateScaleKind();
    static Quaternionf NormalizedOrIdentity(const Quaternionf& q);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    UInt8 m_ScaleKind;
    UInt8 m_HasChangeListeners;
    mutable ChildList m_Children;
    mutable TaggedObjectPtr<Transform> m_Father;
};

} // namespace Tavro

// The game-object services of the hierarchy: father and children of a game
// object through their transforms.
Tavro::GameObject* GetTransformParentGameObject(Tavro::GameObject& gameObject);
void GetTransformChildGameObjects(Tavro::GameObject& gameObject, std::vector<Tavro::GameObject*>& children);
