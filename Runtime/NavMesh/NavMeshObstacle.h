#pragma once

// Makes its game object a moving cylinder that agents avoid: one obstacle
// of the navigation manager's crowd, kept in step with the transform and
// with the rigid body that may move it.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class NavMeshObstacle : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshObstacle, Behaviour)
    DECLARE_OBJECT_SERIALIZE(NavMeshObstacle)
public:
    NavMeshObstacle(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshObstacle() override;

    static void InitializeClass();

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Radius and height from the game object's local bounds.
    void ResetToContextDefaults() override;
    UInt32 GetSupportedMessages() override { return 32; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float value);
    float GetHeight() const { return m_Height; }
    void SetHeight(float value);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const Vector3f& value);
    int GetIndex() const { return m_Index; }

    void OnTransformChanged(int mask);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void PushPosition();
    void PushShape();

    SInt32 m_Index;
    float m_Radius;
    float m_Height;
    Vector3f m_Velocity;
};
