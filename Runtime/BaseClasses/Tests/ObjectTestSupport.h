/*
 * Gives object-model tests a way to read what the engine logs and a complete class registry to
 * work against. Control starts in the fixture's SetUp, which wipes the registry, registers the
 * real classes, fills the gaps from a static table and only then runs the initialisation that
 * depends on registered classes. The registry, tags, console stream and service pointers are
 * process-wide state, so each test rebuilds or clears them instead of trusting what the previous
 * one left. A fixture that overrides SetUp has to call InitializeClassRegistryForTests itself.
 */
#pragma once

// Shared fixtures of the object-model tests: console capture and a class
// registry holding the engine's class table.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

// Captures the engine's console entries while alive.
class LogCapture
{
public:
    // The stream keeps the addresses of m_Buffer and m_Size and updates both, so a capture has to
    // stay where it was constructed for as long as it lives.
    LogCapture() : m_Buffer(nullptr), m_Size(0)
    {
        m_Stream = open_memstream(&m_Buffer, &m_Size);
        SetConsoleStream(m_Stream);
    }
    ~LogCapture()
    {
        // The console is detached first so that nothing is logged to a closed stream, and the
        // buffer is freed last because fclose may still write to it. The stream is reset to null
        // and not to an earlier one, so captures are used one at a time and not nested.
        SetConsoleStream(nullptr);
        fclose(m_Stream);
        free(m_Buffer);
    }
    std::string Text()
    {
        // open_memstream brings the buffer pointer and size up to date only on a flush or close.
        // Without this, recent entries could be missing or the pointer could be stale after the
        // buffer grew.
        fflush(m_Stream);
        // Returns everything logged since construction; reading does not consume it, so a later
        // check also sees earlier entries.
        return std::string(m_Buffer, m_Size);
    }
    bool Contains(const std::string& text) { return Text().find(text) != std::string::npos; }

private:
    FILE* m_Stream;
    char* m_Buffer;
    size_t m_Size;
};

// One row of the class table below. A parentID of -1 marks the root, which needs no parent record;
// other rows name a parent by its class ID, and that parent may stand later in the table.
struct StandInClass
{
    ClassID classID;
    const char* name;
    ClassID parentID;
    bool isAbstract;
};

