// Scripts reach the purchase bridge by platform invoke into the player
// itself ([DllImport("__Internal")]): the executable exports the symbol.
#include "PlatformDependent/iPhonePlayer/PurchaseBridge.h"

extern "C" __attribute__((visibility("default"))) void _iosIapManager(int mode, int channel, int amount, int extra)
{
    AnswerPurchaseRequest(mode, channel, amount, extra);
}
