// The values, the descriptors, the SDK and the controller manager: the part
// of the kit that holds no Bullet state, so that a program can make its SDK
// and its controller manager before the kit's module is open
// (OnDemand/KitModule.h). Nothing here includes Bullet.
#include "Platform/PhysicsKit/PhysicsKit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "Platform/PhysicsKit/CharacterControllerKit.h"
#include "Runtime/Utilities/LogAssert.h"

namespace PhysicsKit
{
// ---- values ----

Vector3f Pose::Apply(const Vector3f& point) const
{
    return RotateVectorByQuat(rotation, point) + position;
}

Pose Pose::operator*(const Pose& local) const
{
    return Pose(Normalize(rotation * local.rotation), Apply(local.position));
}

Pose Pose::Inverse() const
{
    Quaternionf inverse = ::Inverse(rotation);
    return Pose(inverse, RotateVectorByQuat(inverse, -position));
}

ShapeDesc::ShapeDesc(ShapeType shapeType)
    : type(shapeType), dimensions(Vector3f::zero), radius(1.0f), height(1.0f), flags(kDefaultShapeFlags), group(0),
      materialIndex(0), userData(nullptr), mesh(nullptr), meshFlags(0), heightField(nullptr), heightScale(1.0f),
      rowScale(1.0f), columnScale(1.0f), materialIndexHighBits(0), holeMaterial(0), suspensionTravel(1.0f),
      inverseWheelMass(1.0f),
      wheelFlags(0), motorTorque(0.0f), brakeTorque(0.0f), steerAngle(0.0f)
{
    suspension.spring = suspension.damper = suspension.targetValue = 0.0f;
}

bool ShapeDesc::IsValid() const
{
    if (group >= 32 || !IsFinite(localPose.position))
        return false;
    switch (type)
    {
    case kBoxShape:
        return IsFinite(dimensions) && dimensions.x >= 0 && dimensions.y >= 0 && dimensions.z >= 0;
    case kSphereShape:
        return std::isfinite(radius) && radius >= 0;
    case kCapsuleShape:
        return std::isfinite(radius) && radius >= 0 && std::isfinite(height) && height >= 0;
    case kConvexShape:
        return mesh != nullptr && mesh->IsConvex();
    case kTriangleMeshShape:
        return mesh != nullptr && !mesh->IsConvex();
    case kHeightFieldShape:
        // The samples carry the low seven bits of the material index.
        return heightField != nullptr && std::isfinite(heightScale) && heightScale >= 0 &&
               std::isfinite(rowScale) && rowScale > 0 && std::isfinite(columnScale) && columnScale > 0 &&
               (materialIndexHighBits & 0x7F) == 0;
    case kWheelShape:
        return std::isfinite(radius) && radius > 0 && std::isfinite(suspensionTravel) && suspensionTravel >= 0 &&
               std::isfinite(inverseWheelMass) && inverseWheelMass > 0 && suspension.spring >= 0 &&
               suspension.damper >= 0 && std::isfinite(suspension.targetValue) &&
               longitudalTireForceFunction.IsValid() && lateralTireForceFunction.IsValid();
    }
    return false;
}

MaterialDesc::MaterialDesc()
    : dynamicFriction(0.0f), staticFriction(0.0f), restitution(0.0f), dynamicFrictionV(0.0f), staticFrictionV(0.0f),
      dirOfAnisotropy(1, 0, 0), flags(0), frictionCombineMode(0), restitutionCombineMode(0)
{
}

BodyDesc::BodyDesc()
    : massSpaceInertia(Vector3f::zero), mass(0.0f), linearVelocity(Vector3f::zero), angularVelocity(Vector3f::zero),
      wakeUpCounter(Actor::kDefaultWakeCounter), linearDamping(0.0f), angularDamping(0.05f),
      maxAngularVelocity(-1.0f), ccdMotionThreshold(0.0f), flags(kBodyDefaultFlags), sleepLinearVelocity(-1.0f),
      sleepAngularVelocity(-1.0f), sleepEnergyThreshold(-1.0f), sleepDamping(0.0f),
      contactReportThreshold(std::numeric_limits<float>::max()), solverIterationCount(4)
{
}

bool BodyDesc::IsValid() const
{
    return IsFinite(massLocalPose.position) && IsFinite(massSpaceInertia) && std::isfinite(mass) &&
           IsFinite(linearVelocity) && IsFinite(angularVelocity) && massSpaceInertia.x >= 0 &&
           massSpaceInertia.y >= 0 && massSpaceInertia.z >= 0 && linearDamping >= 0 && angularDamping >= 0 &&
           solverIterationCount >= 1;
}

namespace
{
// Every live SDK, in the order made; the instance is the newest of them. A
// second SDK (a tool's or a test's own) used to take the place of the first
// for good: once it was released there was no instance at all, and every
// mesh the first one's owners cooked afterwards came back null.
struct LiveSDKList
{
    std::mutex mutex;
    std::vector<SDK*> sdks;
    // Read without the lock: meshes are made on the loading thread too.
    std::atomic<SDK*> newest{nullptr};
};

LiveSDKList& LiveSDKs()
{
    static LiveSDKList live;
    return live;
}
} // namespace

// ---- the SDK ----

SDK::SDK()
    : skinWidth(0.025f), bounceThreshold(-2.0f), sleepLinearVelocitySquared(0.15f * 0.15f),
      sleepAngularVelocitySquared(0.14f * 0.14f), maxAngularVelocity(7.0f)
{
}

SDK::~SDK()
{
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
}

SDK* SDK::Create()
{
    SDK* sdk = new SDK();
    LiveSDKList& live = LiveSDKs();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.sdks.push_back(sdk);
    live.newest.store(sdk);
    return sdk;
}

void SDK::Release()
{
    {
        LiveSDKList& live = LiveSDKs();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.sdks.erase(std::remove(live.sdks.begin(), live.sdks.end(), this), live.sdks.end());
        live.newest.store(live.sdks.empty() ? nullptr : live.sdks.back());
    }
    delete this;
}

SDK* SDK::GetInstance()
{
    return LiveSDKs().newest.load();
}

CollisionMesh* SDK::CreateTriangleMesh(Stream& stream)
{
    CollisionMesh* mesh = new CollisionMesh();
    if (!mesh->Load(stream))
    {
        ErrorString("Creating a triangle mesh failed: the stream holds no cooked triangle mesh");
        delete mesh;
        return nullptr;
    }
    return mesh;
}

CollisionMesh* SDK::CreateConvexMesh(Stream& stream)
{
    CollisionMesh* mesh = new CollisionMesh();
    mesh->m_Convex = true;
    if (!mesh->Load(stream))
    {
        ErrorString("Creating a convex mesh failed: the stream holds no cooked convex mesh");
        delete mesh;
        return nullptr;
    }
    return mesh;
}

void SDK::ReleaseMesh(CollisionMesh& mesh)
{
    if (mesh.m_Released)
        return;
    mesh.m_Released = true;
    if (mesh.m_References <= 0)
        delete &mesh;
}

HeightField* SDK::CreateHeightField(const HeightFieldDesc& desc)
{
    HeightField* field = new HeightField();
    if (!field->LoadFromDesc(desc))
    {
        ErrorString("Creating a height field failed: the description is not valid");
        delete field;
        return nullptr;
    }
    return field;
}

void SDK::ReleaseHeightField(HeightField& field)
{
    if (field.m_Released)
        return;
    field.m_Released = true;
    if (field.m_Users.empty())
        delete &field;
}

Scene* SDK::CreateScene()
{
    Scene* scene = new Scene(*this);
    m_Scenes.push_back(scene);
    return scene;
}

void SDK::ReleaseScene(Scene& scene)
{
    auto found = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (found == m_Scenes.end())
        return;
    m_Scenes.erase(found);
    delete &scene;
}

// ---- the controller manager ----
// Making and releasing the manager stays on this side: a program makes it
// with its physics classes, before any controller, and that must not open
// the kit's module. Its controllers are made and released on Bullet's side
// (CharacterControllerKit.cpp).

ControllerManager* ControllerManager::Create()
{
    return new ControllerManager();
}

void ControllerManager::Release()
{
    delete this;
}

ControllerManager::~ControllerManager()
{
    for (Controller* controller : m_Controllers)
        delete controller;
}

} // namespace PhysicsKit