// The engine's registered classes: ID, name, parent, abstract.
static const StandInClass kEngineClassTable[] = {
    { 0, "Object", -1, true },
    { 1, "GameObject", 18, false },
    { 2, "Component", 18, false },
    { 3, "LevelGameManager", 9, true },
    { 4, "Transform", 2, false },
    { 5, "TimeManager", 6, false },
    { 6, "GlobalGameManager", 9, true },
    { 8, "Behaviour", 2, true },
    { 9, "GameManager", 0, true },
    { 11, "AudioManager", 6, false },
    { 12, "ParticleAnimator", 2, false },
    { 13, "InputManager", 6, false },
    { 15, "EllipsoidParticleEmitter", 88, false },
    { 17, "Pipeline", 2, false },
    { 18, "EditorExtension", 0, false },
    { 20, "Camera", 8, false },
    { 21, "Material", 130, false },
    { 23, "MeshRenderer", 25, false },
    { 25, "Renderer", 2, true },
    { 26, "ParticleRenderer", 25, false },
    { 27, "Texture", 130, true },
    { 28, "Texture2D", 27, false },
    { 29, "SceneSettings", 3, false },
    { 30, "RenderManager", 6, false },
    { 33, "MeshFilter", 2, false },
    { 41, "OcclusionPortal", 2, false },
    { 43, "Mesh", 130, false },
    { 45, "Skybox", 8, false },
    { 47, "QualitySettings", 6, false },
    { 48, "Shader", 49, false },
    { 49, "TextAsset", 130, false },
    { 52, "NotificationManager", 6, false },
    { 54, "Rigidbody", 2, false },
    { 55, "PhysicsManager", 6, false },
    { 56, "Collider", 2, true },
    { 57, "Joint", 2, true },
    { 59, "HingeJoint", 57, false },
    { 64, "MeshCollider", 56, false },
    { 65, "BoxCollider", 56, false },
    { 71, "AnimationManager", 6, false },
    { 72, "ComputeShader", 130, false },
    { 74, "AnimationClip", 207, false },
    { 75, "ConstantForce", 8, false },
    { 76, "WorldParticleCollider", 2, false },
    { 78, "TagManager", 6, false },
    { 81, "AudioListener", 180, false },
    { 82, "AudioSource", 180, false },
    { 83, "AudioClip", 130, false },
    { 84, "RenderTexture", 27, false },
    { 87, "MeshParticleEmitter", 88, false },
    { 88, "ParticleEmitter", 2, true },
    { 89, "Cubemap", 28, false },
    { 90, "Avatar", 130, false },
    { 91, "AnimatorController", 130, false },
    { 92, "GUILayer", 8, false },
    { 94, "ScriptMapper", 6, false },
    { 95, "Animator", 8, false },
    { 96, "TrailRenderer", 25, false },
    { 98, "DelayedCallManager", 6, false },
    { 102, "TextMesh", 2, false },
    { 104, "RenderSettings", 3, false },
    { 108, "Light", 8, false },
    { 109, "CGProgram", 49, false },
    { 111, "Animation", 8, false },
    { 114, "MonoBehaviour", 8, false },
    { 115, "MonoScript", 49, false },
    { 116, "MonoManager", 6, false },
    { 117, "Texture3D", 27, false },
    { 119, "Projector", 8, false },
    { 120, "LineRenderer", 25, false },
    { 121, "Flare", 130, false },
    { 122, "Halo", 8, false },
    { 123, "LensFlare", 8, false },
    { 124, "FlareLayer", 8, false },
    { 125, "HaloLayer", 8, false },
    { 126, "NavMeshLayers", 6, false },
    { 127, "HaloManager", 3, false },
    { 128, "Font", 130, false },
    { 129, "PlayerSettings", 6, false },
    { 130, "NamedObject", 18, true },
    { 131, "GUITexture", 133, false },
    { 132, "GUIText", 133, false },
    { 133, "GUIElement", 8, true },
    { 134, "PhysicMaterial", 130, false },
    { 135, "SphereCollider", 56, false },
    { 136, "CapsuleCollider", 56, false },
    { 137, "SkinnedMeshRenderer", 25, false },
    { 138, "FixedJoint", 57, false },
    { 140, "RaycastCollider", 56, false },
    { 141, "BuildSettings", 6, false },
    { 142, "AssetBundle", 130, false },
    { 143, "CharacterController", 56, false },
    { 144, "CharacterJoint", 57, false },
    { 145, "SpringJoint", 57, false },
    { 146, "WheelCollider", 56, false },
    { 147, "ResourceManager", 6, false },
    { 148, "NetworkView", 8, false },
    { 149, "NetworkManager", 6, false },
    { 150, "PreloadData", 130, false },
    { 153, "ConfigurableJoint", 57, false },
    { 154, "TerrainCollider", 56, false },
    { 155, "MasterServerInterface", 6, false },
    { 156, "TerrainData", 130, false },
    { 157, "LightmapSettings", 3, false },
    { 158, "WebCamTexture", 27, false },
    { 160, "InteractiveCloth", 183, false },
    { 161, "ClothRenderer", 25, false },
    { 163, "SkinnedCloth", 183, false },
    { 164, "AudioReverbFilter", 181, false },
    { 165, "AudioHighPassFilter", 181, false },
    { 166, "AudioChorusFilter", 181, false },
    { 167, "AudioReverbZone", 8, false },
    { 168, "AudioEchoFilter", 181, false },
    { 169, "AudioLowPassFilter", 181, false },
    { 170, "AudioDistortionFilter", 181, false },
    { 180, "AudioBehaviour", 8, true },
    { 181, "AudioFilter", 8, true },
    { 182, "WindZone", 8, false },
    { 183, "Cloth", 8, true },
    { 184, "SubstanceArchive", 130, false },
    { 185, "ProceduralMaterial", 21, false },
    { 186, "ProceduralTexture", 27, false },
    { 191, "OffMeshLink", 2, false },
    { 192, "OcclusionArea", 2, false },
    { 193, "Tree", 2, false },
    { 194, "NavMesh", 130, false },
    { 195, "NavMeshAgent", 8, false },
    { 196, "NavMeshSettings", 3, false },
    { 197, "LightProbes", 130, false },
    { 198, "ParticleSystem", 2, false },
    { 199, "ParticleSystemRenderer", 25, false },
    { 205, "LODGroup", 2, false },
    { 207, "Motion", 130, true },
    { 208, "NavMeshObstacle", 8, false },
    { 220, "LightProbeGroup", 8, false },
};

