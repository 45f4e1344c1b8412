#pragma once

// Lights, render settings, shaders and materials over the camera area's
// test support, on the recording device; a stand-in renderer that records
// its draws, and visible entries built by hand.

#include <string>
#include <vector>

#include "External/lumerka/Library/ShaderLibrary.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/Skybox.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Geometry/ModuleInterfaces.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Shaders/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

struct RecordedDraw
{
    std::string renderer;
    int subset;
};

// Holds a reference to the caller's log, not a copy, so the log has to outlive every renderer that
// writes to it.
class StandInRenderer : public BaseRenderer
{
public:
    StandInRenderer(const std::string& name, std::vector<RecordedDraw>& log)
        : BaseRenderer(kRendererUnknown), m_Name(name), m_Log(log)
    {
    }
    void Render(int subsetIndex, const ChannelBinding&) override { m_Log.push_back({m_Name, subsetIndex}); }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return int(materials.size()); }
    // The index is not range-checked and has to lie between 0 and GetMaterialCount() - 1. A slot
    // may hold a null material.
    PPtr<Object> GetMaterial(int index) const override { return materials[size_t(index)]; }
    float GetSortingFudge() const override { return fudge; }
    int GetStaticBatchIndex() const override { return staticBatchIndex; }

    // The number of entries is the number of subsets a render loop sees, so three materials make
    // three entries for one renderer.
    std::vector<PPtr<Object>> materials;
    int layer = 0;
    float fudge = 0.0f;
    int staticBatchIndex = 0;

private:
    std::string m_Name;
    std::vector<RecordedDraw>& m_Log;
};

inline void RegisterRenderLoopTestClasses()
{
    RegisterCameraTestClasses();
    TextAsset::RegisterClass();
    Shader::RegisterClass();
    Material::RegisterClass();
    Tavro::Light::RegisterClass();
    RenderSettings::RegisterClass();
    Tavro::Skybox::RegisterClass();
    QualitySettings::RegisterClass();
}

class RenderLoopFixture : public ::testing::Test
{
protected:
    // The class registry comes first because the class set-up and Object::Produce below work on
    // registered classes. DeviceCaps is reset before CreateDevice, so nothing a device writes
    // there while it is created is lost.
    void SetUp() override
    {
        InitializeClassRegistryForTests(ClassRegistration());
        Tavro::Behaviour::InitializeClass();
        Tavro::Camera::InitializeClass();
        Tavro::Light::InitializeClass();
        RenderSettings::InitializeClass();
        InitializeExtraClasses();
        BuildMessageHandler();
        // Static because its address is handed over and used after SetUp has returned.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        DeviceCaps = GfxDeviceCaps();
        SetGfxDevice(CreateDevice());
        Lumerka::InitShaderLibrary();
        SetActiveColorSpace(0);
        m_Manager = Object::Produce<RenderManager>();
        SetContextManager(ManagerContext::kRenderManager, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, 64, 64));
        SetCameraRenderLoops(&GetRenderLoops());
    }
    // Game objects go before the materials and shaders they may refer to, and the manager is taken
    // out of its context slot before it is freed. The enabled keywords are global, so they are
    // reset to keep one test from changing the next.
    void TearDown() override
    {
        SetCameraRenderLoops(nullptr);
        for (Tavro::GameObject* go : m_Objects)
            DestroyObjectImmediate(go, false);
        m_Objects.clear();
        for (Object* object : m_Assets)
            Object::DestroyAndFree(object);
        m_Assets.clear();
        SetContextManager(ManagerContext::kRenderManager, nullptr);
        Object::DestroyAndFree(m_Manager);
        GetEnabledShaderKeywords().Reset();
        RenderSettings::CleanupClass();
        Object::CleanupAllClasses();
        DestroyGfxDevice();
        SetGameObjectServices(nullptr);
    }

    // Fixtures that draw more kinds of objects register their classes here,
    // and set up their message handlers before the handler table is built.
    virtual void (*ClassRegistration())() { return RegisterRenderLoopTestClasses; }
    virtual void InitializeExtraClasses() {}

    // An override that does not assign m_Device leaves it null; its tests then cannot read the
    // recording log.
    virtual GfxDevice* CreateDevice()
    {
        m_Device = new GfxDeviceRecording();
        m_Device->SetRenderer(kGfxRendererOpenGLES20);
        return m_Device;
    }

    Tavro::GameObject* MakeObject(const char* name, const char* component, const Vector3f& position)
    {
        const char* const components[] = {"Transform", component, nullptr};
        Tavro::GameObject* go = CreateGameObjectWithComponents(name, components);
        go->QueryComponent<Tavro::Transform>()->SetPosition(position);
        m_Objects.push_back(go);
        return go;
    }

    Tavro::Light* MakeLight(int type, const Vector3f& position, float intensity, float range = 1000.0f)
    {
        Tavro::GameObject* go = MakeObject("Light", "Light", position);
        Tavro::Light* light = go->QueryComponent<Tavro::Light>();
        light->SetType(type);
        light->SetIntensity(intensity);
        light->SetRange(range);
        return light;
    }

    Tavro::Camera* MakeCamera(const Vector3f& position)
    {
        Tavro::GameObject* go = MakeObject("Camera", "Camera", position);
        return go->QueryComponent<Tavro::Camera>();
    }

    Shader* MakeShader(const std::string& text)
    {
        Shader* shader = Object::Produce<Shader>();
        shader->SetScript(text);
        m_Assets.push_back(shader);
        return shader;
    }

    // A negative queue keeps the one the shader gives; 0 already counts as a custom queue.
    Material* MakeMaterial(Shader* shader, int queue = -1)
    {
        Material* material = Material::CreateFromShader(shader, 0);
        if (queue >= 0)
            material->SetCustomRenderQueue(queue);
        m_Assets.push_back(material);
        return material;
    }

    // A visible entry for a renderer whose bounds are a unit box at centre.
    static VisibleEntry Visible(BaseRenderer& renderer, const Vector3f& centre, float lodFade = 0.999f)
    {
        // The entry stores the renderer's address, so the renderer has to live as long as the
        // visible list. Extents are half sizes: a centre at z 5 gives a box from 4.5 to 5.5.
        VisibleEntry entry;
        entry.renderer = &renderer;
        entry.transform.worldMatrix.SetTranslate(centre);
        entry.transform.worldBounds = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        entry.transform.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        entry.lodFade = lodFade;
        return entry;
    }

    GfxDeviceRecording* m_Device = nullptr;
    RenderManager* m_Manager = nullptr;
    std::vector<Tavro::GameObject*> m_Objects;
    std::vector<Object*> m_Assets;
};
