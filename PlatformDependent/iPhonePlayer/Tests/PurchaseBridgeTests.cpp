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

TEST(PurchaseBridge, EachRequestIsAnsweredAtOnceInOrderWithItsAmountWithoutTheStore)
{
    SKPaymentQueue::Default().Reset();
    Recorder flush;
    GetSendMessageQueue().Drain(flush);
    // The store's price steps too: the bridge never opens the store's sheet.
    struct Case
    {
        int mode, kind, amount, slot;
        const char* answer;
    } cases[] = {{1, 2, 3, 4, "3_0"}, {0, 0, -18, 0, "-18_0"}, {1001001, 0, 6, 7, "6_0"}, {1001001, 0, 18, 7, "18_0"},
                 {1001001, 0, 588, 7, "588_0"}, {0, 0, 2147483647, 0, "2147483647_0"}};
    for (const Case& c : cases)
        AnswerPurchaseRequest(c.mode, c.kind, c.amount, c.slot);
    Recorder recorder;
    GetSendMessageQueue().Drain(recorder);
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), recorder.messages.size());
    for (size_t i = 0; i < recorder.messages.size(); i++)
    {
        EXPECT_EQ("UIHall", recorder.messages[i].objectName);
        EXPECT_EQ("StartIPhonePayCallBack", recorder.messages[i].methodName);
        EXPECT_EQ(4, recorder.messages[i].value.type);
        EXPECT_EQ(cases[i].answer, recorder.messages[i].value.stringValue);
    }
    EXPECT_EQ(nullptr, SKPaymentQueue::Default().WaitingPayment());
    EXPECT_TRUE(SKPaymentQueue::Default().Transactions().empty());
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
    ASSERT_TRUE(InAppManager::Shared().Purchase(18));
    EXPECT_TRUE(Drain().empty()) << "nothing is answered before the user has";
    ASSERT_NE(nullptr, SKPaymentQueue::Default().WaitingPayment());
    EXPECT_EQ("com.kovandel.nq.trelk.rmb18", SKPaymentQueue::Default().WaitingPayment()->productIdentifier);
    // A second request while the sheet is up is answered as a failure, so
    // that its caller does not wait for ever; the first still waits.
    ASSERT_TRUE(InAppManager::Shared().Purchase(6));
    std::vector<QueuedMessage> refused = Drain();
    ASSERT_EQ(1u, refused.size());
    EXPECT_EQ("StartIPhonePayCallBack", refused[0].methodName);
    EXPECT_EQ(kStoreFailureAnswer, refused[0].value.stringValue);
    EXPECT_EQ(0u, refused[0].value.stringValue.find("0_"));
    EXPECT_EQ("com.kovandel.nq.trelk.rmb18", SKPaymentQueue::Default().WaitingPayment()->productIdentifier);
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
    ASSERT_TRUE(InAppManager::Shared().Purchase(6));
    ASSERT_TRUE(SKPaymentQueue::Default().AnswerWaitingPayment(false));
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(SKPaymentQueue::Default().Transactions().empty());
}

TEST_F(StorePurchaseTest, WithoutStorePaymentsOrForAnAmountItDoesNotSellTheStoreTakesNothing)
{
    EXPECT_FALSE(InAppManager::Shared().Purchase(7));
    SKPaymentQueue::Default().SetCanMakePayments(false);
    EXPECT_FALSE(InAppManager::Shared().Purchase(6));
    EXPECT_TRUE(Drain().empty());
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
