/*
 * Exercises creating, destroying, finding and describing game objects, with real transforms for
 * the hierarchy and a test behaviour under the camera's class ID. Two static hooks on that
 * behaviour run a test's own code inside the deactivation and destroy steps, so destruction can be
 * requested at moments when it must be refused. Refusals are recorded through the log callback as
 * pairs of message and instance ID and compared in order. The fixture installs the parent and
 * child lookups before each test and destroys the listed root objects after it.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Misc/GameObjectQueries.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

using Tavro::GameObject;
using Tavro::Transform;

namespace UtilityTest
{
// A camera as far as the queries care: a behaviour of class 20.
class Camera : public Tavro::Behaviour
{
    REGISTER_DERIVED_CLASS(Camera, Behaviour)
public:
    Camera(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // What a test's script code would do while the camera leaves its
    // manager or is told it will be destroyed.
    static std::function<void(Camera&)> onRemoveFromManager;
    // Both hooks are static and outlive a test. A test that sets one has to clear it again,
    // because its lambda captures a game object that will be freed.
    static std::function<void(Camera&)> onWillDestroy;
    void WillDestroyComponent() override
    {
        // Calling an empty std::function throws, so an unset hook is skipped.
        if (onWillDestroy)
            onWillDestroy(*this);
    }

protected:
    void AddToManager() override {}
    // Reached when the camera's game object is deactivated, which puts the hook's code inside a
    // running deactivation.
    void RemoveFromManager() override
    {
        if (onRemoveFromManager)
            onRemoveFromManager(*this);
    }
};
IMPLEMENT_CLASS(Camera, kCameraClassID)
std::function<void(Camera&)> Camera::onRemoveFromManager;
std::function<void(Camera&)> Camera::onWillDestroy;

// The reports made while a test listens: message and context object.
std::vector<std::pair<std::string, int>> gReports;
// Keeps just the message and the last argument, the ID of the object the report concerns. An ID of
// 0 stands for a report without such an object.
void RecordReport(const std::string& message, std::string&, std::string&, int, std::string&, int*, int,
                  int instanceID)
{
    gReports.emplace_back(message, instanceID);
}

std::vector<std::string> gPrimitives;
// Joins name, type number and mesh with spaces so that one comparison covers all three: type 3
// gives "Cube 3 Cube.fbx".
void RecordPrimitive(GameObject& primitive, int type, const char* mesh)
{
    gPrimitives.push_back(std::string(primitive.GetName()) + " " + std::to_string(type) + " " + mesh);
}
} // namespace UtilityTest

using UtilityTest::gReports;

namespace
{
class GameObjectUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Transform::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kBehaviourClassID, Tavro::Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        UtilityTest::Camera::RegisterClass();
        Object::InitializeAllClasses();
        ResetComponentRequirements();
        GetMessageHandler().InitializeMessageIdentifiers();
        BuildMessageHandler();
        TagManager::RegisterDefaultTagsAndLayers();
        // Static, so that the pointer handed over stays valid after SetUp returns. TearDown
        // withdraws it by passing null.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
        UtilityTest::gPrimitives.clear();
    }
    void TearDown() override
    {
        // Roots are kept as IDs because a test may already have destroyed one. Board in the
        // sub-tree test is such a case: its ID then finds nothing and the loop passes null on.
        for (InstanceID id : roots)
            DestroyObjectImmediate(LookUpObjectInIDMap(id), false);
        SetPrimitiveSetUpFunction(nullptr);
        SetGameObjectServices(nullptr);
        ResetComponentRequirements();
        Object::CleanupAllClasses();
    }
    // Only a game object without a father is listed for TearDown; a child goes with its root. A
    // root that a test later hangs under another object stays listed.
    GameObject* Make(const char* name, GameObject* father = nullptr)
    {
        // The null entry ends the list of component names.
        const char* const components[] = {"Transform", nullptr};
        GameObject* go = CreateGameObjectWithComponents(name, components);
        if (father != nullptr)
            TransformOf(*go)->SetParent(TransformOf(*father));
        else
            roots.push_back(go->GetInstanceID());
        return go;
    }
    // The lookup matches the exact class ID, which is what the static cast relies on.
    static Transform* TransformOf(GameObject& go)
    {
        return static_cast<Transform*>(go.FindComponentOfExactClass(kTransformClassID));
    }

    std::vector<InstanceID> roots;
};

TEST_F(GameObjectUtilityTest, DestroyingAGameObjectTakesItsWholeSubTree)
{
    GameObject* board = Make("Board");
    GameObject* row = Make("Row", board);
    GameObject* tile = Make("Tile", row);
    GameObject* other = Make("Other");
    // Board was made as a root and now hangs under Other. Its destruction therefore has to work
    // downwards, through Row and Tile, and upwards, by leaving Other's child list.
    TransformOf(*board)->SetParent(TransformOf(*other));
    // The IDs are read first because the pointers must not be followed after the destruction.
    // Tile's transform is included to show that components of nested objects go too.
    std::vector<InstanceID> ids = {board->GetInstanceID(), row->GetInstanceID(), tile->GetInstanceID(),
                                   TransformOf(*tile)->GetInstanceID()};
    DestroyObjectImmediate(board, false);
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, LookUpObjectInIDMap(id)) << id;
    EXPECT_EQ(0, TransformOf(*other)->GetChildrenCount()) << "taken out of its father's list";
}

// A request for the transform alone is refused with an error and leaves it attached. It goes only
// together with its game object.
TEST_F(GameObjectUtilityTest, TransformIsNeverDestroyedOnItsOwn)
{
    GameObject* board = Make("Board");
    Transform* transform = TransformOf(*board);
    ConsoleCapture capture;
    DestroyObjectImmediate(transform, false);
    EXPECT_TRUE(capture.Contains("Can't destroy Transform component."));
    EXPECT_EQ(transform, TransformOf(*board));
}

TEST_F(GameObjectUtilityTest, RefusedDestructionsNameTheObjectTheyConcern)
{
    using UtilityTest::Camera;
    GameObject* board = Make("Board");
    std::string error;
    Camera* camera = static_cast<Camera*>(AddComponentByName(*board, "Camera", &error));
    ASSERT_NE(nullptr, camera) << error;
    // Both IDs are taken up front as the context expected in the reports.
    const int boardID = board->GetInstanceID();
    const int cameraID = camera->GetInstanceID();
    const std::string kForbiddenComponent = "Destroying components immediately is not permitted during physics "
                                            "trigger/contact or animation event callbacks. You must use Destroy "
                                            "instead.";
    const std::string kForbiddenGameObject = "Destroying GameObjects immediately is not permitted during physics "
                                             "trigger/contact or animation event callbacks. You must use Destroy "
                                             "instead.";
    const std::string kTwice =
        "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

    ConsoleCapture capture;
    gReports.clear();
    SetLogPreprocessCallback(UtilityTest::RecordReport);
    // While this flag is set both requests are refused, and each report names the object that was
    // passed in: first the camera, then the board.
    SetImmediateDestroyForbidden(true);
    DestroyObjectImmediate(camera, false);
    DestroyObjectImmediate(board, false);
    SetImmediateDestroyForbidden(false);
    // Script code of the camera's disable step destroys while the board's
    // deactivation runs.
    Camera::onRemoveFromManager = [board](Camera& self) {
        // Both refusals carry the board's ID, even the one for the camera, because it is the board
        // whose activation state is changing.
        DestroyObjectImmediate(&self, false);
        DestroyObjectImmediate(board, false);
    };
    board->Deactivate(kNormalDeactivate);
    Camera::onRemoveFromManager = nullptr;
    board->Activate();
    // Its destroy step, run by the board's destruction, destroys again.
    Camera::onWillDestroy = [board](Camera& self) {
        DestroyObjectImmediate(&self, false);
        DestroyObjectImmediate(board, false);
    };
    // This runs the destroy step without freeing anything, so the board and camera can still be
    // used below. Both requests made by the hook are refused with the "multiple times" message and
    // ID 0.
    board->WillDestroyGameObject();
    Camera::onWillDestroy = nullptr;
    SetLogPreprocessCallback(nullptr);

    // Two reports for each of the three situations, in the order they were provoked: forbidden by
    // the flag, during deactivation, during destruction.
    const std::vector<std::pair<std::string, int>> expected = {
        {kForbiddenComponent, cameraID},
        {kForbiddenGameObject, boardID},
        {"Cannot destroy Component while GameObject is being activated or deactivated.", boardID},
        {"Cannot destroy GameObject while it is being activated or deactivated.", boardID},
        {kTwice, 0},
        {kTwice, 0},
    };
    EXPECT_EQ(expected, UtilityTest::gReports);
    EXPECT_EQ(camera, board->FindComponentOfExactClass(kCameraClassID)) << "every refusal left the camera";
    // The board is marked as being destroyed: it is freed by hand.
    roots.clear();
    // With the roots list emptied, TearDown leaves the board alone. Each component is taken off
    // the list before it is deleted, and the board goes last because the removals still need it.
    board->RemoveComponentAtIndex(board->GetComponentIndex(camera));
    DeleteObject(camera);
    Transform* transform = TransformOf(*board);
    board->RemoveComponentAtIndex(board->GetComponentIndex(transform));
    DeleteObject(transform);
    DeleteObject(board);
}

TEST_F(GameObjectUtilityTest, AComponentGoneFromItsListIsReportedWithoutContext)
{
    using UtilityTest::Camera;
    GameObject* board = Make("Board");
    std::string error;
    Camera* camera = static_cast<Camera*>(AddComponentByName(*board, "Camera", &error));
    ASSERT_NE(nullptr, camera) << error;
    // Taken now because the camera is freed by the call below and its pointer cannot be asked
    // afterwards.
    const InstanceID cameraID = camera->GetInstanceID();
    // Its destroy step takes it out of the board's list behind the caller's back.
    Camera::onWillDestroy = [board](Camera& self) { board->RemoveComponentAtIndex(board->GetComponentIndex(&self)); };
    ConsoleCapture capture;
    gReports.clear();
    SetLogPreprocessCallback(UtilityTest::RecordReport);
    // The hook runs first and removes the camera from the board, so the removal that follows no
    // longer finds it. That failure is reported with ID 0, and the camera is freed regardless.
    DestroyObjectImmediate(camera, false);
    SetLogPreprocessCallback(nullptr);
    Camera::onWillDestroy = nullptr;
    const std::vector<std::pair<std::string, int>> expected = {{"Component Removing internal failure", 0}};
    EXPECT_EQ(expected, UtilityTest::gReports);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(cameraID)) << "freed all the same";
}

TEST_F(GameObjectUtilityTest, PrimitivesAreNamedAfterTheirShape)
{
    SetPrimitiveSetUpFunction(UtilityTest::RecordPrimitive);
    // Indexed by primitive type, so the order matters: type 2 must be the cylinder.
    const char* const names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane"};
    for (int type = 0; type < 5; ++type)
    {
        ConsoleCapture capture; // the mesh and collider classes are not registered here
        GameObject* primitive = CreatePrimitive(type);
        ASSERT_NE(nullptr, primitive);
        // These objects do not come from Make, so they are listed by hand for TearDown to destroy.
        roots.push_back(primitive->GetInstanceID());
        EXPECT_STREQ(names[type], primitive->GetName());
        EXPECT_NE(nullptr, TransformOf(*primitive));
        EXPECT_TRUE(primitive->IsActiveInHierarchy());
    }
    // The cube's mesh lacks the "New-" prefix of the other four, so a mesh name cannot be derived
    // from the shape's name alone.
    std::vector<std::string> expected = {"Sphere 0 New-Sphere.fbx", "Capsule 1 New-Capsule.fbx",
                                         "Cylinder 2 New-Cylinder.fbx", "Cube 3 Cube.fbx", "Plane 4 New-Plane.fbx"};
    EXPECT_EQ(expected, UtilityTest::gPrimitives);
    // Valid types run from 0 to 4. The values just outside either end give null.
    EXPECT_EQ(nullptr, CreatePrimitive(5));
    EXPECT_EQ(nullptr, CreatePrimitive(-1));
}

TEST_F(GameObjectUtilityTest, MainCameraIsTheFirstEnabledCameraTaggedSo)
{
    GameObject* off = Make("Off");
    GameObject* on = Make("On");
    GameObject* untagged = Make("Untagged");
    std::string error;
    // Held as a behaviour because SetEnabled is called on it later; the other camera is just
    // compared by address.
    Tavro::Behaviour* offCamera = static_cast<Tavro::Behaviour*>(AddComponentByName(*off, "Camera", &error));
    Tavro::Component* onCamera = AddComponentByName(*on, "Camera", &error);
    AddComponentByName(*untagged, "Camera", &error);
    // Three cameras exist by now, but no game object has been tagged, so there is no main camera.
    EXPECT_EQ(nullptr, FindMainCamera());
    // With the same tag on both objects, the enabled state alone decides between them in the next
    // check.
    off->SetTag(5);
    on->SetTag(5);
    offCamera->SetEnabled(false);
    EXPECT_EQ(onCamera, FindMainCamera());
    offCamera->SetEnabled(true);
    // Off was both made and tagged before On, so it comes first again as soon as its camera is
    // enabled.
    EXPECT_EQ(offCamera, FindMainCamera());
    off->Deactivate(kNormalDeactivate);
    off->SetSelfActiveInternal(false);
    // The active flag is cleared before this update, which then takes the game object out of the
    // tagged list that the lookup reads.
    off->UpdateActiveListMembership();
    EXPECT_EQ(onCamera, FindMainCamera()) << "an inactive game object is not in the tagged list";
}

TEST_F(GameObjectUtilityTest, DescriptionNamesTheEngineClass)
{
    GameObject* board = Make("Board");
    EXPECT_EQ("null", DescribeObject(nullptr));
    EXPECT_EQ("Board (TavroEngine.GameObject)", DescribeObject(board));
    // A component is described by its game object's name and its own class, hence "Board" with
    // Transform.
    EXPECT_EQ("Board (TavroEngine.Transform)", DescribeObject(TransformOf(*board)));
}

TEST_F(GameObjectUtilityTest, FreeingAGameObjectFreesItsLoadedComponents)
{
    const char* const components[] = {"Transform", nullptr};
    // Created directly and not through Make, so TearDown does not know of it and the test has to
    // free it.
    GameObject* loose = CreateGameObjectWithComponents("Loose", components);
    InstanceID transform = TransformOf(*loose)->GetInstanceID();
    InstanceID id = loose->GetInstanceID();
    loose->Deactivate(kNormalDeactivate);
    loose->SetSelfActiveInternal(false);
    loose->UpdateActiveListMembership();
    // The reference is dead after this call, so the checks go through the IDs saved above.
    FreeGameObjectAndLoadedComponents(*loose);
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(id));
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(transform));
}
} // namespace
