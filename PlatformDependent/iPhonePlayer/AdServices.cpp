#include "PlatformDependent/iPhonePlayer/AdServices.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Player/Player.h"

namespace
{
void PauseThePlayer(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
}

AdShellServices gServices = {&PauseThePlayer, 1.0f};

void SetPaused(bool paused)
{
    if (gServices.setPaused != nullptr)
        gServices.setPaused(paused);
}

int CurrentOrientation()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetScreenOrientation() : 1;
}

void SetBannerPosition(ADBannerView& view, float x, float y)
{
    ADRect frame = view.frame();
    frame.x = x;
    frame.y = y;
    view.setFrame(frame);
}
} // namespace

iPhoneADError::iPhoneADError(const ADErrorInfo& error)
    : code(error.code),
      description(error.localizedDescription.value_or(std::string())),
      reason(error.localizedFailureReason.value_or(std::string()))
{
}

void SetAdShellServices(const AdShellServices& services)
{
    gServices = services;
}

class iPhoneADBannerViewDelegate : public ADBannerViewDelegate
{
public:
    void bannerViewDidLoadAd(ADBannerView& banner) override
    {
        error.reset();
        // Until its first ad, a banner is in no view hierarchy.
        if (!banner.hasSuperview())
            banner.addToRenderingView();
    }
    void bannerViewDidFailToReceiveAdWithError(ADBannerView&, const ADErrorInfo& info) override
    {
        error.reset(new iPhoneADError(info));
    }
    bool bannerViewActionShouldBegin(ADBannerView&, bool willLeaveApplication) override
    {
        if (!willLeaveApplication)
            SetPaused(true);
        return true;
    }
    void bannerViewActionDidFinish(ADBannerView&) override { SetPaused(false); }

    std::unique_ptr<iPhoneADError> error;
};

class ADBannerViewObserver
{
public:
    explicit ADBannerViewObserver(iPhoneADBannerView* banner) : m_Banner(banner)
    {
        NotificationCenterAddObserver(this, kTavroViewWillRotate, [this] { orientationWillChange(); });
        NotificationCenterAddObserver(this, kTavroViewDidRotate, [this] { orientationDidChange(); });
    }
    ~ADBannerViewObserver() { NotificationCenterRemoveObserver(this); }

    void orientationWillChange()
    {
        m_Visible = BannerVisible(*m_Banner);
        if (m_Banner->view)
            m_Banner->view->setHidden(true);
    }

    void orientationDidChange()
    {
        ADBannerView* view = m_Banner->view.get();
        int orientation = CurrentOrientation();
        bool landscape = orientation == 3 || orientation == 4;
        if (m_Banner->autoSize && view != nullptr)
            view->setCurrentContentSizeIdentifier(BannerSizeIdentifierFor(landscape ? 2 : 1));
        if (m_Banner->autoPosition == 2 && view != nullptr)
        {
            ScreenManager* screen = GetScreenManagerPtr();
            float scale = gServices.screenScale > 0.0f ? gServices.screenScale : 1.0f;
            int height = screen != nullptr ? int(float(screen->GetHeight()) / scale) : 0;
            float width = 0, bannerHeight = 0;
            GetSizeFromSizeIdentifier(BannerSizeIdentifierFrom(view->currentContentSizeIdentifier()), width,
                                      bannerHeight);
            SetBannerPosition(*view, 0.0f, float(height) - bannerHeight);
        }
        else if (m_Banner->autoPosition != 0 && view != nullptr)
        {
            ADRect bar = UIApplicationStatusBarFrame();
            SetBannerPosition(*view, 0.0f, landscape ? bar.width : bar.height);
        }
        if (m_Visible && view != nullptr)
            view->setHidden(false);
    }

private:
    iPhoneADBannerView* m_Banner;
    bool m_Visible = false;
};

iPhoneADBannerView::iPhoneADBannerView()
{
    if (!ADBannerView::ClassExists())
        return;
    view.reset(new ADBannerView(ADRect{0, 0, 0, 0}));
    view->setHidden(true);
    delegate.reset(new iPhoneADBannerViewDelegate());
    view->setDelegate(delegate.get());
    observer.reset(new ADBannerViewObserver(this));
}

