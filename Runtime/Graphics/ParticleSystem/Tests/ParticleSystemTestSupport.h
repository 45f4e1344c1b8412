#pragma once

// Particle systems over the object model with meshes: game objects made
// with transforms, a time manager driven frame by frame, and a job
// scheduler with the worker count a fixture asks for.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Threads/JobScheduler.h"

class ParticleSystemFixture : public ::testing::Test
{
protected:
    // Processors the scheduler is made for: workers = processors - 1.
    virtual int Processors() const { return 1; }
    // Classes of the fixture's own, registered with the particle classes.
    virtual void RegisterTestClasses() {}

    void SetUp() override
    {
        CreateJobScheduler(Processors());
        Object::CleanupAllClasses();
        RegisterObjectModelClasses();
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        RegisterInputClasses();
        RegisterMeshClasses();
        RegisterParticleSystemClasses();
        RegisterTestClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        m_Time = Object::Produce<TimeManager>();
        m_Time->Reset();
        SetContextManager(ManagerContext::kTimeManager, m_Time);
    }

    void TearDown() override
    {
        Tavro::ParticleSystem::SyncJobs();
        for (InstanceID id : m_Made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        SetContextManager(ManagerContext::kTimeManager, nullptr);
        DeleteObject(m_Time);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
        DestroyJobScheduler();
    }

    // An active game object with a transform and the named components.
    Tavro::GameObject* Make(const char* name, std::vector<const char*> components,
                            const Vector3f& position = Vector3f(0, 0, 0), Tavro::GameObject* parent = nullptr)
    {
        components.insert(components.begin(), "Transform");
        components.push_back(nullptr);
        Tavro::GameObject* go = CreateGameObject(name, true, 0, components.data());
        Tavro::Transform* transform = go->QueryComponent<Tavro::Transform>();
        if (parent != nullptr)
            transform->SetParent(parent->QueryComponent<Tavro::Transform>());
        transform->SetPosition(position);
        m_Made.push_back(go->GetInstanceID());
        return go;
    }

    // A system with a fixed seed that emits rate particles a second.
    Tavro::ParticleSystem* MakeSystem(const char* name, float rate, UInt32 seed = 1234,
                                      const Vector3f& position = Vector3f(0, 0, 0))
    {
        Tavro::GameObject* go = Make(name, {"ParticleSystem"}, position);
        Tavro::ParticleSystem* system = go->QueryComponent<Tavro::ParticleSystem>();
        system->GetSettings().randomSeed = seed;
        system->GetEmissionModule().GetRate().SetScalar(rate);
        system->GetInitialModule().ResetSeed(system->GetSettings());
        system->GetShapeModule().ResetSeed(system->GetSettings());
        return system;
    }

    template<class T>
    static T* Get(Tavro::GameObject* go)
    {
        return go->QueryComponent<T>();
    }

    // One player frame of d seconds: the particle update and its end.
    void Frame(float d)
    {
        m_Time->NextFrame(d);
        Tavro::ParticleSystem::BeginUpdateAll();
        Tavro::ParticleSystem::EndUpdateAll();
    }

    TimeManager* m_Time = nullptr;
    std::vector<InstanceID> m_Made;
};
