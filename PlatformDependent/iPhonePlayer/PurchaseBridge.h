#pragma once
// The game's purchase requests. A price step the store sells (6, 18, 50, 118,
// 258, 588) starts a store payment, answered once the user has answered the
// purchase sheet (InAppManager); any other amount, or every amount while the
// store takes no payments, is answered at once with the message
// "StartIPhonePayCallBack" to "UIHall" and the text "<amount>_0" (amount: the
// request's third number: the game opens its web payment page), delivered
// with the next frame's native messages. The player executable exports it to
// scripts as "_iosIapManager".
void AnswerPurchaseRequest(int mode, int channel, int amount, int extra);
