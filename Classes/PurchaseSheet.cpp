/*
 * Shows the waiting store payment as a sheet and turns touches on its buttons into the answer. The
 * layout is computed afresh from the payment queue for each draw and touch, so no copy of the
 * payment is kept here. Between calls only the touches the sheet owns and the last pressed spot
 * are remembered.
 */
#include "Classes/PurchaseSheet.h"

#include <algorithm>
#include <vector>

#include "Classes/OverlayDrawing.h"
#include "Platform/StoreKit/SKPurchaseSheet.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<const void*> gSheetTouches;
SKPurchaseSheetHit gPressed = kSKPurchaseSheetMissed;

SKPurchaseSheetLayout CurrentLayout()
{
    return SKPurchaseSheetLayoutFor(SKPaymentQueue::Default().WaitingPayment(), UIKeyboardViewWidth(),
                                    UIKeyboardViewHeight());
}
} // namespace

void DrawPurchaseSheetOverFrame()
{
    const SKPurchaseSheetLayout layout = CurrentLayout();
    if (layout.shown)
        DrawOverlayList(layout.items, UIKeyboardViewWidth(), UIKeyboardViewHeight());
}

bool PurchaseSheetTouch(const void* identity, int phase, float x, float y)
{
    auto owned = std::find(gSheetTouches.begin(), gSheetTouches.end(), identity);
    const SKPurchaseSheetLayout layout = CurrentLayout();
    if (phase == 0)
    {
        if (!layout.shown)
            return false;
        if (owned == gSheetTouches.end())
            gSheetTouches.push_back(identity);
        // One value serves all touches: a newer start replaces it, even with a miss.
        gPressed = SKPurchaseSheetHitTest(layout, x, y);
        return true;
    }
    // A touch that began before the sheet appeared is not taken over midway.
    if (owned == gSheetTouches.end())
        return false;
    if (phase == 3 || phase == 4)
    {
        gSheetTouches.erase(owned);
        const SKPurchaseSheetHit pressed = gPressed;
        gPressed = kSKPurchaseSheetMissed;
        const SKPurchaseSheetHit hit = SKPurchaseSheetHitTest(layout, x, y);
        // Ending on the same spot is not enough: one that starts and ends beside the buttons
        // matches as a miss and must not answer.
        if (phase == 3 && hit == pressed && (hit == kSKPurchaseSheetBuy || hit == kSKPurchaseSheetCancel))
        {
            LogString(hit == kSKPurchaseSheetBuy ? "Store: the user confirmed the purchase"
                                                 : "Store: the user cancelled the purchase");
            SKPaymentQueue::Default().AnswerWaitingPayment(hit == kSKPurchaseSheetBuy);
        }
    }
    return true;
}

void ReleasePurchaseSheet()
{
    gSheetTouches.clear();
    gPressed = kSKPurchaseSheetMissed;
}
