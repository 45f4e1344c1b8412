#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Misc/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Tests/ConsoleCapture.h"

namespace
{
// Tells the drain two separate things: a false result means that the object does not exist, and a
// false received means that the object exists but nothing on it takes the method. The drain prints
// a different line for each.
class RecordingReceiver : public MessageReceiver
{
public:
    // While this is null the receiver only records, even for a message named "Ask".
    SendMessageQueue* queue = nullptr;
    // Answers every message, not only "Ask": without a bound the drain would
    // never end.
    bool answerEverything = false;
    // One entry for each message whose object was found, as object.method(text), in the order of
    // delivery.
    std::vector<std::string> delivered;
    bool Deliver(const QueuedMessage& message, bool& received) override
    {
        // Returns before the record is made, so a missing target shows up in the console text only
        // and never in delivered.
        if (message.objectName == "Missing")
            return false;
        received = message.methodName != "NoSuchMethod";
        // A message without a receiver is recorded too, so the order check covers it.
        delivered.push_back(message.objectName + "." + message.methodName + "(" + message.value.stringValue + ")");
        // A receiver that answers at once: its answer goes out in the same drain.
        if (queue != nullptr && (message.methodName == "Ask" || answerEverything))
        {
            // The answer's value is left as constructed, which is why it is recorded as
            // "UIHall.Answer()" with nothing between the brackets.
            QueuedMessage answer;
            answer.objectName = "UIHall";
            answer.methodName = "Answer";
            queue->Enqueue(&answer, 1);
        }
        return true;
    }
};

QueuedMessage Make(const char* object, const char* method, const char* text)
{
    QueuedMessage message;
    message.objectName = object;
    message.methodName = method;
    message.value.type = kMessageValueString;
    message.value.stringValue = text;
    return message;
}

// Drains the queue once and returns what was printed meanwhile. Tests that have no interest in the
// text call it as well, to keep the drain's output off the real console.
std::string Capture(SendMessageQueue& queue, RecordingReceiver& receiver)
{
    FILE* stream = tmpfile();
    SetConsoleStream(stream);
    queue.Drain(receiver);
    // The redirection ends before the file is read and closed, or later output would go to a
    // closed stream.
    SetConsoleStream(nullptr);
    std::string text;
    // The drain left the position at the end of the file. C also requires a repositioning between
    // writing to a stream and reading from it.
    rewind(stream);
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), stream)) > 0)
        text.append(buffer, got);
    fclose(stream);
    return text;
}
} // namespace

TEST(SendMessageQueue, DeliversInOrderAndReportsMissingTargets)
{
    SendMessageQueue queue;
    // Four messages go in and "Ask" adds a fifth during the drain. "Missing" is not recorded, so
    // four entries are expected.
    QueuedMessage batch[] = {Make("UIHall", "Ask", "1"), Make("Missing", "Paid", ""),
                             Make("UIHall", "NoSuchMethod", ""), Make("UIHall", "StartIPhonePayCallBack",
                                                                      "\xE6\x94\xAF\xE4\xBB\x98")};
    // The count is passed by hand and must match the length of batch.
    EnqueueMessages(queue, 4, batch);
    RecordingReceiver receiver;
    receiver.queue = &queue;
    std::string console = Capture(queue, receiver);
    // The answer queued during the drain goes out behind the others, in it.
    std::vector<std::string> expected = {"UIHall.Ask(1)", "UIHall.NoSuchMethod()",
                                         "UIHall.StartIPhonePayCallBack(\xE6\x94\xAF\xE4\xBB\x98)",
                                         "UIHall.Answer()"};
    EXPECT_EQ(expected, receiver.delivered);
    EXPECT_NE(std::string::npos, console.find("SendMessage: object Missing not found!\n"));
    EXPECT_NE(std::string::npos,
              console.find("SendMessage: object UIHall does not have receiver for function NoSuchMethod!\n"));
    // Zero shows that the answer was consumed by this drain and did not wait for another one.
    EXPECT_EQ(0u, queue.GetCount());
}

