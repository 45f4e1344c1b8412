#include "PlatformDependent/iPhonePlayer/PurchaseBridge.h"

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/InAppManager.h"
#include "PlatformDependent/iPhonePlayer/SendMessageQueue.h"

void AnswerPurchaseRequest(int, int, int amount, int)
{
    if (InAppManager::Shared().Purchase(amount))
        return;
    char answer[32];
    snprintf(answer, sizeof(answer), "%d_0", amount);
    SendMessageToObject("UIHall", "StartIPhonePayCallBack", answer);
}
