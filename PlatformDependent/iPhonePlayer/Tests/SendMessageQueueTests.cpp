#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
class RecordingReceiver : public MessageReceiver
{
public:
    SendMessageQueue* queue = nullptr;
    // Answers every message, not only "Ask": a drain that delivered what was
    // queued meanwhile never ended.
    bool answerEverything = false;
    std::vector<std::string> delivered;
    bool Deliver(const QueuedMessage& message, bool& received) override
    {
        if (message.objectName == "Missing")
            return false;
        received = message.methodName != "NoSuchMethod";
        delivered.push_back(message.objectName + "." + message.methodName + "(" + message.value.stringValue + ")");
        // A receiver that answers at once: its answer waits for the next drain.
        if (queue != nullptr && (message.methodName == "Ask" || answerEverything))
        {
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

std::string Capture(SendMessageQueue& queue, RecordingReceiver& receiver)
{
    FILE* stream = tmpfile();
    SetConsoleStream(stream);
    queue.Drain(receiver);
    SetConsoleStream(nullptr);
    std::string text;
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
    QueuedMessage batch[] = {Make("UIHall", "Ask", "1"), Make("Missing", "Paid", ""),
                             Make("UIHall", "NoSuchMethod", ""), Make("UIHall", "StartIPhonePayCallBack",
                                                                      "\xE6\x94\xAF\xE4\xBB\x98")};
    EnqueueMessages(queue, 4, batch);
    RecordingReceiver receiver;
    receiver.queue = &queue;
    std::string console = Capture(queue, receiver);
    std::vector<std::string> expected = {"UIHall.Ask(1)", "UIHall.NoSuchMethod()",
                                         "UIHall.StartIPhonePayCallBack(\xE6\x94\xAF\xE4\xBB\x98)"};
    EXPECT_EQ(expected, receiver.delivered);
    EXPECT_NE(std::string::npos, console.find("SendMessage: object Missing not found!\n"));
    EXPECT_NE(std::string::npos,
              console.find("SendMessage: object UIHall does not have receiver for function NoSuchMethod!\n"));
    // The answer queued during the drain comes with the next one.
    EXPECT_EQ(1u, queue.GetCount());
    receiver.delivered.clear();
    Capture(queue, receiver);
    EXPECT_EQ(std::vector<std::string>{"UIHall.Answer()"}, receiver.delivered);
    EXPECT_EQ(0u, queue.GetCount());
}

TEST(SendMessageQueue, AReceiverThatAlwaysAnswersGetsOneMessageADrain)
{
    SendMessageQueue queue;
    QueuedMessage first = Make("UIHall", "Ping", "0");
    queue.Enqueue(&first, 1);
    RecordingReceiver receiver;
    receiver.queue = &queue;
    receiver.answerEverything = true;
    for (int frame = 0; frame < 3; frame++)
    {
        receiver.delivered.clear();
        Capture(queue, receiver);
        ASSERT_EQ(1u, receiver.delivered.size()) << "frame " << frame;
        EXPECT_EQ(1u, queue.GetCount()) << "frame " << frame;
    }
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
        bool Deliver(const QueuedMessage& message, bool& received) override
        {
            received = true;
            delivered.push_back(message.methodName);
            // A native thread sends while the scripts run: it is not held up
            // by the drain, and its message is not delivered in it.
            std::thread sender([this] {
                QueuedMessage later = Make("Obj", "Later", "");
                queue->Enqueue(&later, 1);
            });
            sender.join();
            return true;
        }
    } receiver;
    receiver.queue = &queue;
    queue.Drain(receiver);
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
    producer.join();
    RecordingReceiver receiver;
    Capture(queue, receiver);
    ASSERT_EQ(100u, receiver.delivered.size());
    for (int i = 0; i < 100; i++)
        EXPECT_EQ("Obj.M(" + std::to_string(i) + ")", receiver.delivered[i]);
}

TEST(SendMessageQueue, NativeMessageWithoutTargetIsRefused)
{
    size_t before = GetSendMessageQueue().GetCount();
    FILE* stream = tmpfile();
    SetConsoleStream(stream);
    SendMessageToObject(nullptr, "M", "x");
    SendMessageToObject("", "M", "x");
    SendMessageToObject("Obj", nullptr, "x");
    SendMessageToObject("Obj", "M", nullptr);
    SetConsoleStream(nullptr);
    fclose(stream);
    EXPECT_EQ(before + 1, GetSendMessageQueue().GetCount());
}
