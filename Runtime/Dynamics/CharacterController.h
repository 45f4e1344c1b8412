#pragma once

// A collider that moves its character by explicit displacements through the
// kit's capsule controller: sliding along what it meets, climbing steps up to
// the step offset, walking slopes up to the slope limit. Scripts move it with
// Move and SimpleMove and hear of every collider a move touches through
// "OnControllerColliderHit", sent before the transform moves.

#include <vector>

#include "Runtime/Dynamics/Collider.h"

struct MonoObject;
struct RootMotionData;
namespace PhysicsKit
{
class Controller;
class ControllerManager;
}

// One collider a move touched.
struct ControllerHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

class CharacterController : public Collider
{
    REGISTER_DERIVED_CLASS(CharacterController, Collider)
    DECLARE_OBJECT_SERIALIZE(CharacterController)
public:
    // Bits of the collision flags of a move.
    enum
    {
        kCollidedSides = 1,
        kCollidedAbove = 2,
        kCollidedBelow = 4
    };

    CharacterController(MemLabelId label, ObjectCreationMode mode);
    // Releases the kit controller.
    ~CharacterController() override;

    void Reset() override;
    // A component added at run time fits its game object.
    void ResetToContextDefaults() override { FitToBounds(); }
    void OnAwake(int mode) override;
    void Cleanup() override;
    AABB GetBounds() override;
    // Sizes the capsule from the game object's local bounds.
    void FitToBounds();

    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSkinWidth() const { return m_SkinWidth; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    UInt32 GetCollisionFlags() const { return m_CollisionFlags; }
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    float GetFallSpeed() const { return m_FallSpeed; }
    PhysicsKit::Controller* GetKitController() const { return m_KitController; }

    // Moves by motion (world units); answers the move's collision flags.
    int Move(const Vector3f& motion);
    // Moves at speed (world units per second) for this frame, with gravity;
    // answers whether the character stands on something.
    bool SimpleMove(const Vector3f& speed);

    // The kit's radius and the length between its cap centres at the
    // present scale.
    void GetKitExtents(float& radius, float& height);

    // The script-side record of a hit, made by the scripting layer when it
    // is there; without it the message carries no object.
    typedef MonoObject* (*HitObjectMaker)(CharacterController& controller, const ControllerHitRecord& hit);
    static void SetHitObjectMaker(HitObjectMaker maker);

    static void InitializeClass();
    // The one kit controller manager, made with the first controller and
    // released by the physics manager with the kit.
    static void CreateControllerManager();
    static void DestroyControllerManager();
    static PhysicsKit::ControllerManager* GetControllerManager();

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    // The kit controller places its own actor.
    void UpdateStaticPose() override {}

private:
    static void OnAnimatorMoveBuiltinMessage(void* receiver, int, MessageData& data);
    void HandleAnimatorMoveBuiltin(RootMotionData& motion);
    Vector3f WorldCenter();
    void ApplyKitSize();

    PhysicsKit::Controller* m_KitController;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_FallSpeed;
    Vector3f m_Velocity;
    Vector3f m_LastGroundedVelocity;
    UInt32 m_CollisionFlags;
};