// Each delivery queues one more answer, so the queue can never run empty. Drain 0 delivers Ping
// and then kMaxFollowUpsPerDrain answers, and the answer to the last of these stays queued. Drain
// 1 starts from that one and gives the same numbers.
TEST(SendMessageQueue, AReceiverThatAlwaysAnswersIsHeldToABoundOfAnswersADrain)
{
    SendMessageQueue queue;
    QueuedMessage first = Make("UIHall", "Ping", "0");
    queue.Enqueue(&first, 1);
    RecordingReceiver receiver;
    receiver.queue = &queue;
    receiver.answerEverything = true;
    for (int frame = 0; frame < 2; frame++)
    {
        // The record is emptied so that its size counts a single drain.
        receiver.delivered.clear();
        Capture(queue, receiver);
        // What was queued, then the bounded follow-ups; the last answer waits.
        ASSERT_EQ(1u + SendMessageQueue::kMaxFollowUpsPerDrain, receiver.delivered.size()) << "frame " << frame;
        EXPECT_EQ(1u, queue.GetCount()) << "frame " << frame;
    }
    // The record holds the second drain only. Its first entry is the answer left over by the first
    // drain, not "UIHall.Ping(0)".
    EXPECT_EQ("UIHall.Answer()", receiver.delivered[0]);
}

TEST(SendMessageQueue, MessagesSentFromAnotherThreadDuringADrainWaitForTheNext)
{
    SendMessageQueue queue;
    QueuedMessage first = Make("Obj", "First", "");
    queue.Enqueue(&first, 1);
    class SendingReceiver : public MessageReceiver
    {
    public:
        SendMessageQueue* queue = nullptr;
        std::vector<std::string> delivered;
        // Has to be joined before the receiver goes out of scope, because destroying a joinable
        // std::thread terminates the program.
        std::thread sender;
        bool Deliver(const QueuedMessage& message, bool& received) override
        {
            received = true;
            delivered.push_back(message.methodName);
            // A native thread sends while the scripts run: it waits for the
            // drain to end, and its message is not delivered in it.
            if (!sender.joinable())
                sender = std::thread([this] {
                    // Runs on the second thread and reaches the queue through the receiver, which
                    // must therefore outlive the thread.
                    QueuedMessage later = Make("Obj", "Later", "");
                    queue->Enqueue(&later, 1);
                });
            return true;
        }
    } receiver;
    receiver.queue = &queue;
    queue.Drain(receiver);
    // Until the join returns, the second message may not be in the queue yet, so the count below
    // would depend on timing.
    receiver.sender.join();
    EXPECT_EQ(std::vector<std::string>{"First"}, receiver.delivered);
    EXPECT_EQ(1u, queue.GetCount());
}

TEST(SendMessageQueue, MessagesFromOtherThreadsKeepTheirOrder)
{
    SendMessageQueue queue;
    std::thread producer([&] {
        for (int i = 0; i < 100; i++)
        {
            QueuedMessage message = Make("Obj", "M", std::to_string(i).c_str());
            queue.Enqueue(&message, 1);
        }
    });
    // Joined before the drain, so all 100 messages are queued by then and one drain has to deliver
    // them from 0 to 99.
    producer.join();
    RecordingReceiver receiver;
    Capture(queue, receiver);
    ASSERT_EQ(100u, receiver.delivered.size());
    for (int i = 0; i < 100; i++)
        EXPECT_EQ("Obj.M(" + std::to_string(i) + ")", receiver.delivered[i]);
}

TEST(SendMessageQueue, NativeMessageWithoutTargetIsRefused)
{
    // This is the process-wide queue, which other tests may have used, so the test compares with
    // the count found here and not with zero.
    size_t before = GetSendMessageQueue().GetCount();
    FILE* stream = tmpfile();
    SetConsoleStream(stream);
    SendMessageToObject(nullptr, "M", "x");
    SendMessageToObject("", "M", "x");
    SendMessageToObject("Obj", nullptr, "x");
    // The only one of the four calls that queues anything: a null text is accepted, while a null
    // or empty object name and a null method name are refused. Hence before + 1.
    SendMessageToObject("Obj", "M", nullptr);
    SetConsoleStream(nullptr);
    fclose(stream);
    EXPECT_EQ(before + 1, GetSendMessageQueue().GetCount());
}

