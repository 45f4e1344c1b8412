#pragma once

// The records the kit's report callbacks queue during a step and the fixed
// step turns into script messages afterwards.

#include <vector>

#include "Runtime/BaseClasses/InstanceID.h"
#include "Runtime/Math/Vector3.h"

class Collider;
class Rigidbody;

struct TriggerEvent
{
    // 1 enter, 2 leave, 4 stay.
    int status;
    Collider* trigger;
    Collider* other;
};

struct ContactReportPoint
{
    // Null when the kit no longer has that shape.
    Collider* colliders[2];
    Vector3f point;
    // Points from side 1 towards side 0.
    Vector3f normal;
};

// One reported actor pair; also the payload of the collision messages,
// read for the receiver that `receiver` names (0 or 1).
struct CollisionReport
{
    UInt32 events;
    bool receiver;
    Rigidbody* rigidbodies[2];
    Collider* colliders[2];
    Vector3f normalForceSum;
    Vector3f frictionForceSum;
    // Side 0's velocity minus side 1's.
    Vector3f relativeVelocity;
    std::vector<ContactReportPoint> contacts;
};

struct JointBreakEvent
{
    float breakImpulse;
    int jointInstanceID;
};
