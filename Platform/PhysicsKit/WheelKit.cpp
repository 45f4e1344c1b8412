// The kit's wheels. A wheel shape has no solid: each step it casts its
// suspension ray from its origin along its local -y over the travel and its
// radius, past the shapes of its own actor. Standing on something, it pushes
// its body up with the suspension spring and damper and along the ground
// with the two tire curves, evaluated on the slip velocities, at the contact
// point; its axle turns by the motor torque, the brake and the road.

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
namespace
{
float SignOf(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

// Brakes the axle towards rest without turning it the other way.
float Brake(float axleSpeed, float change)
{
    if (std::fabs(axleSpeed) <= change)
        return 0.0f;
    return axleSpeed - SignOf(axleSpeed) * change;
}
} // namespace

TireFunctionDesc::TireFunctionDesc()
    : extremumSlip(1.0f), extremumValue(0.02f), asymptoteSlip(2.0f), asymptoteValue(0.01f), stiffnessFactor(1000000.0f)
{
}

bool TireFunctionDesc::IsValid() const
{
    return std::isfinite(extremumSlip) && std::isfinite(asymptoteSlip) && std::isfinite(extremumValue) &&
           std::isfinite(asymptoteValue) && std::isfinite(stiffnessFactor) && extremumSlip > 0.0f &&
           extremumSlip < asymptoteSlip && extremumValue > 0.0f && asymptoteValue > 0.0f && stiffnessFactor >= 0.0f;
}

float TireFunctionDesc::Evaluate(float slip) const
{
    float a = std::fabs(slip);
    float value;
    if (a <= extremumSlip)
        value = extremumValue * (a / extremumSlip);
    else if (a < asymptoteSlip)
        value = extremumValue + (asymptoteValue - extremumValue) * ((a - extremumSlip) / (asymptoteSlip - extremumSlip));
    else
        value = asymptoteValue;
    return SignOf(slip) * value * stiffnessFactor;
}

void Shape::SetSuspensionTravel(float travel)
{
    if (m_Desc.type == kWheelShape && std::isfinite(travel) && travel >= 0.0f)
        m_Desc.suspensionTravel = travel;
}

void Shape::SetInverseWheelMass(float inverseMass)
{
    if (m_Desc.type == kWheelShape && std::isfinite(inverseMass) && inverseMass > 0.0f)
        m_Desc.inverseWheelMass = inverseMass;
}

Shape* Shape::GetContact(WheelContactData& contact) const
{
    if (m_Desc.type != kWheelShape || m_ContactShape == nullptr)
        return nullptr;
    contact = m_Contact;
    return m_ContactShape;
}

void Shape::StepWheel(float dt)
{
    m_ContactShape = nullptr;
    Actor& actor = *m_Actor;
    if (!(dt > 0.0f) || !actor.IsDynamic() || actor.GetBodyFlags() & kBodyKinematic)
        return;
    const Pose pose = GetGlobalPose();
    const Vector3f up = NormalizeSafe(RotateVectorByQuat(pose.rotation, Vector3f(0, 1, 0)), Vector3f(0, 1, 0));
    const float radius = m_Desc.radius;
    const float travel = m_Desc.suspensionTravel;
    const float wheelMass = 1.0f / m_Desc.inverseWheelMass;
    const float inertia = std::max(0.5f * wheelMass * radius * radius, 1e-6f);

    // The groups this wheel meets.
    Scene& scene = actor.GetScene();
    uint32_t mask = 0;
    for (int group = 0; group < 32; group++)
        if (scene.GetGroupCollisionFlag(m_Desc.group, group))
            mask |= 1u << group;
    RaycastHit hit;
    bool grounded = scene.RaycastClosestShape(pose.position, -up, travel + radius, mask, hit, &actor) &&
                    hit.shape != nullptr && !hit.shape->IsTrigger();
    if (!grounded)
    {
        m_AxleSpeed += m_Desc.motorTorque / inertia * dt;
        m_AxleSpeed = Brake(m_AxleSpeed, m_Desc.brakeTorque / inertia * dt);
        return;
    }

    // Rolling directions on the ground, the wheel steered about its up axis.
    const float s = std::sin(m_Desc.steerAngle * 0.5f), c = std::cos(m_Desc.steerAngle * 0.5f);
    const Quaternionf steered = pose.rotation * Quaternionf(0.0f, s, 0.0f, c);
    const Vector3f heading = RotateVectorByQuat(steered, Vector3f(0, 0, 1));
    const Vector3f normal = hit.normal;
    const Vector3f longitudal = NormalizeSafe(heading - normal * Dot(heading, normal), Vector3f(0, 0, 1));
    const Vector3f lateral = Cross(normal, longitudal);

    const Vector3f velocity = actor.GetPointVelocity(hit.point);
    const float compression = travel + radius - hit.distance;
    const float rest = m_Desc.suspension.targetValue * travel;
    const float compressionSpeed = -Dot(velocity, up);

    // No force takes away more than the motion it opposes in one step: the
    // body's share of the mass (and, along the wheel, the wheel's inertia)
    // bounds the damper and the tires.
    int wheels = 0;
    for (int i = 0; i < actor.GetShapeCount(); i++)
        wheels += actor.GetShape(i)->GetType() == kWheelShape ? 1 : 0;
    const float perWheel = 1.0f / float(std::max(wheels, 1));
    const float damperLimit = std::fabs(compressionSpeed) * actor.GetEffectiveMass(hit.point, up) * perWheel / dt;
    const float damping =
        std::max(-damperLimit, std::min(m_Desc.suspension.damper * compressionSpeed, damperLimit));
    const float support = std::max(0.0f, m_Desc.suspension.spring * (compression - rest) + damping);

    // The motor and the brake act on the axle first; a brake that holds it
    // still locks the wheel, which then slides on its tire curve.
    m_AxleSpeed += m_Desc.motorTorque / inertia * dt;
    m_AxleSpeed = Brake(m_AxleSpeed, m_Desc.brakeTorque / inertia * dt);
    const bool locked = m_Desc.brakeTorque > 0.0f && m_AxleSpeed == 0.0f;

    const float longitudalSlip = m_AxleSpeed * radius - Dot(velocity, longitudal);
    const float lateralSlip = -Dot(velocity, lateral);
    float longitudalForce = m_Desc.longitudalTireForceFunction.Evaluate(longitudalSlip);
    float lateralForce = m_Desc.lateralTireForceFunction.Evaluate(lateralSlip);
    const float lateralLimit = std::fabs(lateralSlip) * actor.GetEffectiveMass(hit.point, lateral) * perWheel / dt;
    const float alongMass = actor.GetEffectiveMass(hit.point, longitudal) * perWheel;
    // Brought to rolling in one step: the body alone for a locked wheel,
    // else the body and the wheel's own inertia together.
    const float alongInverse = alongMass > 0.0f ? 1.0f / alongMass : 0.0f;
    const float longitudalLimit =
        alongMass > 0.0f ? std::fabs(longitudalSlip) / dt / (alongInverse + (locked ? 0.0f : radius * radius / inertia))
                         : 0.0f;
    lateralForce = std::max(-lateralLimit, std::min(lateralForce, lateralLimit));
    longitudalForce = std::max(-longitudalLimit, std::min(longitudalForce, longitudalLimit));
    if (!locked)
        m_AxleSpeed -= longitudalForce * radius / inertia * dt;

    actor.AddForceAtPos(up * support + longitudal * longitudalForce + lateral * lateralForce, hit.point, kForce, true);

    m_ContactShape = hit.shape;
    m_Contact.contactPoint = hit.point;
    m_Contact.contactNormal = normal;
    m_Contact.longitudalDirection = longitudal;
    m_Contact.lateralDirection = lateral;
    m_Contact.contactForce = support;
    m_Contact.longitudalSlip = longitudalSlip;
    m_Contact.lateralSlip = lateralSlip;
    m_Contact.contactPosition = hit.distance - radius;
}

} // namespace PhysicsKit
