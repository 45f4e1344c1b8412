/*
 * Turns the payment waiting in the store's queue into a card of frames and draw items, and turns a
 * touch into the button it fell on. The layout is built from the payment, its product and the view
 * size, and nothing is kept between calls, so a resize or an answered payment needs a new one. Hit
 * testing reads the frames stored in that layout, so the buttons are touched where they were
 * drawn.
 */
#include "Platform/StoreKit/SKPurchaseSheet.h"

#include <algorithm>

namespace
{
const float kCardWidth = 300.0f;
const float kCardHeight = 170.0f;
const float kButtonHeight = 44.0f;
const float kTitleFontSize = 18.0f;
const float kTextFontSize = 14.0f;
const float kButtonFontSize = 17.0f;

const float kDimColour[4] = {0.0f, 0.0f, 0.0f, 0.45f};
const float kCardColour[4] = {0.96f, 0.96f, 0.97f, 1.0f};
const float kLineColour[4] = {0.78f, 0.78f, 0.80f, 1.0f};
const float kTitleColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kTextColour[4] = {0.20f, 0.20f, 0.22f, 1.0f};
const float kButtonTextColour[4] = {0.0f, 0.36f, 0.85f, 1.0f};
} // namespace

SKPurchaseSheetLayout SKPurchaseSheetLayoutFor(const SKPaymentTransaction* waiting, float viewWidth, float viewHeight)
{
    SKPurchaseSheetLayout layout;
    const SKProduct* product = waiting != nullptr ? SKFindProduct(waiting->productIdentifier) : nullptr;
    // A payment whose product is not found gives the empty layout too, since the text below needs
    // its price and title.
    if (product == nullptr || viewWidth <= 0 || viewHeight <= 0)
        return layout;
    layout.shown = true;
    const float width = std::min(kCardWidth, viewWidth);
    const float height = std::min(kCardHeight, viewHeight);
    // In a 1024 by 768 view the card is 300 by 170 at (362, 299); a view narrower than 300 gets a
    // card of its own width.
    layout.card = UIFrame{(viewWidth - width) / 2, (viewHeight - height) / 2, width, height};
    const UIFrame& card = layout.card;
    // For that card 299 + 170 - 44 = 425, so the buttons span 425 to 469 and meet at x 512.
    const float buttonsTop = card.y + card.height - kButtonHeight;
    layout.cancel = UIFrame{card.x, buttonsTop, card.width / 2, kButtonHeight};
    layout.buy = UIFrame{card.x + card.width / 2, buttonsTop, card.width / 2, kButtonHeight};

    layout.items.AddBox(UIFrame{0, 0, viewWidth, viewHeight}, kDimColour);
    layout.items.AddBox(card, kCardColour);
    layout.items.AddBox(UIFrame{card.x, buttonsTop - 1, card.width, 1}, kLineColour);
    layout.items.AddBox(UIFrame{card.x + card.width / 2, buttonsTop, 1, kButtonHeight}, kLineColour);
    layout.items.AddText(UIFrame{card.x, card.y + 12, card.width, 28}, "确认购买", kTitleColour, kTitleFontSize, -1,
                         false);
    const std::string line = std::string("以 ¥") + std::to_string(product->price) + " 购买 " + product->title;
    layout.items.AddText(UIFrame{card.x + 10, card.y + 48, card.width - 20, 24}, line, kTextColour, kTextFontSize, -1,
                         false);
    layout.items.AddText(UIFrame{card.x + 10, card.y + 76, card.width - 20, 24}, "模拟商店：不会真的扣款",
                         kTextColour, kTextFontSize, -1, false);
    layout.items.AddText(layout.cancel, "取消", kButtonTextColour, kButtonFontSize, -1, false);
    layout.items.AddText(layout.buy, "购买", kButtonTextColour, kButtonFontSize, -1, false);
    return layout;
}

SKPurchaseSheetHit SKPurchaseSheetHitTest(const SKPurchaseSheetLayout& layout, float x, float y)
{
    if (!layout.shown)
        return kSKPurchaseSheetMissed;
    // The buttons lie on the card, so they are tested before it; the other order would answer
    // touched for both.
    if (UIFrameContains(layout.buy, x, y))
        return kSKPurchaseSheetBuy;
    if (UIFrameContains(layout.cancel, x, y))
        return kSKPurchaseSheetCancel;
    return UIFrameContains(layout.card, x, y) ? kSKPurchaseSheetTouched : kSKPurchaseSheetMissed;
}
