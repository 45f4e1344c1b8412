#include "PlatformDependent/iPhonePlayer/PurchaseBridge.h"

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"

void AnswerPurchaseRequest(int, int, int amount, int)
{
    char answer[32];
    snprintf(answer, sizeof(answer), "%d_0", amount);
    SendMessageToObject("UIHall", "StartIPhonePayCallBack", answer);
}
