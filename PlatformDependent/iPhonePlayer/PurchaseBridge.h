#pragma once
// The game's purchase requests: answered at once, without a store, by the
// message "StartIPhonePayCallBack" to "UIHall" with the text "<amount>_0"
// (amount: the request's third number), delivered with the next frame's
// native messages. The player executable exports it to scripts as
// "_iosIapManager".
void AnswerPurchaseRequest(int mode, int channel, int amount, int extra);
