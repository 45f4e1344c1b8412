#pragma once

// The component that owns one kit shape for its game object. The shape
// exists while the game object is active in the hierarchy and the collider
// is enabled; it sits on the actor of the nearest active rigid body up the
// hierarchy, or on a static actor of its own. Subclasses fill the kind's
// descriptor and size; the shape's user data is the collider.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

namespace PhysicsKit
{
class Shape;
struct ShapeDesc;
struct Pose;
}
namespace Tavro
{
class Transform;
}
class PhysicMaterial;
class Rigidbody;

class Collider : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(Collider, Tavro::Component)
    DECLARE_OBJECT_SERIALIZE(Collider)
public:
    // Supported-message bits of scripts with collision handlers.
    enum
    {
        kHasCollisionStay = 1,
        kHasCollisionEnterExit = 2
    };

    Collider(MemLabelId label, ObjectCreationMode mode);
    // Releases the shape.
    ~Collider() override;

    void OnAwake(int mode) override;
    UInt32 GetSupportedMessages() override;
    void SupportedMessagesDidChange(UInt32 mask) override;
    void Deactivate(DeactivateOperation operation) override;

    bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled);
    virtual AABB GetBounds();
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    int GetMaterialIndex() const;

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    // The rigid body of the shape's actor; null for a static actor.
    Rigidbody* GetRigidbody() const;
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* skip);

    void CreateIfNeeded();
    void CreateIgnoringRigidbody(Rigidbody* body);
    virtual void Cleanup();
    // A new shape for a new owning rigid body.
    virtual void ReCreate();
    void UpdateAttachedRigidbodyMass();

    // The point of the shape's world box nearest to position, and its
    // squared distance.
    Vector3f ClosestPointOnBounds(const Vector3f& position, float& squaredDistance);
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float distance, RaycastHit& hit);
    // The texture coordinate of a hit point on colliders that map their
    // surface themselves (the terrain's); false for the others.
    virtual bool GetHitTextureCoord(const Vector3f&, Vector2f&) const { return false; }

    static void InitializeClass();

protected:
    virtual void Create(Rigidbody* skip) = 0;
    virtual void ScaleChanged() = 0;
    virtual void TransformChanged(int mask);
    // The primitive and mesh colliders' answer to a transform change: the
    // shape's pose on its body (or its static pose), the scaled size, and
    // the body's mass when the shape moved against it or changed size.
    void FollowTransform(int mask);
    virtual bool GetRelativeToParentPositionAndRotation(Tavro::Transform& own, Tavro::Transform& body,
                                                        Matrix4x4f& matrix);
    virtual void UpdateStaticPose();
    // Where the kit shape sits in the world: rotation and position, no scale.
    virtual PhysicsKit::Pose ShapeWorldPose();
    // The shape's pose on the body's actor, from both transforms.
    bool GetPoseOnBody(Rigidbody& body, PhysicsKit::Pose& pose);

    void FinalizeCreate(PhysicsKit::ShapeDesc& desc, bool setMaterial, Rigidbody* skip);
    void UpdateStaticPoseWithCenter(const Vector3f& center);
    bool GetRelativePoseWithCenter(Tavro::Transform& own, Tavro::Transform& body, const Vector3f& center,
                                   Matrix4x4f& matrix);
    // The pose a shape's centre has in the world: world rotation, the
    // transformed centre, no scale.
    PhysicsKit::Pose WorldPoseWithCenter(const Vector3f& center);
    bool IsActiveAndEnabled();

    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;

    // Hands a moved transform to TransformChanged; the colliders that register
    // it for their own class reach it through here too.
    static void OnTransformChangedMessage(void* receiver, int, MessageData& data);

private:
    static void OnLayersChanged(void* receiver, int, MessageData&);
    static void OnForceRecreate(void* receiver, int, MessageData&);
};