namespace
{
// Game objects of a small scene, for delivery through the real lookup.
class NativeMessageSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        Object::RegisterClassCallbacks(kGameObjectClassID, Tavro::GameObject::RegisterClass, nullptr, nullptr, nullptr);
        Object::RegisterClassCallbacks(kTransformClassID, Tavro::Transform::RegisterClass, nullptr, nullptr, nullptr);
        // Comes after the two registrations, so that both classes take part in it.
        Object::InitializeAllClasses();
        GetMessageHandler().InitializeMessageIdentifiers();
        BuildMessageHandler();
        // Static because its address is handed over and must stay valid after SetUp returns.
        static GameObjectServices services = {};
        services.getParent = GetTransformParentGameObject;
        services.getChildren = GetTransformChildGameObjects;
        SetGameObjectServices(&services);
    }
    void TearDown() override
    {
        for (Tavro::GameObject* go : made)
        {
            // Takes the component at index 0 until none is left, so no index has to be adjusted
            // after a removal. The pointer is fetched first, because the game object no longer
            // gives it out once the component is removed.
            while (go->GetComponentCount() > 0)
            {
                Tavro::Component* c = go->GetComponentPtrAtIndex(0);
                go->RemoveComponentAtIndex(0);
                DeleteObject(c);
            }
            DeleteObject(go);
        }
        // The services stay in place until the last object is deleted, and the classes go after
        // that.
        SetGameObjectServices(nullptr);
        Object::CleanupAllClasses();
    }
    // Builds an active game object with a Transform and hangs it under father, or leaves it a root
    // when father is null. It returns the Transform so that the call can serve directly as the
    // father argument of another.
    Tavro::Transform* MakeObject(const char* name, Tavro::Transform* father)
    {
        Tavro::GameObject* go = Object::Produce<Tavro::GameObject>();
        go->Reset();
        go->SetName(name);
        Tavro::Transform* t = Object::Produce<Tavro::Transform>();
        t->Reset();
        go->AddComponentInternal(t);
        // Recorded before the parenting, so TearDown deletes the object even when that step fails.
        made.push_back(go);
        if (father != nullptr)
        {
            EXPECT_TRUE(t->SetParent(father, 0));
        }
        go->Activate();
        return t;
    }
    std::vector<Tavro::GameObject*> made;
};
} // namespace

// No object in the scene has anything that takes "Paid". A target that was found therefore prints
// the line about the missing receiver, and one that was not found prints the other line, which
// makes the text tell the two apart. A leading slash asks for a root: "/Lobby" is found, "/Panel"
// is not, since Panel hangs under Lobby.
TEST_F(NativeMessageSceneTest, TargetsAreFoundByTheirPathThroughTheHierarchy)
{
    MakeObject("Panel", MakeObject("Lobby", nullptr));
    MakeObject("Seat", MakeObject("Table", nullptr));
    const struct
    {
        const char* path;
        bool found;
    } cases[] = {
        {"Lobby/Panel", true},
        {"/Lobby", true},
        {"Table/Seat", true},
        // The last name alone does not decide: the fathers must match too.
        {"Table/Panel", false},
        {"Lobby/Missing/Panel", false},
        {"/Panel", false},
        {"Nowhere", false},
    };
    for (const auto& c : cases)
    {
        QueuedMessage message = Make(c.path, "Paid", "1");
        GetSendMessageQueue().Enqueue(&message, 1);
        ConsoleCapture console;
        DrainSendMessageQueue(GetSendMessageQueue());
        const std::string notFound = std::string("SendMessage: object ") + c.path + " not found!\n";
        const std::string noReceiver =
            std::string("SendMessage: object ") + c.path + " does not have receiver for function Paid!\n";
        // The whole text is compared, so a second line printed by the same drain would fail the
        // case.
        EXPECT_EQ(c.found ? noReceiver : notFound, console.Text()) << c.path;
        EXPECT_EQ(0u, GetSendMessageQueue().GetCount()) << c.path;
    }
}
