// A small world for the navigation component tests: the object model with
// transforms, behaviours and the navigation classes, the global layers, the
// level's settings and a mesh asset built from a tools/NavTiles fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshClassRegistration.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "tools/NavTiles/NavTilesWriter.h"

// Turns a fixture, named without folder or extension, into tile set bytes that can be passed to
// LoadLevelMesh.
inline std::vector<UInt8> FixtureBytes(const std::string& name)
{
    navtiles::TileSetDesc set;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used
    // in a function that returns one. After a failure the test carries on with whatever the set
    // holds.
    EXPECT_TRUE(navtiles::ReadTileSetFile(std::string(TAVRO_NAVTILES_FIXTURES) + "/" + name + ".navtiles", set,
                                          error))
        << error;
    return navtiles::WriteTileSet(set);
}

// Like FixtureBytes, for a tile set written out in the test itself.
inline std::vector<UInt8> TextBytes(const std::string& text)
{
    navtiles::TileSetDesc set;
    std::string error;
    EXPECT_TRUE(navtiles::ParseTileSet(text, set, error)) << error;
    return navtiles::WriteTileSet(set);
}

// GoogleTest builds a new fixture for each test, so the pointers below start out null and SetUp
// creates the layers and settings afresh. Tests add the mesh and game objects as needed, and
// TearDown removes them before the managers.
class NavWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a clean class registry before the classes are registered again.
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr,
                                       nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass,
                                       Tavro::Behaviour::InitializeClass, nullptr, Tavro::Behaviour::CleanupClass);
        RegisterNavMeshClasses(nullptr);
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        Object::CallInitializeClassCallbacks();
        BuildMessageHandler();
        // Static because its address is handed over and has to stay valid after SetUp returns;
        // TearDown withdraws it.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        layers = Object::Produce<NavMeshLayers>();
        layers->Reset();
        // Published as a context manager, so that code under test can find the same object the
        // test changes.
        SetContextManager(ManagerContext::kNavMeshLayers, layers);
        settings = Object::Produce<NavMeshSettings>();
        settings->Reset();
        SetContextManager(ManagerContext::kNavMeshSettings, settings);
    }

    void TearDown() override
    {
        // Objects are looked up by id instead of kept by pointer, so one that a test has already
        // destroyed is skipped. They go first, while the mesh, settings and layers still exist.
        for (InstanceID id : made)
            if (Object* object = LookUpObjectInIDMap(id))
                DestroyObjectImmediate(object, true);
        if (mesh != nullptr)
            DeleteObject(mesh);
        // The context entries are cleared before the objects are deleted, so they are not left
        // pointing at freed managers.
        SetContextManager(ManagerContext::kNavMeshSettings, nullptr);
        SetContextManager(ManagerContext::kNavMeshLayers, nullptr);
        DeleteObject(settings);
        DeleteObject(layers);
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }

    // The level's mesh from those bytes, awoken as a load would.
    NavMesh* LoadLevelMesh(const std::vector<UInt8>& bytes)
    {
        // Replaces the pointer without deleting the old mesh; TearDown deletes the one held last.
        mesh = Object::Produce<NavMesh>();
        mesh->SetMeshData(bytes);
        // Assigned before OnAwake, so the settings already refer to this mesh when it wakes.
        settings->SetNavMesh(mesh);
        mesh->OnAwake(1);
        return mesh;
    }

    Tavro::GameObject* Make(const char* name, const Vector3f& position)
    {
        // The list of component names ends with a null pointer.
        const char* const components[] = {"Transform", nullptr};
        Tavro::GameObject* go = CreateGameObject(name, true, 0, components);
        go->QueryComponent<Tavro::Transform>()->SetPosition(position);
        made.push_back(go->GetInstanceID());
        return go;
    }

    // The cast relies on T's own class id being the one requested, so T must provide
    // GetClassIDStatic.
    template<class T>
    T* Add(Tavro::GameObject& go)
    {
        return static_cast<T*>(AddComponentChecked(go, T::GetClassIDStatic(), nullptr, nullptr));
    }

    // Make sets the position before the agent is added, so the component joins an object that is
    // already in place.
    NavMeshAgent* MakeAgent(const Vector3f& position)
    {
        return Add<NavMeshAgent>(*Make("Agent", position));
    }

    // The component must be attached to an object with a Transform, as those from Make are.
    static Vector3f PositionOf(Tavro::Component& component)
    {
        return component.GetGameObject().QueryComponent<Tavro::Transform>()->GetPosition();
    }

    NavMeshManager& Manager() { return *GetNavMeshManagerPtr(); }

    // Runs equal time steps without a real clock; at the default step, 30 frames make one second.
    void Frames(int count, float dt = 1.0f / 30.0f)
    {
        for (int i = 0; i < count; i++)
            Manager().UpdateWithDeltaTime(dt);
    }

    NavMeshLayers* layers = nullptr;
    NavMeshSettings* settings = nullptr;
    // Null until LoadLevelMesh is called; a test that deletes it must reset it to null.
    NavMesh* mesh = nullptr;
    // Ids of the objects from Make, for TearDown to destroy.
    std::vector<InstanceID> made;
};
