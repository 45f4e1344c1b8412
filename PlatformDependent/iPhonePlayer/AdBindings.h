#pragma once
// Internal calls of TavroEngine.ADBannerView and ADInterstitialAd.
void RegisterAdBindings();
