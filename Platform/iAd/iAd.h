#pragma once
// Our simulated ad kit in place of the platform's banner and interstitial
// ads, answered from the "ads" section of the device kits' settings file:
//
//   {"banner": true, "interstitial": true, "sizeIdentifiers": "modern",
//    "statusBar": [320, 20],
//    "script": [{"time": 0.5, "target": "banner", "event": "load"},
//               {"time": 1.0, "target": "interstitial", "event": "fail",
//                "code": 3, "description": "...", "reason": "..."}]}
//
// "banner" and "interstitial" say whether the classes exist. The size
// identifiers are the "modern" portrait/landscape pair, the "legacy"
// 320x50/480x32 pair, or "none". "statusBar" is the application's status bar
// frame in points (none: hidden). The script's events happen to every ad of
// the target kind that was made before them, once each ad is "time"
// seconds old on the shell's clock: "load", "fail", "actionBegin" (with
// "leavesApplication"), "actionEnd", "unload" (interstitials). Without
// settings there are no ad classes. Main thread only; the delegates hear
// everything from iAdPump or the test controls.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct ADErrorInfo
{
    int code;
    std::optional<std::string> localizedDescription;
    std::optional<std::string> localizedFailureReason;
};

struct ADRect
{
    float x, y, width, height;
};

class ADBannerView;
class ADInterstitialAd;

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() {}
    virtual void bannerViewDidLoadAd(ADBannerView& banner) = 0;
    virtual void bannerViewDidFailToReceiveAdWithError(ADBannerView& banner, const ADErrorInfo& error) = 0;
    virtual bool bannerViewActionShouldBegin(ADBannerView& banner, bool willLeaveApplication) = 0;
    virtual void bannerViewActionDidFinish(ADBannerView& banner) = 0;
};

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() {}
    virtual void interstitialAdDidLoad(ADInterstitialAd& ad) = 0;
    virtual void interstitialAdDidFailWithError(ADInterstitialAd& ad, const ADErrorInfo& error) = 0;
    virtual void interstitialAdDidUnload(ADInterstitialAd& ad) = 0;
    virtual bool interstitialAdActionShouldBegin(ADInterstitialAd& ad, bool willLeaveApplication) = 0;
    virtual void interstitialAdActionDidFinish(ADInterstitialAd& ad) = 0;
};

// The content size identifiers; none when the platform lacks them.
std::optional<std::string> ADBannerContentSizeIdentifierPortrait();
std::optional<std::string> ADBannerContentSizeIdentifierLandscape();
std::optional<std::string> ADBannerContentSizeIdentifier320x50();
std::optional<std::string> ADBannerContentSizeIdentifier480x32();

class ADBannerView
{
public:
    static bool ClassExists();
    // Width and height in points of an identifier; (0, 0) for an unknown one.
    static void sizeFromBannerContentSizeIdentifier(const std::optional<std::string>& identifier, float& width,
                                                    float& height);

    explicit ADBannerView(const ADRect& frame);
    ~ADBannerView();
    ADBannerView(const ADBannerView&) = delete;
    ADBannerView& operator=(const ADBannerView&) = delete;

    void setDelegate(ADBannerViewDelegate* delegate) { m_Delegate = delegate; }
    void setHidden(bool hidden) { m_Hidden = hidden; }
    bool isHidden() const { return m_Hidden; }
    const ADRect& frame() const { return m_Frame; }
    void setFrame(const ADRect& frame) { m_Frame = frame; }
    // Whether the view is in a view hierarchy (the game's rendering view).
    bool hasSuperview() const { return m_InSuperview; }
    void addToRenderingView() { m_InSuperview = true; }
    void removeFromSuperview() { m_InSuperview = false; }
    bool isBannerLoaded() const { return m_Loaded; }
    bool isBannerViewActionInProgress() const { return m_ActionInProgress; }
    void cancelBannerViewAction();
    void setCurrentContentSizeIdentifier(const std::optional<std::string>& identifier);
    const std::optional<std::string>& currentContentSizeIdentifier() const { return m_CurrentSize; }
    void setRequiredContentSizeIdentifiers(const std::set<std::string>& identifiers)
    {
        m_RequiredSizes = identifiers;
    }
    const std::set<std::string>& requiredContentSizeIdentifiers() const { return m_RequiredSizes; }

    // The kit's events.
    void Deliver(const std::string& event, const nlohmann::json& details);
    double creationTime = 0.0;
    size_t nextEvent = 0;

private:
    ADBannerViewDelegate* m_Delegate = nullptr;
    ADRect m_Frame;
    bool m_Hidden = false;
    bool m_InSuperview = false;
    bool m_Loaded = false;
    bool m_ActionInProgress = false;
    std::optional<std::string> m_CurrentSize;
    std::set<std::string> m_RequiredSizes;
};

class ADInterstitialAd
{
public:
    static bool ClassExists();

    ADInterstitialAd();
    ~ADInterstitialAd();
    ADInterstitialAd(const ADInterstitialAd&) = delete;
    ADInterstitialAd& operator=(const ADInterstitialAd&) = delete;

    void setDelegate(ADInterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    bool isLoaded() const { return m_Loaded; }
    bool isActionInProgress() const { return m_ActionInProgress; }
    void cancelAction();
    // Shows the ad modally over the game's root view controller.
    void presentFromViewController();
    int presentations() const { return m_Presentations; }

    void Deliver(const std::string& event, const nlohmann::json& details);
    double creationTime = 0.0;
    size_t nextEvent = 0;

private:
    ADInterstitialAdDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    bool m_ActionInProgress = false;
    int m_Presentations = 0;
};

// The application's status bar frame in points; zero when hidden.
ADRect UIApplicationStatusBarFrame();

// The kit's settings (the "ads" section); replaces earlier ones.
void iAdConfigure(const nlohmann::json& settings);
// Runs the script's events that are due by `now` (the shell's clock).
void iAdPump(double now);
// Test control: an event (as in the script, without "time") happens now to
// every ad of its target kind.
void iAdDeliver(const nlohmann::json& event);
