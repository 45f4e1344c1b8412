#pragma once

// The legacy component that makes the particles of its game object's
// emitter live: ageing and removal, colour over five keys, damping, forces,
// a turn of the velocity about an axis, motion, growth and spin; and, when
// asked, the destruction of its game object once the particles are gone.
// The emitter's update calls it.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"

namespace Tavro
{

class ParticleAnimator : public Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Component)
    DECLARE_OBJECT_SERIALIZE(ParticleAnimator)
public:
    enum
    {
        kColorKeys = 5
    };
    ParticleAnimator(MemLabelId label, ObjectCreationMode mode);

    void Update(ParticleArray& particles, EmitterFrameInfo& info, float deltaTime);
    bool ShouldAutodestruct(const EmitterFrameInfo& info) const;

    void GetColorAnimation(ColorRGBAf out[kColorKeys]) const;
    void SetColorAnimation(const ColorRGBAf colors[kColorKeys]);
    const ColorRGBA32& GetColorKey(int i) const { return m_ColorAnimation[i]; }

    bool GetDoesAnimateColor() const { return m_DoesAnimateColor; }
    void SetDoesAnimateColor(bool value) { m_DoesAnimateColor = value; }
    const Vector3f& GetWorldRotationAxis() const { return m_WorldRotationAxis; }
    void SetWorldRotationAxis(const Vector3f& value) { m_WorldRotationAxis = value; }
    const Vector3f& GetLocalRotationAxis() const { return m_LocalRotationAxis; }
    void SetLocalRotationAxis(const Vector3f& value) { m_LocalRotationAxis = value; }
    const Vector3f& GetRndForce() const { return m_RndForce; }
    void SetRndForce(const Vector3f& value) { m_RndForce = value; }
    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& value) { m_Force = value; }
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value) { m_Damping = value; }
    float GetSizeGrow() const { return m_SizeGrow; }
    void SetSizeGrow(float value) { m_SizeGrow = value; }
    bool GetAutodestruct() const { return m_Autodestruct != 0; }
    void SetAutodestruct(bool value) { m_Autodestruct = value ? 1 : 0; }
    int GetAutodestructState() const { return m_Autodestruct; }
    bool GetStopSimulation() const { return m_StopSimulation; }
    void SetStopSimulation(bool value) { m_StopSimulation = value; }

private:
    Vector3f m_WorldRotationAxis;
    Vector3f m_LocalRotationAxis;
    Vector3f m_RndForce;
    Vector3f m_Force;
    float m_Damping = 1.0f;
    float m_SizeGrow = 0.0f;
    ColorRGBA32 m_ColorAnimation[kColorKeys];
    // 0 off; 1 on, no particle seen since; 2 on and particles have existed.
    SInt32 m_Autodestruct = 0;
    bool m_DoesAnimateColor = true;
    bool m_StopSimulation = false;
};

} // namespace Tavro
