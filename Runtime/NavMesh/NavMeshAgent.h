#pragma once

// Moves its game object over the navigation mesh. While it takes part it
// owns one member of the navigation manager's crowd: the crowd plans,
// steers, avoids and integrates; the agent turns its settings into the
// member's parameters and writes the member's position and heading back
// into the transform once per frame. The operations below are the ones
// scripts call.

#include <limits>

#include "External/Recast/Detour/Source/DetourCrowd.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/NavMesh/NavMesh.h"

namespace Tavro
{
class Transform;
}

// The off-mesh link record scripts receive.
struct OffMeshLinkData
{
    SInt32 valid;
    SInt32 activated;
    SInt32 instanceID;
    SInt32 linkType;
    Vector3f startPos;
    Vector3f endPos;
};

class NavMeshAgent : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshAgent, Behaviour)
    DECLARE_OBJECT_SERIALIZE(NavMeshAgent)
public:
    enum StateBits
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2,
        kBraking = 4,
        kStopped = 8,
        kRotationHeld = 16
    };

    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    static void InitializeClass();

    void OnAwake(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Radius, height and base offset from the game object's local bounds.
    void ResetToContextDefaults() override;

    // Taking part in the crowd; public for the navigation manager, which
    // detaches every agent when its mesh goes away.
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdateState(float deltaTime);
    void UpdateActiveAgentParameters();
    void OnTransformChanged(int mask);
    dtCrowdMemberParams BuildParameters() const;

    bool IsPlaced() const { return m_Handle != -1; }
    int GetHandle() const { return m_Handle; }

    // Settings.
    float GetRadius() const { return m_Radius; }
    void SetRadius(float value);
    float GetHeight() const { return m_Height; }
    void SetHeight(float value);
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float value);
    float GetAngularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float value);
    float GetAcceleration() const { return m_Acceleration; }
    void SetAcceleration(float value);
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    void SetAvoidancePriority(int value);
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int value);
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool value);
    bool GetAutoRepath() const { return m_AutoRepath; }
    void SetAutoRepath(bool value) { m_AutoRepath = value; }
    UInt32 GetWalkableMask() const { return m_WalkableMask; }
    void SetWalkableMask(UInt32 mask);
    float GetStoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float value) { m_StoppingDistance = value; }
    float GetBaseOffset() const { return m_BaseOffset; }
    void SetBaseOffset(float value);
    bool GetUpdatePosition() const { return (m_State & kUpdatePosition) != 0; }
    void SetUpdatePosition(bool flag);
    bool GetUpdateRotation() const { return (m_State & kUpdateRotation) != 0; }
    void SetUpdateRotation(bool flag);
    UInt8 GetStateBits() const { return m_State; }
    float GetYaw() const { return m_Yaw; }

    // Operations that need a placed agent; each logs its error otherwise.
    bool SetDestination(const Vector3f& target);
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    int CalculatePolygonPath(const Vector3f& target, NavMeshPath& path);
    void Stop(bool stopUpdates);
    void Resume();
    void Move(const Vector3f& offset);
    float GetRemainingDistance();
    bool DistanceToEdge(NavMeshHit& hit);
    bool Raycast(const Vector3f& target, NavMeshHit& hit);
    bool SamplePathPosition(int mask, float maxDistance, NavMeshHit& hit);
    float GetLayerCost(int layer);
    void SetLayerCost(int layer, float cost);
    void CompleteOffMeshLink();

    // Quiet answers for an agent that is not placed.
    void CopyPathTo(NavMeshPath& path) const;
    bool HasPath() const;
    bool PathPending() const;
    bool IsPathStale() const;
    int GetPathStatus() const;
    bool IsOnOffMeshLink() const;
    Vector3f GetDestination() const;
    Vector3f GetPathEndPosition() const;
    Vector3f GetSteeringTarget() const;
    Vector3f GetNextPosition() const;
    void SetNextPosition(const Vector3f& value);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    bool GetCurrentOffMeshLinkData(OffMeshLinkData& data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData& data) const;
    void ActivateCurrentOffMeshLink(bool activated);

private:
    bool CheckPlaced(const char* operation) const;
    dtCrowdMember* Member() const;
    Tavro::Transform* GetTransformPtr() const;
    Vector3f AgentPointOfTransform() const;
    float ReadYawFromTransform() const;
    void WriteTransform(float deltaTime);
    dtPolyId CurrentPolygon() const;
    void FillLinkData(dtPolyId ref, OffMeshLinkData& data) const;

    Vector3f m_Destination;
    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_Yaw;
    float m_Acceleration;
    float m_StoppingDistance;
    SInt32 m_Handle;
    UInt32 m_DestinationPolygon;
    int m_ObstacleAvoidanceType;
    UInt32 m_WalkableMask;
    int m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoRepath;
    UInt8 m_State;
    // Set while an agent writes its own transform: no agent takes the
    // change messages then, so that neither the writer's own move nor that of
    // an agent below it in the hierarchy comes back as a teleport.
    static bool s_TransformMessagesOff;
};
