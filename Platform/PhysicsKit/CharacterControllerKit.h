#pragma once

// The physics kit's character controllers: capsules moved by sweeps through
// a scene, with the hits they report (CharacterControllerKit.cpp).

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
class Controller;
class ControllerManager;

// What a move touched, as bits of its collision flags.
enum ControllerCollisionFlags
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

// One shape a move touched: where, facing where, and the move's direction
// and length.
struct ControllerShapeHit
{
    Controller* controller;
    Shape* shape;
    double worldPosition[3];
    Vector3f worldNormal;
    Vector3f direction;
    float length;
};

// Told during Controller::Move, once for each shape the move touches, in
// the order they were met.
class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() {}
    // What the controller does with the shape: 0, nothing more.
    virtual int OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual int OnControllerHit(Controller& controller, Controller& other) = 0;
};

// An upright capsule that moves by explicit displacements.
struct CapsuleControllerDesc
{
    // The capsule's centre.
    double position[3];
    float radius;
    // The distance between the cap centres.
    float height;
    // The cosine of the steepest walkable slope.
    float slopeLimit;
    // The gap the capsule keeps from what it touches.
    float skinWidth;
    float stepOffset;
    ControllerHitReport* callback;
    int interactionFlag;
    void* userData;

    CapsuleControllerDesc();
    // Positive radius; height, skin width and step offset not negative; the
    // slope limit within 0..1; all finite.
    bool IsValid() const;
};

// A capsule controller: its own kinematic actor with one capsule shape, moved
// by sweeps that slide along what they meet, climb steps up to the step
// offset and walk slopes up to the slope limit.
class Controller
{
public:
    // Moves by displacement through the shapes of activeGroups; a move
    // shorter than minDistance does not happen. collisionFlags receives the
    // ControllerCollisionFlags of what was touched.
    void Move(const Vector3f& displacement, uint32_t activeGroups, float minDistance, uint32_t& collisionFlags,
              float sharpness = 1.0f);
    void GetPosition(double position[3]) const;
    // False, with nothing changed, for a position that is not finite.
    bool SetPosition(const double position[3]);
    float GetRadius() const { return m_Desc.radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Desc.height; }
    void SetHeight(float height);
    float GetStepOffset() const { return m_Desc.stepOffset; }
    void SetStepOffset(float offset);
    float GetSlopeLimit() const { return m_Desc.slopeLimit; }
    float GetSkinWidth() const { return m_Desc.skinWidth; }
    // Whether the controller's actor collides with other actors.
    void SetCollision(bool enabled);
    bool GetCollision() const { return m_Collision; }
    // The scene changed around the controller: nothing of it is cached.
    void ReportSceneChanged() {}
    Actor* GetActor() const { return m_Actor; }
    void* GetUserData() const { return m_Desc.userData; }

private:
    friend class ControllerManager;
    Controller(Scene& scene, Actor& actor, const CapsuleControllerDesc& desc);
    ~Controller();
    // One pass of sweeps along motion, sliding; answers the flags it met.
    uint32_t Slide(Vector3f motion, int pass, uint32_t activeGroups, float minDistance, const Vector3f& direction,
                   float length);
    void Report(const SweepHit& hit, const Vector3f& direction, float length);
    void PlaceActor();

    Scene* m_Scene;
    Actor* m_Actor;
    CapsuleControllerDesc m_Desc;
    bool m_Collision;
    // The shapes already reported in the present move.
    std::vector<Shape*> m_Reported;
    std::vector<SweepHit> m_Hits;
};

// Makes and releases the controllers of any scene.
class ControllerManager
{
public:
    static ControllerManager* Create();
    // Releases the controllers that are left, then the manager.
    void Release();
    // Null, with the reason logged, when the descriptor is not valid.
    Controller* CreateController(Scene& scene, const CapsuleControllerDesc& desc);
    void ReleaseController(Controller& controller);
    int GetControllerCount() const { return int(m_Controllers.size()); }

private:
    ControllerManager() {}
    ~ControllerManager();
    std::vector<Controller*> m_Controllers;
};
} // namespace PhysicsKit
