/*
 * Builds the world the camera tests run in and lets a test act from inside a frame. SetUp
 * registers the classes, then installs the object services, the device and the render manager, and
 * TearDown takes them apart with the manager going before the device. Cameras from MakeCamera
 * carry an OcclusionArea as message receiver, and OnMessage stores an action under that receiver's
 * instance ID and the message ID. When a camera message arrives, Handle looks the pair up in the
 * shared static map and runs the action. Clears made meanwhile collect in the device, where tests
 * read them back.
 */
#pragma once

// The camera area's classes over the object model, a render manager in its
// slot, a device that records clears with their colours, and script
// stand-ins: a component class whose camera messages run test actions, as
// script behaviours' handlers would.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/Recording/GfxDeviceRecording.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

struct RecordedClear
{
    uint32_t flags;
    float color[4];
    int scissor[4];
};

class ClearRecordingDevice : public GfxDeviceRecording
{
public:
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
    {
        // The scissor starts as zeros and is filled from the device's state at the moment of the
        // clear, before the base class handles the call.
        RecordedClear clear = {flags, {color[0], color[1], color[2], color[3]}, {}};
        GetScissorRect(clear.scissor);
        clears.push_back(clear);
        GfxDeviceRecording::Clear(flags, color, depth, stencil);
    }
    std::vector<RecordedClear> clears;
};

// Camera messages delivered to an OcclusionArea on the camera's game
// object run the action registered for its instance and message.
struct CameraMessageActions
{
    // The map is a function-local static, so it outlives each fixture and has to be emptied
    // between tests.
    static std::map<std::pair<InstanceID, int>, std::function<void()>>& Actions()
    {
        static std::map<std::pair<InstanceID, int>, std::function<void()>> actions;
        return actions;
    }
    static void Handle(void* receiver, int messageID, MessageData&)
    {
        const InstanceID id = static_cast<Object*>(receiver)->GetInstanceID();
        auto found = Actions().find({id, messageID});
        if (found != Actions().end())
        {
            // The action is copied out of the map first: it may destroy its receiver or assign a
            // new action to the same key, which would otherwise destroy the function while it
            // runs.
            std::function<void()> action = found->second;
            action();
        }
    }
    static void Register()
    {
        for (const MessageIdentifier* message : {&kPreCull, &kPreRender, &kPostRender, &kOnWillRenderObject})
            RegisterMessageCallback(kOcclusionAreaClassID, *message, Handle, 0);
    }
};

inline void RegisterCameraTestClasses()
{
    Tavro::Transform::RegisterClass();
    Tavro::Behaviour::RegisterClass();
    Texture::RegisterClass();
    Texture2D::RegisterClass();
    Cubemap::RegisterClass();
    RenderTexture::RegisterClass();
    Mesh::RegisterClass();
    Tavro::MeshFilter::RegisterClass();
    Tavro::MeshRenderer::RegisterClass();
    Tavro::Camera::RegisterClass();
    RenderManager::RegisterClass();
    SceneSettings::RegisterClass();
    OcclusionPortal::RegisterClass();
    OcclusionArea::RegisterClass();
}

class CameraFixture : public ::testing::Test
{
protected:
    // Fixtures of areas above the cameras register their classes too.
    typedef void (*TestClassRegistration)();
    // Called from SetUp rather than a constructor, so an override in a derived fixture takes
    // effect.
    virtual TestClassRegistration TestClasses() { return RegisterCameraTestClasses; }

    void SetUp() override
    {
        InitializeClassRegistryForTests(TestClasses());
        Tavro::Behaviour::InitializeClass();
        Tavro::Renderer::InitializeClass();
        Tavro::MeshFilter::InitializeClass();
        Tavro::MeshRenderer::InitializeClass();
        Tavro::Camera::InitializeClass();
        OcclusionArea::InitializeClass();
        SceneSettings::InitializeClass();
        // Actions left by an earlier test would hold captures of objects and locals that are gone.
        CameraMessageActions::Actions().clear();
        CameraMessageActions::Register();
        BuildMessageHandler();
        // Static because its address is handed over and used after SetUp returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        DeviceCaps = GfxDeviceCaps();
        m_Device = CreateDevice();
        SetGfxDevice(m_Device);
        InitializeRenderBufferManager();
        m_Manager = Object::Produce<RenderManager>();
        SetContextManager(ManagerContext::kRenderManager, m_Manager);
        // Tests count on this size: the full window has an aspect of 4/3 and its centre is at
        // (512, 384).
        m_Manager->SetWindowRect(Rectf(0, 0, 1024, 768));
    }
    void TearDown() override
    {
        // A test may already have destroyed the object, so the pointer serves only as a key and a
        // value to compare until the ID lookup confirms it. If an address was reused, the pointer
        // is listed twice and the map holds the newer ID.
        for (Tavro::GameObject* go : m_Objects)
            if (LookUpObjectInIDMap(m_ObjectIDs[go]) == go)
                DestroyObjectImmediate(go, false);
        m_Objects.clear();
        // The slot is emptied before the manager is freed, so nothing reaches a dead manager
        // through it.
        SetContextManager(ManagerContext::kRenderManager, nullptr);
        Object::DestroyAndFree(m_Manager);
        SceneSettings::CleanupClass();
        CleanupRenderBufferManager();
        CameraMessageActions::Actions().clear();
        DestroyGfxDevice();
        SetGameObjectServices(nullptr);
    }
    virtual GfxDevice* CreateDevice()
    {
        // Kept under its own type as well, since m_Device and the device slot give no access to
        // the recorded clears.
        m_Recording = new ClearRecordingDevice();
        return m_Recording;
    }

    Tavro::Camera* MakeCamera(float depth, const ColorRGBAf& color = ColorRGBAf(0, 0, 0, 1))
    {
        const char* const components[] = {"Transform", "Camera", "OcclusionArea", nullptr};
        Tavro::GameObject* go = CreateGameObjectWithComponents("Camera", components);
        m_Objects.push_back(go);
        // The ID is stored while the object lives, because TearDown cannot ask a destroyed object
        // for it.
        m_ObjectIDs[go] = go->GetInstanceID();
        Tavro::Camera* camera = go->QueryComponent<Tavro::Camera>();
        // A solid colour clear makes each rendered camera leave its background colour in the
        // recording, which identifies it.
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(color);
        camera->SetDepth(depth);
        return camera;
    }

    // Runs the action when the camera's game object receives the message.
    void OnMessage(Tavro::Camera* camera, const MessageIdentifier& message, std::function<void()> action)
    {
        Object* receiver = camera->GetGameObject().FindComponentDerivedFrom(kOcclusionAreaClassID);
        // A second action for the same camera and message replaces the first.
        CameraMessageActions::Actions()[{receiver->GetInstanceID(), message.messageID}] = action;
    }

    std::vector<InstanceID> ScreenOrder() const { return m_Manager->GetScreenCameras(); }

    ClearRecordingDevice* m_Recording = nullptr;
    GfxDevice* m_Device = nullptr;
    RenderManager* m_Manager = nullptr;
    std::vector<Tavro::GameObject*> m_Objects;
    std::map<Tavro::GameObject*, InstanceID> m_ObjectIDs;
};
