#pragma once

// A collider that touches the world along a segment of m_Length on its local
// y axis around m_Center: a thin swept capsule that carries no mass.

#include "Runtime/Dynamics/Collider.h"

class RaycastCollider : public Collider
{
    REGISTER_DERIVED_CLASS(RaycastCollider, Collider)
    DECLARE_OBJECT_SERIALIZE(RaycastCollider)
public:
    RaycastCollider(MemLabelId label, ObjectCreationMode mode);

    // Moves of the transform reach TransformChanged.
    static void InitializeClass();

    void Reset() override;
    // A component added at run time fits its game object.
    void ResetToContextDefaults() override { FitToBounds(); }
    void OnAwake(int mode) override;
    void FitToBounds();

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    void SetLength(float length);
    // The kit capsule's height: the length at the present y scale.
    float GetGlobalLength();
    // The lower end of the segment, with the capsule's axis turned to run
    // up the segment from there.
    PhysicsKit::Pose GetGlobalPose();


protected:
    void Create(Rigidbody* skip) override;
    void ScaleChanged() override;
    void TransformChanged(int mask) override;
    void UpdateStaticPose() override;
    PhysicsKit::Pose ShapeWorldPose() override;

private:
    Vector3f m_Center;
    float m_Length;
};
