#pragma once
// The game's purchase requests. Every request is answered at once, without
// the store, with the message "StartIPhonePayCallBack" to "UIHall" and the
// text "<amount>_0" (amount: the request's third number; the other three are
// not used), delivered with the next frame's native messages: the game then
// opens its web payment page for that amount. The player executable exports
// it to scripts as "_iosIapManager".
void AnswerPurchaseRequest(int mode, int channel, int amount, int extra);
