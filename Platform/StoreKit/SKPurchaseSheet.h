#pragma once
// The store's purchase sheet, in view points with the origin at the top
// left: a dimmed view under a centred card that names the product and its
// price, with 取消 and 购买. The shell draws it over the frame while a payment
// waits for the user and hands it every touch meanwhile (the sheet is modal).
#include "Platform/StoreKit/SKPaymentQueue.h"
#include "Platform/UIKit/UIDrawList.h"

enum SKPurchaseSheetHit
{
    kSKPurchaseSheetMissed = 0,  // beside the card
    kSKPurchaseSheetTouched,     // on the card, but no button
    kSKPurchaseSheetBuy,
    kSKPurchaseSheetCancel
};

struct SKPurchaseSheetLayout
{
    bool shown = false;
    UIFrame card;
    UIFrame buy;
    UIFrame cancel;
    UIDrawList items;
};

// The sheet of the payment waiting in a view of the given size; nothing
// (shown false) without a payment or for an empty view.
SKPurchaseSheetLayout SKPurchaseSheetLayoutFor(const SKPaymentTransaction* waiting, float viewWidth, float viewHeight);
SKPurchaseSheetHit SKPurchaseSheetHitTest(const SKPurchaseSheetLayout& layout, float x, float y);
