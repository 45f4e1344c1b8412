/*
 * Builds a small engine before each test and takes it down afterwards. SetUp registers the
 * classes, initialises them, builds the message handler and only then produces the time and
 * physics managers, which are themselves objects of registered classes. Tests create objects
 * through Make, which remembers their IDs, and move time with Frame. TearDown goes the other way:
 * objects first, then managers, then classes. A derived fixture has to call both base methods and
 * can add its own components in RegisterTestClasses.
 */
#pragma once

// The legacy particle classes over the object model with meshes and
// physics, game objects made with transforms, a time manager driven frame
// by frame, and helpers that read a particle emitter's state.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRandom.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/ParticlesClassRegistration.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

class ParticleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a clean class registry, whatever ran earlier in the same process.
        Object::CleanupAllClasses();
        RegisterObjectModelClasses();
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        RegisterInputClasses();
        RegisterMeshClasses();
        RegisterDynamicsClasses();
        RegisterParticlesClasses();
        // Must come before InitializeAllClasses, so that a test's own classes are initialised with
        // the rest.
        RegisterTestClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        Tavro::MeshParticleEmitter::ListenToMeshFilters();
        BuildMessageHandler();
        // Static because only its address is handed on; a local would be gone once SetUp returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        m_Time = Object::Produce<TimeManager>();
        m_Time->Reset();
        SetContextManager(ManagerContext::kTimeManager, m_Time);
        m_Physics = Object::Produce<PhysicsManager>();
        m_Physics->Reset();
        SetContextManager(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->OnAwake(0);
    }

    // Test components, registered with the engine's classes.
    virtual void RegisterTestClasses() {}

    void TearDown() override
    {
        // Looked up by ID because a test may already have destroyed the object, and a stored
        // pointer would then dangle.
        for (InstanceID id : m_Made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        // The context slot is cleared before the manager is deleted, so nothing can fetch a dead
        // manager through it.
        SetContextManager(ManagerContext::kPhysicsManager, nullptr);
        DeleteObject(m_Physics);
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        DeleteObject(m_Time);
        SetGameObjectServices(nullptr);
        ReleaseLegacyParticleState();
        Object::CleanupAllClasses();
    }

    // An active game object with a transform and the named components.
    Tavro::GameObject* Make(const char* name, std::vector<const char*> components,
                            const Vector3f& position = Vector3f(0, 0, 0))
    {
        // Every object gets a transform first, which the SetPosition call below relies on.
        components.insert(components.begin(), "Transform");
        // CreateGameObject gets a bare pointer without a length, so a null entry ends the list.
        components.push_back(nullptr);
        Tavro::GameObject* go = CreateGameObject(name, true, 0, components.data());
        go->QueryComponent<Tavro::Transform>()->SetPosition(position);
        m_Made.push_back(go->GetInstanceID());
        return go;
    }

    template<class T>
    static T* Get(Tavro::GameObject* go)
    {
        return go->QueryComponent<T>();
    }

    // The next frame takes d seconds; then the legacy emitters' update.
    void Frame(float d)
    {
        // Time moves first, so the emitters update with the new frame's delta time.
        m_Time->NextFrame(d);
        Tavro::ParticleEmitter::UpdateAllParticleEmitters();
    }

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Physics = nullptr;
    std::vector<InstanceID> m_Made;
};
