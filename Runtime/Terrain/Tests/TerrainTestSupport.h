#pragma once

// The world the terrain tests run in: the physics world with textures,
// meshes, materials and the terrain classes registered, terrain data made
// the way scripts make it, and a game object that uses it and records every
// "OnTerrainChanged" it hears.

#include <vector>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Tests/PhysicsWorldTest.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Terrain/TerrainData.h"

// A class ID of the tests' own, past the engine's.
const ClassID kTerrainListenerClassID = 1993;

// A component that records the flags of every "OnTerrainChanged".
class TerrainListener : public Tavro::Component
{
    REGISTER_DERIVED_CLASS(TerrainListener, Tavro::Component)
public:
    TerrainListener(MemLabelId label, ObjectCreationMode mode) : Tavro::Component(label, mode) {}
    static void OnTerrainChanged(void* receiver, int, MessageData& data)
    {
        TerrainListener* self = static_cast<TerrainListener*>(receiver);
        self->heard.push_back(int(data.data));
        if (self->onHeard)
            self->onHeard(*self, int(data.data));
    }
    std::vector<int> heard;
    void (*onHeard)(TerrainListener&, int) = nullptr;
    void* userData = nullptr;
};

class TerrainWorldTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses() override
    {
        Object::RegisterClassCallbacks(kTexture2DClassID, Texture2D::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMeshClassID, Mesh::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kShaderClassID, Shader::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMaterialClassID, Material::RegisterClass, nullptr, nullptr, nullptr);
        RegisterTerrainClasses();
        Object::RegisterClassCallbacks(kTerrainListenerClassID, TerrainListener::RegisterClass, nullptr, nullptr,
                                       nullptr);
    }
    // For the tests that draw what the terrain makes.
    static void RegisterMeshRendererClasses()
    {
        Object::RegisterClassCallbacks(kRendererClassID, Tavro::Renderer::RegisterClass,
                                       Tavro::Renderer::InitializeClass, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMeshFilterClassID, Tavro::MeshFilter::RegisterClass,
                                       Tavro::MeshFilter::InitializeClass, nullptr, nullptr);
        Object::RegisterClassCallbacks(kMeshRendererClassID, Tavro::MeshRenderer::RegisterClass,
                                       Tavro::MeshRenderer::InitializeClass, nullptr, nullptr);
    }
    void RegisterTestMessages() override
    {
        RegisterMessageCallback(kTerrainListenerClassID, kTerrainChanged, &TerrainListener::OnTerrainChanged, 0);
    }
    void TearDown() override
    {
        for (TerrainData* data : terrains)
            DeleteObject(data);
        terrains.clear();
        PhysicsWorldTest::TearDown();
    }

    // As the scripts' constructor makes it: 33 x 33, awake for a script.
    TerrainData* MakeTerrainData(int resolution = 0, const Vector3f& size = Vector3f(32, 10, 32))
    {
        TerrainData* data = Object::Produce<TerrainData>();
        data->Reset();
        data->GetHeightmap().SetResolution(resolution);
        data->OnAwake(4);
        data->GetHeightmap().SetSize(size);
        terrains.push_back(data);
        return data;
    }

    TerrainListener* Listen(Tavro::GameObject& go, TerrainData& data)
    {
        TerrainListener* listener = Add<TerrainListener>(go);
        data.AddUser(&go);
        return listener;
    }

    std::vector<TerrainData*> terrains;
};

// World to clip of a camera at the position looking straight down.
inline Matrix4x4f LookDownWorldToClip(const Vector3f& position, float farPlane)
{
    Matrix4x4f projection, look, translate, worldToCamera, worldToClip;
    projection.SetPerspective(90.0f, 1.0f, 0.1f, farPlane);
    // Camera space looks down -z, world down is -y.
    look.SetIdentity();
    look.Get(1, 1) = 0;
    look.Get(1, 2) = -1;
    look.Get(2, 1) = 1;
    look.Get(2, 2) = 0;
    translate.SetTranslate(-position);
    MultiplyMatrices4x4(look, translate, worldToCamera);
    MultiplyMatrices4x4(projection, worldToCamera, worldToClip);
    return worldToClip;
}

// In one source file of each test program.
#define IMPLEMENT_TERRAIN_TEST_CLASSES() IMPLEMENT_CLASS(TerrainListener, kTerrainListenerClassID)