iPhoneADBannerView::~iPhoneADBannerView()
{
    if (view)
    {
        view->setDelegate(nullptr);
        view->removeFromSuperview();
    }
    observer.reset();
    delegate.reset();
    view.reset();
}

class iPhoneADInterstitialAdDelegate : public ADInterstitialAdDelegate
{
public:
    void interstitialAdDidLoad(ADInterstitialAd&) override { error.reset(); }
    void interstitialAdDidFailWithError(ADInterstitialAd&, const ADErrorInfo& info) override
    {
        error.reset(new iPhoneADError(info));
    }
    void interstitialAdDidUnload(ADInterstitialAd&) override { SetPaused(false); }
    bool interstitialAdActionShouldBegin(ADInterstitialAd&, bool) override { return true; }
    void interstitialAdActionDidFinish(ADInterstitialAd&) override {}

    std::unique_ptr<iPhoneADError> error;
};

iPhoneADInterstitialAd::iPhoneADInterstitialAd()
{
    if (!ADInterstitialAd::ClassExists())
        return;
    ad.reset(new ADInterstitialAd());
    delegate.reset(new iPhoneADInterstitialAdDelegate());
    ad->setDelegate(delegate.get());
}

iPhoneADInterstitialAd::~iPhoneADInterstitialAd()
{
    if (ad)
        ad->setDelegate(nullptr);
    delegate.reset();
    ad.reset();
}

std::optional<std::string> BannerSizeIdentifierFor(int value)
{
    // The modern pair when the platform has it, else the older one.
    bool modern = ADBannerContentSizeIdentifierPortrait().has_value();
    if (value == 1)
        return modern ? ADBannerContentSizeIdentifierPortrait() : ADBannerContentSizeIdentifier320x50();
    if (value == 2)
        return modern ? ADBannerContentSizeIdentifierLandscape() : ADBannerContentSizeIdentifier480x32();
    return std::nullopt;
}

int BannerSizeIdentifierFrom(const std::optional<std::string>& identifier)
{
    if (!identifier)
        return 0;
    std::optional<std::string> portrait = BannerSizeIdentifierFor(1), landscape = BannerSizeIdentifierFor(2);
    if (portrait && *identifier == *portrait)
        return 1;
    if (landscape && *identifier == *landscape)
        return 2;
    return 0;
}

bool BannerVisible(const iPhoneADBannerView& banner)
{
    return banner.view && !banner.view->isHidden();
}

const iPhoneADError* BannerError(const iPhoneADBannerView& banner)
{
    return banner.delegate ? banner.delegate->error.get() : nullptr;
}

void SetBannerAutoSize(iPhoneADBannerView& banner, bool on)
{
    banner.autoSize = on;
    // The layout is applied at once.
    NotificationCenterPost(kTavroViewDidRotate);
}

void SetBannerAutoPosition(iPhoneADBannerView& banner, int position)
{
    banner.autoPosition = position;
    NotificationCenterPost(kTavroViewDidRotate);
}

void GetSizeFromSizeIdentifier(int value, float& width, float& height)
{
    width = height = 0.0f;
    if (!ADBannerView::ClassExists())
        return;
    ADBannerView::sizeFromBannerContentSizeIdentifier(BannerSizeIdentifierFor(value), width, height);
}

bool InterstitialVisible(const iPhoneADInterstitialAd& ad)
{
    return ad.ad && ad.ad->isLoaded() && ad.presented;
}

bool PresentInterstitial(iPhoneADInterstitialAd& ad)
{
    if (!ad.ad || !ad.ad->isLoaded())
        return false;
    if (InterstitialVisible(ad))
        return true;
    SetPaused(true);
    ad.ad->presentFromViewController();
    ad.presented = true;
    return true;
}

const iPhoneADError* InterstitialError(const iPhoneADInterstitialAd& ad)
{
    return ad.delegate ? ad.delegate->error.get() : nullptr;
}
