/*
 * Drives the default payment queue through buying, cancelling, refusing and finishing, then checks
 * the sheet laid out for its waiting payment. The queue is one shared object, so the fixture
 * resets it around each test. An observer that copies what it hears stands in for the game, and
 * can finish transactions from inside the callback as a real one might.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/StoreKit/SKPaymentQueue.h"
#include "Platform/StoreKit/SKPurchaseSheet.h"

namespace
{
// Keeps copies of the transactions it is told about, so a test can still read them after the queue
// has dropped its own.
class RecordingObserver : public SKPaymentTransactionObserver
{
public:
    std::vector<SKPaymentTransaction> heard;
    // When set, each transaction is finished during the notification itself, which checks that the
    // queue allows a call back into it at that point.
    bool finishes = false;
    void UpdatedTransactions(const std::vector<SKPaymentTransaction>& transactions) override
    {
        for (const SKPaymentTransaction& t : transactions)
        {
            // Copied before the finish below, which takes the transaction out of the queue.
            heard.push_back(t);
            if (finishes)
                SKPaymentQueue::Default().FinishTransaction(t.transactionIdentifier);
        }
    }
};

class SKPaymentQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { SKPaymentQueue::Default().Reset(); }
    // A failed ASSERT leaves the test body before it removes its observer; the reset here drops
    // that pointer as well, so the next test does not notify a destroyed object.
    void TearDown() override { SKPaymentQueue::Default().Reset(); }
};
} // namespace

TEST_F(SKPaymentQueueTest, APaymentWaitsForTheUsersAnswer)
{
    // Bought: a receipt naming the product and the transaction; cancelled:
    // the store's code for a cancelled payment and no receipt.
    struct Case
    {
        bool buy;
        SKPaymentTransactionState state;
        int errorCode;
    } cases[] = {{true, kSKPaymentTransactionStatePurchased, 0},
                 {false, kSKPaymentTransactionStateFailed, kSKErrorPaymentCancelled}};
    // Both answers run against the same queue without a reset between them, so the first case has
    // to leave nothing waiting behind.
    for (const Case& c : cases)
    {
        SKPaymentQueue& queue = SKPaymentQueue::Default();
        RecordingObserver observer;
        observer.finishes = true;
        queue.AddTransactionObserver(&observer);
        queue.AddTransactionObserver(&observer);
        ASSERT_TRUE(queue.AddPayment("com.kovandel.nq.trelk.rmb18"));
        ASSERT_NE(nullptr, queue.WaitingPayment());
        EXPECT_FALSE(queue.AddPayment("com.kovandel.nq.trelk.rmb6")) << "one payment waits at a time";
        // A payment still waiting for its answer cannot be finished, or the sheet would lose the
        // payment it is asking about.
        EXPECT_FALSE(queue.FinishTransaction(queue.WaitingPayment()->transactionIdentifier));
        // Adding the payment, the refused second one and the refused finish are not reported; the
        // first news is the answer.
        EXPECT_TRUE(observer.heard.empty());
        ASSERT_TRUE(queue.AnswerWaitingPayment(c.buy));
        ASSERT_EQ(1u, observer.heard.size()) << "an observer added twice hears once";
        const SKPaymentTransaction& t = observer.heard[0];
        EXPECT_EQ(c.state, t.state);
        EXPECT_EQ(c.errorCode, t.errorCode);
        EXPECT_EQ("com.kovandel.nq.trelk.rmb18", t.productIdentifier);
        const std::string receipt(t.receipt.begin(), t.receipt.end());
        // The receipt's bytes are searched as text. Comparing with c.buy checks both ways: both
        // identifiers are in a purchase's receipt and neither is in a cancelled one's.
        EXPECT_EQ(c.buy, receipt.find(t.transactionIdentifier) != std::string::npos) << receipt;
        EXPECT_EQ(c.buy, receipt.find("com.kovandel.nq.trelk.rmb18") != std::string::npos) << receipt;
        EXPECT_EQ(nullptr, queue.WaitingPayment());
        EXPECT_TRUE(queue.Transactions().empty()) << "the observer finished it";
        EXPECT_FALSE(queue.AnswerWaitingPayment(true)) << "nothing waits any more";
        // The queue does not own the observer, which is destroyed at the end of this pass, so it
        // has to be taken out first.
        queue.RemoveTransactionObserver(&observer);
    }
}

TEST_F(SKPaymentQueueTest, PaymentsTheStoreCannotTakeAreRefused)
{
    SKPaymentQueue& queue = SKPaymentQueue::Default();
    // The last identifier is a real one with a letter added, so a match on the beginning alone
    // would wrongly accept it.
    for (const char* product : {"", "com.kovandel.nq.trelk.rmb7", "com.kovandel.nq.trelk.rmb6x"})
        EXPECT_FALSE(queue.AddPayment(product)) << product;
    queue.SetCanMakePayments(false);
    // This product is sold, so the refusal can come only from payments being off.
    EXPECT_FALSE(queue.AddPayment("com.kovandel.nq.trelk.rmb6"));
    EXPECT_TRUE(queue.Transactions().empty());
    EXPECT_EQ(6u, SKAllProducts().size());
}

TEST_F(SKPaymentQueueTest, TransactionsDifferAndStayUntilFinished)
{
    SKPaymentQueue& queue = SKPaymentQueue::Default();
    ASSERT_TRUE(queue.AddPayment("com.kovandel.nq.trelk.rmb6"));
    ASSERT_TRUE(queue.AnswerWaitingPayment(true));
    ASSERT_TRUE(queue.AddPayment("com.kovandel.nq.trelk.rmb6"));
    ASSERT_TRUE(queue.AnswerWaitingPayment(true));
    ASSERT_EQ(2u, queue.Transactions().size());
    // A copy, because finishing the transaction removes the element that holds the string.
    const std::string first = queue.Transactions()[0].transactionIdentifier;
    EXPECT_NE(first, queue.Transactions()[1].transactionIdentifier);
    EXPECT_TRUE(queue.FinishTransaction(first));
    // The second finish finds nothing and must leave the other purchase of the same product in
    // place.
    EXPECT_FALSE(queue.FinishTransaction(first));
    EXPECT_EQ(1u, queue.Transactions().size());
}

TEST_F(SKPaymentQueueTest, TheSheetShowsTheWaitingPaymentAndKnowsItsButtons)
{
    SKPaymentQueue& queue = SKPaymentQueue::Default();
    // Nothing waits yet, so the layout gets a null payment.
    EXPECT_FALSE(SKPurchaseSheetLayoutFor(queue.WaitingPayment(), 1024, 768).shown);
    ASSERT_TRUE(queue.AddPayment("com.kovandel.nq.trelk.rmb6"));
    EXPECT_FALSE(SKPurchaseSheetLayoutFor(queue.WaitingPayment(), 0, 768).shown);
    const SKPurchaseSheetLayout layout = SKPurchaseSheetLayoutFor(queue.WaitingPayment(), 1024, 768);
    ASSERT_TRUE(layout.shown);
    // The price and the gold the shop's slot offers for it, not the price twice.
    bool namesPriceAndGold = false;
    // The line is put together from the product's price, 6, and its title, 3万金币.
    for (const UIDrawText& text : layout.items.texts)
        namesPriceAndGold = namesPriceAndGold || text.text == "以 ¥6 购买 3万金币";
    EXPECT_TRUE(namesPriceAndGold);
    // The card is centred; cancel on its left half, buy on its right.
    EXPECT_FLOAT_EQ(1024 / 2.0f, layout.card.x + layout.card.width / 2);
    struct Case
    {
        float x, y;
        SKPurchaseSheetHit hit;
    } cases[] = {
        {layout.cancel.x + 5, layout.cancel.y + 5, kSKPurchaseSheetCancel},
        {layout.buy.x + layout.buy.width - 5, layout.buy.y + 5, kSKPurchaseSheetBuy},
        {layout.card.x + 5, layout.card.y + 5, kSKPurchaseSheetTouched},
        {5, 5, kSKPurchaseSheetMissed},
    };
    // With the card at (362, 299) the points are (367, 430) on cancel, (657, 430) on buy, (367,
    // 304) on the card above its buttons, and (5, 5) on the dimmed view.
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, SKPurchaseSheetHitTest(layout, c.x, c.y)) << c.x << "," << c.y;
}
