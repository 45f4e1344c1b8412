#pragma once

// A capsule of m_Radius and full length m_Height along the local axis
// m_Direction (0 x, 1 y, 2 z; other values lie along y) around m_Center.
// Its kit radius follows the larger of the x and z scales and its kit
// height, the distance between the cap centres, the y scale.

#include "Runtime/Dynamics/Collider.h"

class CapsuleCollider : public Collider
{
    REGISTER_DERIVED_CLASS(CapsuleCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(CapsuleCollider)
public:
    CapsuleCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Added at run time: sized from the game object's local bounds.
    void ResetToContextDefaults() override { FitToBounds(); }
    void FitToBounds();
    void OnAwake(int mode) override;
    AABB GetBounds() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    // The kit's radius and height.
    void GetGlobalExtents(float& radius, float& height);
    PhysicsKit::Pose GetGlobalPose();

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override;
    PhysicsKit::Pose ShapeWorldPose() override;

private:
    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};
