#pragma once
// The store manager on the simulated store kit, kept for the answers a real
// store's transactions give (the purchase bridge does not use it: it answers
// every request at once). A purchase of a price step becomes a payment for
// that step's product, which the user answers in the purchase sheet. A bought product is answered to the game as a completed
// store purchase, "<step>_V3[]<transaction>[]<receipt>[]<bundle>[]<version>"
// (the receipt in Base64), with the message "StartIPhonePayCallBack" to
// "UIHall"; a cancelled payment is only finished, as the store leaves it.
#include <cstdint>
#include <string>

#include "Platform/StoreKit/SKPaymentQueue.h"

class InAppManager : public SKPaymentTransactionObserver
{
public:
    static InAppManager& Shared();

    // The product of a price step ("com.kovandel.nq.trelk.rmb<step>"), or ""
    // for an amount the store does not sell.
    static std::string ProductForStep(int step);

    // Starts the purchase of the price step's product. False when the store
    // cannot take it (payments off, an amount it does not sell): the caller
    // sends the game elsewhere. A purchase while another waits for the user
    // is answered with the failure answer (true): the sheet asks about one
    // at a time.
    bool Purchase(int step);

    void UpdatedTransactions(const std::vector<SKPaymentTransaction>& transactions) override;

private:
    void CompleteTransaction(const SKPaymentTransaction& transaction);
    void FailedTransaction(const SKPaymentTransaction& transaction);
};

// Standard Base64 (A-Z, a-z, 0-9, "+", "/", "=" padding).
std::string EncodeBase64(const uint8_t* bytes, size_t length);

// The bundle identifier and version a completed purchase names.
extern const char kStoreBundleIdentifier[];
extern const char kStoreBundleVersion[];
// The answer of a purchase the store cannot take now.
extern const char kStoreFailureAnswer[];
