#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/StoreKit/SKPaymentQueue.h"
#include "PlatformDependent/iPhonePlayer/InAppManager.h"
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

namespace
{
std::vector<QueuedMessage> Drain()
{
    Recorder recorder;
    GetSendMessageQueue().Drain(recorder);
    return recorder.messages;
}

class StorePurchaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKPaymentQueue::Default().Reset();
        Drain();
    }
    void TearDown() override { SKPaymentQueue::Default().Reset(); }
};
} // namespace

TEST_F(StorePurchaseTest, APriceStepWaitsForTheSheetAndABuyIsAnsweredAsACompletedPurchase)
{
    AnswerPurchaseRequest(1001001, 0, 18, 7);
    EXPECT_TRUE(Drain().empty()) << "nothing is answered before the user has";
    ASSERT_NE(nullptr, SKPaymentQueue::Default().WaitingPayment());
    EXPECT_EQ("com.kovandel.nq.trelk.rmb18", SKPaymentQueue::Default().WaitingPayment()->productIdentifier);
    // A second request while the sheet is up is dropped.
    AnswerPurchaseRequest(1001001, 0, 6, 7);
    EXPECT_TRUE(Drain().empty());
    ASSERT_TRUE(SKPaymentQueue::Default().AnswerWaitingPayment(true));
    std::vector<QueuedMessage> messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("UIHall", messages[0].objectName);
    EXPECT_EQ("StartIPhonePayCallBack", messages[0].methodName);
    const std::string text = messages[0].value.stringValue;
    // "<step>_V3[]<transaction>[]<receipt>[]<bundle>[]<version>".
    std::vector<std::string> parts;
    const std::string head = "18_V3[]";
    ASSERT_EQ(0u, text.find(head)) << text;
    for (size_t at = head.size();;)
    {
        size_t next = text.find("[]", at);
        parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            break;
        at = next + 2;
    }
    ASSERT_EQ(4u, parts.size()) << text;
    EXPECT_EQ(16u, parts[0].size());
    EXPECT_EQ(0u, parts[1].size() % 4) << parts[1];
    EXPECT_EQ(std::string::npos, parts[1].find_first_not_of(
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="));
    EXPECT_EQ(kStoreBundleIdentifier, parts[2]);
    EXPECT_STREQ("1.2", parts[3].c_str()) << "the version the receipts were issued for";
    EXPECT_TRUE(SKPaymentQueue::Default().Transactions().empty()) << "the manager finished it";
}

TEST_F(StorePurchaseTest, ACancelledPaymentIsFinishedWithoutAnAnswer)
{
    AnswerPurchaseRequest(1, 0, 6, 0);
    ASSERT_TRUE(SKPaymentQueue::Default().AnswerWaitingPayment(false));
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(SKPaymentQueue::Default().Transactions().empty());
}

TEST_F(StorePurchaseTest, WithoutStorePaymentsEveryAmountGoesToThePaymentPage)
{
    SKPaymentQueue::Default().SetCanMakePayments(false);
    AnswerPurchaseRequest(1, 0, 6, 0);
    std::vector<QueuedMessage> messages = Drain();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("6_0", messages[0].value.stringValue);
    EXPECT_EQ(nullptr, SKPaymentQueue::Default().WaitingPayment());
}

TEST(StoreBase64, EncodesWithPadding)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"\xff\xfe\xfd", "//79"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.out, EncodeBase64(reinterpret_cast<const uint8_t*>(c.in), strlen(c.in))) << c.in;
}
