/*
 * Drives UserAuthorizationManager through requests and replies and checks the state it reports
 * after each step. A request for kinds already granted returns a finished operation; another kind
 * stays pending until a reply finishes it. Operations are reference counted, so each test releases
 * the ones it was given. The dialog test needs registered classes and a message table, because the
 * dialog is an object looked up by its ID; the other tests run without them.
 */
#include "Runtime/Misc/UserAuthorizationManager.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/ComponentRequirement.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Kinds are bits and can be combined in one request. The first two are granted from the start, the
// third is not.
const int kWebCam = 1;
const int kMicrophone = 2;
const int kThirdKind = 4;

// The completion callback reaches only a live behaviour; its clean-up runs
// whenever the completion is run, so it counts completions here.
int gCompletions = 0;
void IgnoreCompletion(Object*, void*) {}
void CountCompletion(void*)
{
    gCompletions++;
}

TEST(UserAuthorizationManager, InitiallyGrantedKindsAreDoneAtOnce)
{
    UserAuthorizationManager manager;
    for (int kinds : {0, kWebCam, kMicrophone, kWebCam | kMicrophone})
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(kinds);
        EXPECT_TRUE(operation->IsDone()) << kinds;
        // The manager keeps no reference to a finished operation; the one left is the caller's.
        EXPECT_EQ(1, operation->GetReferenceCount());
        EXPECT_EQ(0, manager.GetPendingKinds());
        operation->Release();
    }
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
    EXPECT_EQ(0, manager.GetDialogID());
}

TEST(UserAuthorizationManager, AnswerCompletesThePendingRequest)
{
    for (bool granted : {true, false})
    {
        UserAuthorizationManager manager;
        // The counter is global and the loop runs twice, so each round starts from zero.
        gCompletions = 0;
        AsyncOperation* operation = manager.RequestUserAuthorization(kThirdKind);
        operation->SetCompletionCallback(IgnoreCompletion, nullptr, nullptr, CountCompletion);
        EXPECT_FALSE(operation->IsDone());
        EXPECT_EQ(kThirdKind, manager.GetPendingKinds());
        // One reference is the caller's and one is the manager's, which it gives up when the reply
        // arrives.
        EXPECT_EQ(2, operation->GetReferenceCount());
        EXPECT_FALSE(manager.HasUserAuthorization(kThirdKind));

        manager.ReplyToUserAuthorizationRequest(granted);
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1, gCompletions);
        EXPECT_EQ(1, operation->GetReferenceCount());
        EXPECT_EQ(granted, manager.HasUserAuthorization(kThirdKind));
        // The granted kinds start as 1 + 2 = 3; a yes adds 4 to make 7, and a no leaves 3.
        EXPECT_EQ(granted ? 7 : 3, manager.GetAuthorized());
        operation->Release();

        // A reply without a request changes nothing and calls nobody.
        manager.ReplyToUserAuthorizationRequest(true);
        EXPECT_EQ(1, gCompletions);
    }
}

TEST(UserAuthorizationManager, SecondRequestIsReportedAndDoneWhileTheFirstWaits)
{
    UserAuthorizationManager manager;
    AsyncOperation* first = manager.RequestUserAuthorization(kThirdKind);
    ConsoleCapture capture;
    // Being done does not mean being granted: the second request is turned away with a message,
    // and its kind, 8, is not added to the pending ones.
    AsyncOperation* second = manager.RequestUserAuthorization(8);
    EXPECT_EQ(1u, capture.Count("A RequestUserAuthorization is already pending."));
    EXPECT_TRUE(capture.Contains("(Filename: Runtime/Utilities/UserAuthorizationManager Line: 69)"));
    EXPECT_TRUE(second->IsDone());
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(kThirdKind, manager.GetPendingKinds());
    second->Release();
    // Ends the first request, so that the manager lets go of it before the test drops its own
    // reference.
    manager.ReplyToUserAuthorizationRequest(false);
    first->Release();
}

class AuthorizationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        // Comes after both registrations, since it initializes the classes registered so far.
        Object::InitializeAllClasses();
        ResetComponentRequirements();
        GetMessageHandler().InitializeMessageIdentifiers();
        BuildMessageHandler();
    }
    void TearDown() override
    {
        ResetComponentRequirements();
        Object::CleanupAllClasses();
    }
};

TEST_F(AuthorizationDialogTest, HiddenDialogLivesWhileARequestIsPending)
{
    UserAuthorizationManager manager;
    AsyncOperation* operation = manager.RequestUserAuthorization(kThirdKind);
    {
        // The drawing script is not part of this build: the dialog object
        // is made without it.
        ConsoleCapture capture;
        EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
    }
    // The call above returned null but still made the object, so the ID is the way to reach it.
    InstanceID dialog = manager.GetDialogID();
    ASSERT_NE(0, dialog);
    Object* object = LookUpObjectInIDMap(dialog);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(1, object->GetHideFlags());
    {
        ConsoleCapture capture;
        // Called for its effect: a second call during the same request must reuse the dialog.
        manager.GetAuthorizationDialog();
    }
    EXPECT_EQ(dialog, manager.GetDialogID()) << "made once";

    manager.ReplyToUserAuthorizationRequest(true);
    // With nothing pending the call makes no new dialog, which the ID of 0 below confirms. The old
    // object is gone from the ID map as well.
    EXPECT_EQ(nullptr, manager.GetAuthorizationDialog());
    EXPECT_EQ(nullptr, LookUpObjectInIDMap(dialog));
    EXPECT_EQ(0, manager.GetDialogID());
    operation->Release();
}
} // namespace
