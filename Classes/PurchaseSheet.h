#pragma once
// The store's purchase sheet over the game: the shell draws it after the
// frame while a store payment waits for the user, and offers it the touches
// first. The sheet is modal: while it is shown every touch is its own, and
// one that begins and ends on 购买 or 取消 answers the payment.

void DrawPurchaseSheetOverFrame();
// A touch (by its identity) at view coordinates (window pixels, origin
// top-left) in the given phase (0 began ... 3 ended, 4 cancelled). True when
// the sheet took it.
bool PurchaseSheetTouch(const void* identity, int phase, float x, float y);
// Forgets the touches on the sheet (the shell ends).
void ReleasePurchaseSheet();
