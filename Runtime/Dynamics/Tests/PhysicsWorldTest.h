#pragma once

// The world the physics component tests run in: game objects, transforms
// and behaviours, the physics classes and a physics manager with its kit,
// and the game objects a test made, destroyed after it. A fixture registers
// its own classes and message handlers in the two hooks.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"

class PhysicsWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                       Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
        RegisterDynamicsClasses();
        RegisterTestClasses();
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        RegisterTestMessages();
        BuildMessageHandler();
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        manager = Object::Produce<PhysicsManager>();
        manager->Reset();
        SetContextManager(ManagerContext::kPhysicsManager, manager);
        manager->OnAwake(0);
    }

    void TearDown() override
    {
        for (InstanceID id : made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        SetContextManager(ManagerContext::kPhysicsManager, nullptr);
        DeleteObject(manager);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    // Classes of the fixture's own, registered with the physics classes.
    virtual void RegisterTestClasses() {}
    // Message handlers of the fixture's own, before the handler is built.
    virtual void RegisterTestMessages() {}

    Tavro::GameObject* Make(const char* name, const Vector3f& position, const Vector3f& scale = Vector3f::one)
    {
        const char* const components[] = {"Transform", nullptr};
        Tavro::GameObject* go = CreateGameObject(name, true, 0, components);
        Tavro::Transform* transform = go->QueryComponent<Tavro::Transform>();
        transform->SetPosition(position);
        if (!(scale == Vector3f::one))
            transform->SetLocalScale(scale);
        made.push_back(go->GetInstanceID());
        return go;
    }

    template<class T>
    T* Add(Tavro::GameObject& go)
    {
        return static_cast<T*>(AddComponentChecked(go, T::GetClassIDStatic(), nullptr, nullptr));
    }

    PhysicsManager* manager = nullptr;
    std::vector<InstanceID> made;
};
