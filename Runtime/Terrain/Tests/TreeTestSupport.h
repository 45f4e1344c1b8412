/*
 * Around the base fixture's own set-up, SetUp swaps in global state: device caps, graphics device,
 * script mapper and render manager. TearDown takes it out again in an order that keeps a device
 * and a render manager in place while objects are deleted. Between the two, the factories build
 * upon each other: shaders go into materials, and materials and a mesh go into a prefab. Shaders,
 * materials and meshes made here belong to the objects list; prefabs come from the base fixture
 * and are not put on it.
 */
#pragma once

// The terrain world with what trees need: prefabs with a mesh filter and a
// mesh renderer, tree shaders found by name (the soft-occlusion kind names
// its billboard shader as a dependency), the recording device, and cameras
// and render textures for the imposters when a test turns vertex programs
// on.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

class TreeWorldTest : public TerrainWorldTest
{
protected:
    void SetUp() override
    {
        // The caps are global and are saved whole before the first change, so TearDown also undoes
        // what a test changes later, such as turning vertex programs on.
        m_SavedCaps = DeviceCaps;
        DeviceCaps.maxTexUnits = DeviceCaps.maxTexCoords = 8;
        DeviceCaps.hasRenderToTexture = true;
        DeviceCaps.hasVertexPrograms = false;
        device.SetRenderer(kGfxRendererOpenGLES20);
        // Installed before the base set-up and removed near the end of TearDown, so objects are
        // created and deleted with a device present.
        SetGfxDevice(&device);
        TerrainWorldTest::SetUp();
        mapper = Object::Produce<ScriptMapper>();
        SetContextManager(ManagerContext::kScriptMapper, mapper);
        renderManager = Object::Produce<RenderManager>();
        SetContextManager(ManagerContext::kRenderManager, renderManager);
    }
    void TearDown() override
    {
        // Emptied first, so the scene holds no intermediate renderer while the meshes and
        // materials below are deleted.
        GetRendererScene().ClearIntermediateRenderers();
        for (TerrainData* data : terrains)
            DeleteObject(data);
        // Cleared so that the base TearDown, which runs later, finds no pointers to deleted
        // terrains.
        terrains.clear();
        // Newest first: a material is always appended after the shader it was made from, so it is
        // deleted before that shader.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DeleteObject(*it);
        objects.clear();
        // Unregistered before the deletion, so the context never points at a dead mapper.
        SetContextManager(ManagerContext::kScriptMapper, nullptr);
        DeleteObject(mapper);
        TerrainWorldTest::TearDown();
        // Unlike the mapper, the render manager stays registered through the base TearDown, which
        // may still delete objects.
        SetContextManager(ManagerContext::kRenderManager, nullptr);
        DeleteObject(renderManager);
        SetGfxDevice(nullptr);
        DeviceCaps = m_SavedCaps;
    }
    void RegisterTestClasses() override
    {
        TerrainWorldTest::RegisterTestClasses();
        RegisterMeshRendererClasses();
        Object::RegisterClassCallbacks(kScriptMapperClassID, ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kRenderTextureClassID, RenderTexture::RegisterClass, nullptr, nullptr,
                                       nullptr);
        Object::RegisterClassCallbacks(kRenderManagerClassID, RenderManager::RegisterClass, nullptr, nullptr,
                                       nullptr);
        Object::RegisterClassCallbacks(kCameraClassID, Tavro::Camera::RegisterClass, Tavro::Camera::InitializeClass,
                                       nullptr, nullptr);
    }

    // The same name goes into the shader text and the mapper, so a lookup by name finds the shader
    // that declares it. Name "A" with body "SubShader { Pass { } }" gives: Shader "A" { SubShader
    // { Pass { } } }.
    Shader* AddShader(const std::string& name, const std::string& body)
    {
        Shader* shader = Object::Produce<Shader>();
        shader->Reset();
        shader->SetScript("Shader \"" + name + "\" { " + body + " }");
        shader->OnAwake(4);
        mapper->AddShader(shader, name);
        objects.push_back(shader);
        return shader;
    }

    // The leaves' shader with its billboard shader (the imposters draw with
    // it), and the billboard tree shader the renderer looks for.
    Shader* AddTreeShaders(bool withBillboardTree = true, const char* leavesBillboardBody = "SubShader { Pass { } }")
    {
        // Added first, so the name is already in the mapper when the leaves' shader that depends
        // on it awakes.
        AddShader("Hidden/Test/Leaves Rendertex", leavesBillboardBody);
        if (withBillboardTree)
            AddShader("Hidden/TerrainEngine/BillboardTree",
                      "Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } }");
        return AddShader("Test/Leaves", "Properties { _Color (\"Color\", Color) = (1,1,1,1) _Cutoff (\"Cut\", "
                                        "Range(0,1)) = 0.25 } SubShader { Pass { } } Dependency \"BillboardShader\" = "
                                        "\"Hidden/Test/Leaves Rendertex\"");
    }

    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateFromShader(shader, 0);
        objects.push_back(material);
        return material;
    }

    // A box mesh from min to max with one submesh per count.
    Mesh* MakeMesh(const Vector3f& min, const Vector3f& max, int submeshes = 1)
    {
        Mesh* mesh = Object::Produce<Mesh>();
        mesh->Reset();
        mesh->OnAwake(4);
        // Four corners are enough to span the box: min (0, 0, 0) and max (2, 4, 6) give bounds
        // with centre and extent (1, 2, 3).
        const Vector3f corners[4] = {min, Vector3f(max.x, min.y, min.z), Vector3f(min.x, max.y, max.z), max};
        mesh->SetVertices(corners, 4);
        mesh->SetSubMeshCount(UInt32(submeshes));
        const UInt16 triangle[3] = {0, 1, 2};
        // The submeshes share one triangle; its three corners already reach from min to max on
        // each axis.
        for (int i = 0; i < submeshes; i++)
            mesh->SetIndices(triangle, 3, UInt32(i), kPrimitiveTriangles, kSetIndices16Bit);
        mesh->RecalculateBounds();
        objects.push_back(mesh);
        return mesh;
    }

    Tavro::GameObject* MakePrefab(const char* name, Mesh* mesh, const std::vector<Material*>& materials)
    {
        Tavro::GameObject* prefab = Make(name, Vector3f::zero);
        Tavro::MeshFilter* filter = Add<Tavro::MeshFilter>(*prefab);
        filter->SetSharedMesh(mesh);
        Tavro::MeshRenderer* renderer = Add<Tavro::MeshRenderer>(*prefab);
        // One slot per material, whatever the mesh's submesh count, so a test can make the two
        // differ.
        renderer->SetMaterialCount(int(materials.size()));
        for (size_t i = 0; i < materials.size(); i++)
            renderer->SetMaterialAt(PPtr<Object>(materials[i]), int(i));
        return prefab;
    }

    // A tree at the normalized point, scale 1.
    static TreeInstance Tree(float x, float z, int index = 0)
    {
        TreeInstance tree;
        // On a terrain of size (100, 50, 100), Tree(0.5f, 0.25f) stands at (50, 0, 25) from the
        // terrain's origin.
        tree.position = Vector3f(x, 0, z);
        tree.index = index;
        return tree;
    }

    GfxDeviceRecording device;
    ScriptMapper* mapper = nullptr;
    RenderManager* renderManager = nullptr;
    // Owns what AddShader, MakeMaterial and MakeMesh return; tests must not delete those
    // themselves.
    std::vector<Object*> objects;

private:
    GfxDeviceCaps m_SavedCaps;
};
