/*
 * Computes the wind at a box by adding up the active zones. A zone links its own node into the
 * shared list in AddToManager and unlinks it in RemoveFromManager or on destruction.
 * ComputeWindAtBounds walks the list with one time for the whole sum, and ComputeWindForce scales
 * strength and turbulence by ComputePulse, in spherical mode also by distance.
 */
#include "Runtime/Terrain/Wind/Wind.h"

#include <cmath>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Serialize/BinaryTransferReader.h"
#include "Runtime/Serialize/BinaryTransferWriter.h"
#include "Runtime/Serialize/PointerRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_CLASS(WindZone, kWindZoneClassID)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

namespace
{
// Null without a game object or transform; ComputeWindForce then blows along +z or from the
// origin.
const Tavro::Transform* ZoneTransform(const WindZone& zone)
{
    Tavro::GameObject* go = const_cast<WindZone&>(zone).GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Tavro::Transform>() : nullptr;
}
} // namespace

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Mode(kDirectional)
    , m_Radius(20.0f)
    , m_WindMain(1.0f)
    , m_WindTurbulence(1.0f)
    , m_WindPulseMagnitude(0.5f)
    , m_WindPulseFrequency(0.01f)
    , m_Node(this)
{
}

WindZone::~WindZone()
{
    // A node left in the list would point at freed memory.
    m_Node.RemoveFromList();
}

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this one sequence, so its names and order are part of the stored
    // format.
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Mode, "m_Mode", "int", 0);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

void WindZone::AddToManager()
{
    GetActiveWindZones().push_back(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

float WindZone::ComputePulse(float phase) const
{
    // The cosines run at different speeds, so the pulse repeats only after a long time. Magnitude
    // 0.5 at phase 0 gives 0.5 * 3 * 0.333 + 1 = 1.4995.
    return m_WindPulseMagnitude * (std::cos(phase) + std::cos(0.375f * phase) + std::cos(0.05f * phase)) * 0.333f +
           1.0f;
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    const Vector3f& c = bounds.GetCenter();
    // The centre's x and z shift the phase, so places pulse out of step: 10 units along x add 1
    // radian. At frequency 0.01 the fastest cosine takes 2 / 0.01 = 200 seconds per cycle.
    const float phase = time * 3.1415927f * m_WindPulseFrequency + c.x * 0.1f + c.z * 0.1f;
    const float pulse = ComputePulse(phase);
    const Tavro::Transform* transform = ZoneTransform(*this);
    if (m_Mode == kDirectional)
    {
        Vector3f d = transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                          : Vector3f(0.0f, 0.0f, 1.0f);
        const float length = Magnitude(d);
        // Dividing by a zero length would give NaN and spoil the whole sum.
        d = length > 0.0f ? d / length : Vector3f(0.0f, 0.0f, 0.0f);
        const float k = m_WindMain * pulse;
        return Vector4f(d.x * k, d.y * k, d.z * k, m_WindTurbulence * pulse);
    }

    const Vector3f zone = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    const float s = SqrDistancePointAABB(zone, bounds);
    // Fades with the squared distance to the nearest point of the box: radius 20 and distance 10
    // give 1 - 100 / 400 = 0.75. A zone inside the box gives 1.
    const float a = 1.0f - s / (m_Radius * m_Radius);
    // Also false for the undefined attenuation of a zero radius.
    if (!(a > 0.0f))
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // From the zone to a point a quarter of the box's height above its
    // centre. A zone right at that point has no direction to blow in: it
    // adds its turbulence only.
    const Vector3f v = Vector3f(c.x, c.y + 0.5f * bounds.GetExtent().y, c.z) - zone;
    const float length = Magnitude(v);
    const Vector3f n = length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float k = m_WindMain * pulse * a;
    return Vector4f(n.x * k, n.y * k, n.z * k, m_WindTurbulence * pulse * a);
}

WindZoneList& GetActiveWindZones()
{
    static WindZoneList zones;
    return zones;
}

float GetWindTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f;
}

Vector4f ComputeWindAtBounds(WindZoneList& zones, const AABB& bounds, float time)
{
    Vector4f wind(0.0f, 0.0f, 0.0f, 0.0f);
    // Opposite directions cancel out in x, y and z, while the turbulence in w still adds up.
    for (WindZoneList::iterator i = zones.begin(); i != zones.end(); ++i)
    {
        const Vector4f w = (*i)->ComputeWindForce(bounds, time);
        wind.x += w.x;
        wind.y += w.y;
        wind.z += w.z;
        wind.w += w.w;
    }
    return wind;
}

Vector4f ComputeWindAtBounds(WindZoneList& zones, const AABB& bounds)
{
    return ComputeWindAtBounds(zones, bounds, GetWindTime());
}
