#pragma once

// A box of full edge lengths m_Size around m_Center, both in the game
// object's local space; the kit gets the half extents scaled by the
// transform's lossy world scale.

#include "Runtime/Dynamics/Collider.h"

class BoxCollider : public Collider
{
    REGISTER_DERIVED_CLASS(BoxCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(BoxCollider)
public:
    BoxCollider(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Added at run time: sized from the game object's local bounds.
    void ResetToContextDefaults() override { FitToBounds(); }
    void FitToBounds();
    void OnAwake(int mode) override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    Vector3f GetGlobalExtents();

protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override { UpdateStaticPoseWithCenter(m_Center); }
    PhysicsKit::Pose ShapeWorldPose() override;

private:
    Vector3f m_Center;
    Vector3f m_Size;
};
