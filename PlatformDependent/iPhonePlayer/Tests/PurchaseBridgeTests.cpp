#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PurchaseBridge.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"

namespace
{
class Recorder : public MessageReceiver
{
public:
    std::vector<QueuedMessage> messages;
    bool Deliver(const QueuedMessage& message, bool& received) override
    {
        messages.push_back(message);
        received = true;
        return true;
    }
};
} // namespace

TEST(PurchaseBridge, EachRequestIsAnsweredInOrderWithItsAmount)
{
    Recorder flush;
    GetSendMessageQueue().Drain(flush);
    AnswerPurchaseRequest(1, 2, 3, 4);
    AnswerPurchaseRequest(0, 0, -18, 0);
    Recorder recorder;
    GetSendMessageQueue().Drain(recorder);
    ASSERT_EQ(2u, recorder.messages.size());
    const char* expected[] = {"3_0", "-18_0"};
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ("UIHall", recorder.messages[i].objectName);
        EXPECT_EQ("StartIPhonePayCallBack", recorder.messages[i].methodName);
        EXPECT_EQ(4, recorder.messages[i].value.type);
        EXPECT_EQ(expected[i], recorder.messages[i].value.stringValue);
    }
}
