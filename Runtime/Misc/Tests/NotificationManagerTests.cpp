/*
 * Checks that notifications reach the observers of the right target in registration order, also
 * when observers are removed during a post. The callbacks append a label to a shared list, which
 * the tests compare with the expected sequence. Further tests cover the substitute manager that
 * answers while the context slot is empty, and a message sent along a linked list that its
 * receivers change. One test captures the console stream in memory to read back a developer
 * console message.
 */
#include "Runtime/Misc/NotificationManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/DeveloperConsole.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<std::string> gCalled;
// Lets the plain callback functions reach the manager under test. SetUp creates it and TearDown
// deletes it.
NotificationManager* gManager = nullptr;

// Receivers in these tests are string literals passed as untyped pointers, so one pointer serves
// both as the observer's identity and as the label recorded.
void Note(Object*, void* receiver)
{
    gCalled.push_back(static_cast<const char*>(receiver));
}

// Removes the very observer being called, so the running post has to cope with losing its current
// entry.
void NoteAndRemoveSelf(Object*, void* receiver)
{
    gCalled.push_back(static_cast<const char*>(receiver));
    gManager->RemoveObserver(kDidDestroyComponent, receiver);
}

// Removes an observer that the running post has not reached yet.
void NoteAndRemoveOthers(Object*, void* receiver)
{
    gCalled.push_back(static_cast<const char*>(receiver));
    gManager->RemoveObserver(kDidDestroyComponent, (void*)"second");
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kComponentClassID, Tavro::Component::RegisterClass, nullptr, nullptr, nullptr);
        NotificationManager::RegisterClass();
        Object::InitializeAllClasses();
        gManager = Object::Produce<NotificationManager>();
        for (Tavro::Component*& target : targets)
            target = Object::Produce<Tavro::Component>();
        gCalled.clear();
    }
    void TearDown() override
    {
        for (Tavro::Component* target : targets)
            DeleteObject(target);
        DeleteObject(gManager);
        Object::CleanupAllClasses();
    }

    Tavro::Component* targets[3] = {};
};
} // namespace

TEST_F(NotificationManagerTest, PostsReachTheTargetsObserversInRegistrationOrder)
{
    gManager->AddObserver(kDidDestroyComponent, Note, (void*)"first", targets[0]);
    gManager->AddObserver(kDidDestroyComponent, Note, (void*)"elsewhere", targets[1]);
    gManager->AddObserver(kDidDestroyComponent, Note, (void*)"second", targets[0]);
    // No observer watches this target, so the post must stay silent even though two other targets
    // are watched.
    gManager->PostNotification(kDidDestroyComponent, targets[2]);
    EXPECT_TRUE(gCalled.empty());
    gManager->PostNotification(kDidDestroyComponent, targets[0]);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), gCalled);
}

TEST_F(NotificationManagerTest, RemovingAReceiverDropsItsObserversOnEveryTarget)
{
    for (Tavro::Component* target : targets)
        gManager->AddObserver(kDidDestroyComponent, Note, (void*)"watcher", target);
    // One call drops the receiver's entries on all three targets. The result tells whether
    // anything was removed, so the repeated call answers false.
    EXPECT_TRUE(gManager->RemoveObserver(kDidDestroyComponent, (void*)"watcher"));
    EXPECT_FALSE(gManager->RemoveObserver(kDidDestroyComponent, (void*)"watcher"));
    for (Tavro::Component* target : targets)
        gManager->PostNotification(kDidDestroyComponent, target);
    EXPECT_TRUE(gCalled.empty());
}

TEST_F(NotificationManagerTest, ObserversRemovedDuringAPostAreNotCalled)
{
    gManager->AddObserver(kDidDestroyComponent, NoteAndRemoveSelf, (void*)"self", targets[0]);
    gManager->AddObserver(kDidDestroyComponent, NoteAndRemoveOthers, (void*)"first", targets[0]);
    gManager->AddObserver(kDidDestroyComponent, Note, (void*)"second", targets[0]);
    // "self" runs and removes itself, then "first" runs and removes "second", which is therefore
    // never called.
    gManager->PostNotification(kDidDestroyComponent, targets[0]);
    EXPECT_EQ((std::vector<std::string>{"self", "first"}), gCalled);
    // Only "first" is still registered. The record is not cleared between the posts, so its label
    // is added to the two already there.
    gManager->PostNotification(kDidDestroyComponent, targets[0]);
    EXPECT_EQ((std::vector<std::string>{"self", "first", "first"}), gCalled);
}

TEST(DeveloperConsole, EachRequestReportsThatItIsNotSupported)
{
    char* buffer = nullptr;
    size_t size = 0;
    // The buffer and size are only dependable after a flush or close, so the text is built after
    // fclose. The buffer belongs to the caller and is released with free.
    FILE* stream = open_memstream(&buffer, &size);
    SetConsoleStream(stream);
    OpenConsoleFile();
    OpenConsoleFile();
    // The console lets go of the stream before it is closed, so later output cannot go to a closed
    // stream.
    SetConsoleStream(nullptr);
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    const std::string message = "Opening Console File is not supported on this platform.";
    size_t first = text.find(message);
    ASSERT_NE(std::string::npos, first);
    // The search resumes one character past the first match, so it succeeds only if the second
    // request printed the message again.
    EXPECT_NE(std::string::npos, text.find(message, first + 1));
}

