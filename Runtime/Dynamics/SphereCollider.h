#pragma once

// A sphere of m_Radius around m_Center; the kit's radius follows the
// largest axis of the transform's lossy world scale.

#include "Runtime/Dynamics/Collider.h"

class SphereCollider : public Collider
{
    REGISTER_DERIVED_CLASS(SphereCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(SphereCollider)
public:
    SphereCollider(MemLabelId label, ObjectCreationMode mode);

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
    float GetGlobalRadius();
    Vector3f GetGlobalCenter();

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override { UpdateStaticPoseWithCenter(m_Center); }
    PhysicsKit::Pose ShapeWorldPose() override;

private:
    float m_Radius;
    Vector3f m_Center;
};