// Records every class of the table that the object model itself does not
// register (those come from their own register callbacks).
inline void AddStandInClassRecords()
{
    // Parents first: the table is walked until every record exists.
    bool added = true;
    // Rows are sorted by ID and not by depth, so one pass is not enough. EllipsoidParticleEmitter
    // (15) names parent 88, which stands further down: the first pass skips 15 and adds 88, the
    // second adds 15, and a pass that adds nothing ends the loop. A row whose parent is never
    // registered is left out without a message, and the loop still ends.
    while (added)
    {
        added = false;
        for (const StandInClass& c : kEngineClassTable)
        {
            // Keeps classes that are already registered, which is how a test class can take over a
            // table ID. It also makes repeated passes harmless, since rows added earlier are
            // skipped.
            if (Object::ClassIDToClassInfo(c.classID) != nullptr)
                continue;
            // -1 is tested first so that the root is not held back waiting for a parent that does
            // not exist.
            if (c.parentID != -1 && Object::ClassIDToClassInfo(c.parentID) == nullptr)
                continue;
            Object::AddClassToRegistry(c.classID, c.parentID, c.name, 16, nullptr, c.isAbstract);
            added = true;
        }
    }
}

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Tags.h"

// A fresh class registry with the object model's own classes and stand-ins
// for the rest of the engine's table, an empty instance-ID registry, the
// messages numbered, the manager slots' class IDs and the default tags.
// `extraClasses` registers test classes first; they may take a table ID.
inline void InitializeClassRegistryForTests(void (*extraClasses)() = nullptr)
{
    // Runs before any registration because the registry is static and still holds the previous
    // test's classes, including test-only ones.
    Object::CleanupAllClasses();
    RegisterMaximumClassID(kLargestEditorClassID);
    // Bases are registered before the classes derived from them: EditorExtension before
    // NamedObject, GameManager before its global and level kinds, GlobalGameManager before
    // TagManager. Keep that order when adding a class.
    EditorExtension::RegisterClass();
    NamedObject::RegisterClass();
    Tavro::GameObject::RegisterClass();
    Tavro::Component::RegisterClass();
    GameManager::RegisterClass();
    GlobalGameManager::RegisterClass();
    LevelGameManager::RegisterClass();
    TagManager::RegisterClass();
    if (extraClasses)
        extraClasses();
    AddStandInClassRecords();
    RegisterObjectModelClasses();
    // Comes once the set of classes is complete, so that classes added by the test are included
    // too.
    Object::InitializeAllClasses();
    GetMessageHandler().InitializeMessageIdentifiers();
    InitializeManagerContextClassIDs();
    // Tag tests count on starting from the built-in names: one registers "Enemy" while another
    // expects that name to be unknown.
    TagManager::RegisterDefaultTagsAndLayers();
}

class ClassRegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override { InitializeClassRegistryForTests(); }
    void TearDown() override
    {
        // Drops whatever callbacks and services a test installed, so the next test does not call
        // into objects that ended with this one.
        SetPersistentObjectCallbacks(nullptr);
        SetGameObjectServices(nullptr);
    }
};