// Slot 12 is empty here: the accessor answers a stand-in instead of
// dereferencing nothing, and the component-destroyed notification reaches it.
TEST_F(NotificationManagerTest, WithAnEmptySlotTheAccessorAnswersAStandInThatPostsReach)
{
    // The fixture creates a manager but does not put it in the slot, so the pointer accessor still
    // gives null.
    ASSERT_EQ(nullptr, GetNotificationManagerPtr());
    NotificationManager& standIn = GetNotificationManager();
    // Repeated calls must answer the same object, or an observer added through one call would be
    // missed by a later post.
    EXPECT_EQ(&standIn, &GetNotificationManager());
    standIn.AddObserver(kDidDestroyComponent, Note, (void*)"stand-in", targets[0]);
    PostComponentDestroyedNotification(*targets[0]);
    EXPECT_EQ((std::vector<std::string>{"stand-in"}), gCalled);
    // The fixture does not delete this manager, so the observer is taken off before its target is
    // freed.
    EXPECT_TRUE(standIn.RemoveObserver(kDidDestroyComponent, (void*)"stand-in"));
}

// Once slot 12 holds its manager, observers that registered with the stand-in
// before are still told, after those of the manager.
TEST_F(NotificationManagerTest, ObserversOfTheStandInAreToldOnceTheSlotIsFilled)
{
    ASSERT_EQ(nullptr, GetNotificationManagerPtr());
    GetNotificationManager().AddObserver(kDidDestroyComponent, Note, (void*)"before start-up", targets[0]);
    SetContextManager(ManagerContext::kNotificationManager, gManager);
    // Registered later than the other observer yet told first: the slot's manager comes before the
    // substitute, whatever the time of registration.
    gManager->AddObserver(kDidDestroyComponent, Note, (void*)"manager", targets[0]);
    PostComponentDestroyedNotification(*targets[0]);
    // The slot is emptied before TearDown deletes the manager, so the context does not keep a
    // pointer to freed memory.
    SetContextManager(ManagerContext::kNotificationManager, nullptr);
    EXPECT_EQ((std::vector<std::string>{"manager", "before start-up"}), gCalled);
}

namespace
{
Tavro::Component* gOwners[3];
// Four elements for three owners: the last one is a second element for the third owner.
LinkedListElement<Object>* gElements[4];
LinkedList<Object>* gList = nullptr;

// The first owner links a new element and its own again, the second unlinks
// the element after its own.
void ChangeTheListWhileTold(void* receiver, int, MessageData&)
{
    for (int i = 0; i < 3; i++)
        if (receiver == gOwners[i])
            gCalled.push_back(std::to_string(i));
    // The label was just added, so a size of 1 means the very first call. The list is thus
    // extended only once.
    if (gCalled.size() == 1 && receiver == gOwners[0])
    {
        // The list goes from 0, 1, 2 to 1, 2, 3, 0: an element that is linked again moves to the
        // end.
        gList->push_back(*gElements[3]);
        gList->push_back(*gElements[0]);
    }
    if (receiver == gOwners[1])
        gElements[2]->RemoveFromList();
}
} // namespace

TEST_F(NotificationManagerTest, AComponentListTellsEachLinkedOwnerOnceAsTheListChanges)
{
    GetMessageHandler().InitializeMessageIdentifiers();
    // Registered for the base component class, since the targets are plain components.
    RegisterMessageCallback(kComponentClassID, kDidModifyMotion, ChangeTheListWhileTold, 0);
    BuildMessageHandler();
    LinkedList<Object> list;
    gList = &list;
    LinkedListElement<Object> elements[4] = {LinkedListElement<Object>(targets[0]), LinkedListElement<Object>(targets[1]),
                                             LinkedListElement<Object>(targets[2]), LinkedListElement<Object>(targets[2])};
    for (int i = 0; i < 3; i++)
    {
        gOwners[i] = targets[i];
        list.push_back(elements[i]);
    }
    for (int i = 0; i < 4; i++)
        gElements[i] = &elements[i];
    // Owner 0 is told, then owner 1, which unlinks element 2. Element 3 was added during the send
    // and still brings the message to the third owner, while the relinked element 0 does not bring
    // it to its owner twice.
    SendMessageToComponentList(list, kDidModifyMotion);
    // The unlinked third owner is not told; the element added for it is.
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2"}), gCalled);
    int linked = 0;
    for (LinkedList<Object>::iterator it = list.begin(); it != list.end(); ++it)
        linked++;
    // Elements 1, 3 and 0 are left, because element 2 was unlinked and element 0 was moved, not
    // added a second time.
    EXPECT_EQ(3, linked);
    gList = nullptr;
}
