#pragma once
// The simulated store: the products it sells, and the default payment queue.
// A payment added to the queue waits for the user's answer (the purchase
// sheet's 购买 or 取消); the answer turns it into a purchased transaction with
// a receipt, or a failed one with the store's code for a cancelled payment,
// and the queue's observers hear of it. A transaction stays in the queue
// until it is finished. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

struct SKProduct
{
    const char* identifier;
    const char* title;
    int price;  // in yuan, the price step of the product
};

// The store's products, one per price step; null for an unknown identifier.
const SKProduct* SKFindProduct(const std::string& identifier);
const std::vector<SKProduct>& SKAllProducts();

enum SKPaymentTransactionState
{
    kSKPaymentTransactionStatePurchasing = 0,
    kSKPaymentTransactionStatePurchased = 1,
    kSKPaymentTransactionStateFailed = 2,
};

// The store's error code of a payment the user cancelled.
const int kSKErrorPaymentCancelled = 2;

struct SKPaymentTransaction
{
    std::string transactionIdentifier;
    std::string productIdentifier;
    SKPaymentTransactionState state = kSKPaymentTransactionStatePurchasing;
    int errorCode = 0;
    // The store's signed record of the purchase (purchased only).
    std::vector<uint8_t> receipt;
};

class SKPaymentTransactionObserver
{
public:
    virtual ~SKPaymentTransactionObserver() {}
    virtual void UpdatedTransactions(const std::vector<SKPaymentTransaction>& transactions) = 0;
};

class SKPaymentQueue
{
public:
    static SKPaymentQueue& Default();

    // Whether the user may pay in this store; on by default.
    bool CanMakePayments() const { return m_CanMakePayments; }
    void SetCanMakePayments(bool can) { m_CanMakePayments = can; }

    // Observers are not owned; adding one twice keeps it once.
    void AddTransactionObserver(SKPaymentTransactionObserver* observer);
    void RemoveTransactionObserver(SKPaymentTransactionObserver* observer);

    // Queues a payment for the product, to wait for the user's answer. False
    // (nothing queued) for an unknown product, while payments are off, or
    // while another payment waits: the sheet asks about one at a time.
    bool AddPayment(const std::string& productIdentifier);
    // The payment waiting for the user's answer, or null.
    const SKPaymentTransaction* WaitingPayment() const;
    // The user's answer to the waiting payment: bought or cancelled. The
    // observers hear of the changed transaction. False without one waiting.
    bool AnswerWaitingPayment(bool buy);
    // Takes a purchased or failed transaction out of the queue; false for an
    // unknown one or the one still waiting.
    bool FinishTransaction(const std::string& transactionIdentifier);
    const std::vector<SKPaymentTransaction>& Transactions() const { return m_Transactions; }

    // Empties the queue and forgets the observers (tests, shutdown).
    void Reset();

private:
    bool m_CanMakePayments = true;
    uint32_t m_NextTransaction = 1;
    std::vector<SKPaymentTransaction> m_Transactions;
    std::vector<SKPaymentTransactionObserver*> m_Observers;
};
