#include "PlatformDependent/iPhonePlayer/InAppManager.h"

#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"
#include "Runtime/Utilities/LogAssert.h"

const char kStoreBundleIdentifier[] = "com.kovandel.nq.trelk";
const char kStoreBundleVersion[] = "1.2";
const char kStoreFailureAnswer[] = "0_购买失败，请稍候再购买。";

namespace
{
const char kProductPrefix[] = "com.kovandel.nq.trelk.rmb";
} // namespace

std::string EncodeBase64(const uint8_t* bytes, size_t length)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3)
    {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < length ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < length ? bytes[i + 2] : 0;
        const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < length ? kAlphabet[triple & 63] : '=';
    }
    return out;
}

InAppManager& InAppManager::Shared()
{
    static InAppManager manager;
    return manager;
}

std::string InAppManager::ProductForStep(int step)
{
    const std::string identifier = kProductPrefix + std::to_string(step);
    return SKFindProduct(identifier) != nullptr ? identifier : std::string();
}

bool InAppManager::Purchase(int step)
{
    SKPaymentQueue& queue = SKPaymentQueue::Default();
    const std::string product = ProductForStep(step);
    if (product.empty() || !queue.CanMakePayments())
        return false;
    if (queue.WaitingPayment() != nullptr)
    {
        // Answered as a failure: a caller waiting for its answer would
        // otherwise wait for ever.
        WarningString("Store: a purchase while another waits for the user is refused");
        SendMessageToObject("UIHall", "StartIPhonePayCallBack", kStoreFailureAnswer);
        return true;
    }
    queue.AddTransactionObserver(this);
    queue.AddPayment(product);
    LogString(FormatToString("Store: the purchase of %s waits for the user", product.c_str()));
    return true;
}

void InAppManager::UpdatedTransactions(const std::vector<SKPaymentTransaction>& transactions)
{
    for (const SKPaymentTransaction& transaction : transactions)
    {
        if (transaction.state == kSKPaymentTransactionStatePurchased)
            CompleteTransaction(transaction);
        else if (transaction.state == kSKPaymentTransactionStateFailed)
            FailedTransaction(transaction);
    }
}

void InAppManager::CompleteTransaction(const SKPaymentTransaction& transaction)
{
    const SKProduct* product = SKFindProduct(transaction.productIdentifier);
    const std::string receipt = EncodeBase64(transaction.receipt.data(), transaction.receipt.size());
    SKPaymentQueue::Default().FinishTransaction(transaction.transactionIdentifier);
    if (product == nullptr)
        return;
    LogString(FormatToString("Store: %s bought, transaction %s", transaction.productIdentifier.c_str(),
                             transaction.transactionIdentifier.c_str()));
    const std::string answer = std::to_string(product->price) + "_V3[]" + transaction.transactionIdentifier + "[]" +
                               receipt + "[]" + kStoreBundleIdentifier + "[]" + kStoreBundleVersion;
    SendMessageToObject("UIHall", "StartIPhonePayCallBack", answer.c_str());
}

void InAppManager::FailedTransaction(const SKPaymentTransaction& transaction)
{
    // Only a payment the user cancelled is finished; another failure stays
    // open, as the store would retry it.
    if (transaction.errorCode != kSKErrorPaymentCancelled)
    {
        WarningString(FormatToString("Store: the purchase of %s failed (%d)", transaction.productIdentifier.c_str(),
                                     transaction.errorCode));
        return;
    }
    LogString(FormatToString("Store: the purchase of %s was cancelled", transaction.productIdentifier.c_str()));
    SKPaymentQueue::Default().FinishTransaction(transaction.transactionIdentifier);
}
