#pragma once

// The native hit record of the ray and sweep queries. The managed
// TavroEngine.RaycastHit has the same fields in the same order, but its last
// field is a reference: the scripting side copies these records field by
// field and never puts the native collider into a managed record.

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Collider;

struct RaycastHit
{
    Vector3f m_Point;
    Vector3f m_Normal;
    UInt32 m_FaceID;
    float m_Distance;
    Vector2f m_UV;
    Collider* m_Collider;
};
