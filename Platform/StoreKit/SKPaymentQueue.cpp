#include "Platform/StoreKit/SKPaymentQueue.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Each title names the gold the game's shop shows for the product of that
// price (the account's amount at its rate, in the shop's units), so the
// sheet confirms the amount the slot offered rather than the price again.
const std::vector<SKProduct> kProducts = {
    {"com.kovandel.nq.trelk.rmb6", "3万金币", 6},       {"com.kovandel.nq.trelk.rmb18", "9万金币", 18},
    {"com.kovandel.nq.trelk.rmb50", "25万金币", 50},    {"com.kovandel.nq.trelk.rmb118", "59万金币", 118},
    {"com.kovandel.nq.trelk.rmb258", "129万金币", 258}, {"com.kovandel.nq.trelk.rmb588", "294万金币", 588},
};

// The receipt of the simulated store: what it sold, to whom it does not
// know, under which transaction; the payment service takes it as it is.
std::vector<uint8_t> MakeReceipt(const SKPaymentTransaction& transaction)
{
    const std::string text = "{\"store\":\"tavro-simulated\",\"product-id\":\"" + transaction.productIdentifier +
                             "\",\"transaction-id\":\"" + transaction.transactionIdentifier + "\",\"quantity\":\"1\"}";
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

const std::vector<SKProduct>& SKAllProducts()
{
    return kProducts;
}

const SKProduct* SKFindProduct(const std::string& identifier)
{
    for (const SKProduct& product : kProducts)
        if (identifier == product.identifier)
            return &product;
    return nullptr;
}

SKPaymentQueue& SKPaymentQueue::Default()
{
    static SKPaymentQueue queue;
    return queue;
}

void SKPaymentQueue::AddTransactionObserver(SKPaymentTransactionObserver* observer)
{
    if (observer != nullptr && std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
        m_Observers.push_back(observer);
}

void SKPaymentQueue::RemoveTransactionObserver(SKPaymentTransactionObserver* observer)
{
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
}

bool SKPaymentQueue::AddPayment(const std::string& productIdentifier)
{
    if (!m_CanMakePayments || SKFindProduct(productIdentifier) == nullptr || WaitingPayment() != nullptr)
        return false;
    SKPaymentTransaction transaction;
    char identifier[32];
    snprintf(identifier, sizeof(identifier), "1000000%09u", m_NextTransaction++);
    transaction.transactionIdentifier = identifier;
    transaction.productIdentifier = productIdentifier;
    m_Transactions.push_back(transaction);
    return true;
}

const SKPaymentTransaction* SKPaymentQueue::WaitingPayment() const
{
    for (const SKPaymentTransaction& transaction : m_Transactions)
        if (transaction.state == kSKPaymentTransactionStatePurchasing)
            return &transaction;
    return nullptr;
}

bool SKPaymentQueue::AnswerWaitingPayment(bool buy)
{
    for (SKPaymentTransaction& transaction : m_Transactions)
    {
        if (transaction.state != kSKPaymentTransactionStatePurchasing)
            continue;
        if (buy)
        {
            transaction.state = kSKPaymentTransactionStatePurchased;
            transaction.receipt = MakeReceipt(transaction);
        }
        else
        {
            transaction.state = kSKPaymentTransactionStateFailed;
            transaction.errorCode = kSKErrorPaymentCancelled;
        }
        // Observers may finish the transaction (or remove themselves) while
        // they hear of it: they are told from copies.
        const std::vector<SKPaymentTransaction> changed = {transaction};
        const std::vector<SKPaymentTransactionObserver*> observers = m_Observers;
        for (SKPaymentTransactionObserver* observer : observers)
            if (std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end())
                observer->UpdatedTransactions(changed);
        return true;
    }
    return false;
}

bool SKPaymentQueue::FinishTransaction(const std::string& transactionIdentifier)
{
    for (auto it = m_Transactions.begin(); it != m_Transactions.end(); ++it)
    {
        if (it->transactionIdentifier != transactionIdentifier)
            continue;
        if (it->state == kSKPaymentTransactionStatePurchasing)
            return false;
        m_Transactions.erase(it);
        return true;
    }
    return false;
}

void SKPaymentQueue::Reset()
{
    m_Transactions.clear();
    m_Observers.clear();
    m_CanMakePayments = true;
}
