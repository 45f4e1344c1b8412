#pragma once
// Banner and interstitial ads for the scripts, on the ad kit (Platform/iAd):
// the native records behind TavroEngine.ADBannerView and ADInterstitialAd,
// their delegates and the banner's rotation observer. No delegate event
// calls into scripts; they poll. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/iAd/iAd.h"

struct iPhoneADError
{
    int code = 0;
    std::string description;
    std::string reason;
    explicit iPhoneADError(const ADErrorInfo& error);
};

// What the ads need of the shell: pausing the player while the user is in
// an ad, and the screen scale the surface was made with. Until the shell
// installs its own, the engine's pause and scale 1 stand in.
struct AdShellServices
{
    void (*setPaused)(bool paused);
    float screenScale;
};
void SetAdShellServices(const AdShellServices& services);

class iPhoneADBannerViewDelegate;
class ADBannerViewObserver;

struct iPhoneADBannerView
{
    std::unique_ptr<ADBannerView> view;
    std::unique_ptr<iPhoneADBannerViewDelegate> delegate;
    std::unique_ptr<ADBannerViewObserver> observer;
    bool autoSize = false;
    int autoPosition = 0;

    iPhoneADBannerView();
    ~iPhoneADBannerView();
};

class iPhoneADInterstitialAdDelegate;

struct iPhoneADInterstitialAd
{
    std::unique_ptr<ADInterstitialAd> ad;
    std::unique_ptr<iPhoneADInterstitialAdDelegate> delegate;
    bool presented = false;

    iPhoneADInterstitialAd();
    ~iPhoneADInterstitialAd();
};

// 1 portrait, 2 landscape, anything else none.
std::optional<std::string> BannerSizeIdentifierFor(int value);
int BannerSizeIdentifierFrom(const std::optional<std::string>& identifier);

// The banner members the scripts reach.
bool BannerVisible(const iPhoneADBannerView& banner);
const iPhoneADError* BannerError(const iPhoneADBannerView& banner);
void SetBannerAutoSize(iPhoneADBannerView& banner, bool on);
void SetBannerAutoPosition(iPhoneADBannerView& banner, int position);
void GetSizeFromSizeIdentifier(int value, float& width, float& height);

bool InterstitialVisible(const iPhoneADInterstitialAd& ad);
bool PresentInterstitial(iPhoneADInterstitialAd& ad);
const iPhoneADError* InterstitialError(const iPhoneADInterstitialAd& ad);
