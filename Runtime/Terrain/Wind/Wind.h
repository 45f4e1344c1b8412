#pragma once

// Wind over the scene. A wind zone blows either one way everywhere
// (directional: along its forward axis) or outwards from its position within
// a radius (spherical), with a slow pulse on top of its strength. Every zone
// that is enabled on an active game object sits in one process-wide list, in
// the order the zones joined it; the wind at a place is the sum of all listed
// zones' contributions: a direction scaled by strength in x, y, z and the
// turbulence in w. Trees bend with it and particle systems are pushed by it.
// Main thread only.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"

class WindZone : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(WindZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE(WindZone)
public:
    // The values scripts see; any mode but 0 blows spherically.
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelId label, ObjectCreationMode mode);
    ~WindZone() override;

    // This zone's wind at the box at the given time (seconds since the level
    // was loaded): (direction x strength, turbulence).
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    // The strength factor of the pulse at the given phase: 1 without a pulse,
    // within 1 -/+ 0.999 x the pulse magnitude otherwise.
    float ComputePulse(float phase) const;

    // Plain reads and writes, no checks: a new value takes effect at the next
    // wind computation.
    int GetMode() const { return m_Mode; }
    void SetMode(int value) { m_Mode = value; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float value) { m_Radius = value; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    SInt32 m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;
    LinkedListElement<WindZone> m_Node;
};

typedef LinkedList<WindZone> WindZoneList;

// The active zones (an empty list until the first zone joins).
WindZoneList& GetActiveWindZones();

// The seconds since the level was loaded, as the wind reads them (0 before
// there is a time manager).
float GetWindTime();

// The sum of every listed zone's wind at the box, at the wind time.
Vector4f ComputeWindAtBounds(WindZoneList& zones, const AABB& bounds);
// The same at a given time.
Vector4f ComputeWindAtBounds(WindZoneList& zones, const AABB& bounds, float time);
