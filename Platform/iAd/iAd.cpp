/*
 * Plays scripted ad events to simulated banners and interstitials through one shared kit record.
 * iAdConfigure fills in that record, ads enrol in their constructors and leave in their
 * destructors, and iAdPump moves each ad along the script by the ad's own age. Both iAdPump and
 * iAdDeliver end in an ad's Deliver, which changes the ad's flags and calls its delegate. As a
 * delegate can delete ads during such a call, the loops run over copies of the lists and look each
 * ad up in the live list first. Nothing here locks.
 */
#include "Platform/iAd/iAd.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace
{
struct ScriptEvent
{
    double time;
    nlohmann::json event;
};

// The record that the functions below share. The pointers in the two lists are not owned; an ad's
// constructor adds it and its destructor takes it out. now is the time of the latest iAdPump, 0
// before the first.
struct AdKit
{
    bool banner = false;
    bool interstitial = false;
    std::string sizeIdentifiers = "none";
    ADRect statusBar = {0, 0, 0, 0};
    std::vector<ScriptEvent> script;
    double now = 0.0;
    std::vector<ADBannerView*> banners;
    std::vector<ADInterstitialAd*> interstitials;
};

AdKit& Kit()
{
    static AdKit kit;
    return kit;
}

// A missing code becomes 0. A description or reason that is missing or not a string stays unset
// rather than turning into an empty text, so a delegate can tell the two apart.
ADErrorInfo ErrorFrom(const nlohmann::json& details)
{
    ADErrorInfo error{details.value("code", 0), std::nullopt, std::nullopt};
    if (details.contains("description") && details["description"].is_string())
        error.localizedDescription = details["description"].get<std::string>();
    if (details.contains("reason") && details["reason"].is_string())
        error.localizedFailureReason = details["reason"].get<std::string>();
    return error;
}

template<class T>
bool Alive(const std::vector<T*>& all, T* ad)
{
    return std::find(all.begin(), all.end(), ad) != all.end();
}

// ads is a copy while live is the kit's own list. A delegate that deletes or creates ads during
// the loop changes live but not ads, and an ad that is gone by its turn is skipped instead of
// being called through a dead pointer.
template<class T>
void DeliverTo(std::vector<T*> ads, const std::vector<T*>& live, const nlohmann::json& event)
{
    for (T* ad : ads)
        if (Alive(live, ad))
            ad->Deliver(event.value("event", std::string()), event);
}
} // namespace

std::optional<std::string> ADBannerContentSizeIdentifierPortrait()
{
    if (Kit().sizeIdentifiers != "modern")
        return std::nullopt;
    return std::string("ADBannerContentSizeIdentifierPortrait");
}

std::optional<std::string> ADBannerContentSizeIdentifierLandscape()
{
    if (Kit().sizeIdentifiers != "modern")
        return std::nullopt;
    return std::string("ADBannerContentSizeIdentifierLandscape");
}

std::optional<std::string> ADBannerContentSizeIdentifier320x50()
{
    if (Kit().sizeIdentifiers != "modern" && Kit().sizeIdentifiers != "legacy")
        return std::nullopt;
    return std::string("ADBannerContentSizeIdentifier320x50");
}

std::optional<std::string> ADBannerContentSizeIdentifier480x32()
{
    if (Kit().sizeIdentifiers != "modern" && Kit().sizeIdentifiers != "legacy")
        return std::nullopt;
    return std::string("ADBannerContentSizeIdentifier480x32");
}

bool ADBannerView::ClassExists()
{
    return Kit().banner;
}

void ADBannerView::sizeFromBannerContentSizeIdentifier(const std::optional<std::string>& identifier, float& width,
                                                       float& height)
{
    width = height = 0.0f;
    if (!identifier)
        return;
    if (*identifier == "ADBannerContentSizeIdentifierPortrait" || *identifier == "ADBannerContentSizeIdentifier320x50")
        width = 320.0f, height = 50.0f;
    else if (*identifier == "ADBannerContentSizeIdentifierLandscape" ||
             *identifier == "ADBannerContentSizeIdentifier480x32")
        width = 480.0f, height = 32.0f;
}

ADBannerView::ADBannerView(const ADRect& frame) : m_Frame(frame)
{
    // The ad's age counts from the last pumped time. A banner made after a pump at 2.0 gets an
    // event of time 0.5 in the first pump at 2.5 or later.
    creationTime = Kit().now;
    Kit().banners.push_back(this);
}

ADBannerView::~ADBannerView()
{
    std::vector<ADBannerView*>& all = Kit().banners;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ADBannerView::cancelBannerViewAction()
{
    if (!m_ActionInProgress)
        return;
    // Cleared before the delegate hears of it, so a delegate that cancels again from its callback
    // stops at the check above and is not called twice.
    m_ActionInProgress = false;
    if (m_Delegate != nullptr)
        m_Delegate->bannerViewActionDidFinish(*this);
}

// Resizes the frame but keeps its position. An identifier that is absent or unknown shrinks it to
// 0 by 0.
void ADBannerView::setCurrentContentSizeIdentifier(const std::optional<std::string>& identifier)
{
    m_CurrentSize = identifier;
    float width = 0, height = 0;
    sizeFromBannerContentSizeIdentifier(identifier, width, height);
    m_Frame.width = width;
    m_Frame.height = height;
}

void ADBannerView::Deliver(const std::string& event, const nlohmann::json& details)
{
    if (event == "load")
    {
        m_Loaded = true;
        if (m_Delegate != nullptr)
            m_Delegate->bannerViewDidLoadAd(*this);
    }
    else if (event == "fail")
    {
        m_Loaded = false;
        if (m_Delegate != nullptr)
            m_Delegate->bannerViewDidFailToReceiveAdWithError(*this, ErrorFrom(details));
    }
    else if (event == "actionBegin" && m_Loaded && !m_ActionInProgress)
    {
        // Without a delegate the action is allowed. One that leaves the application is not marked
        // as in progress, so a later actionEnd finds nothing to finish and the delegate gets no
        // finish call.
        bool leaves = details.value("leavesApplication", false);
        if (m_Delegate == nullptr || m_Delegate->bannerViewActionShouldBegin(*this, leaves))
            m_ActionInProgress = !leaves;
    }
    else if (event == "actionEnd")
        cancelBannerViewAction();
}

bool ADInterstitialAd::ClassExists()
{
    return Kit().interstitial;
}

ADInterstitialAd::ADInterstitialAd()
{
    creationTime = Kit().now;
    Kit().interstitials.push_back(this);
}

ADInterstitialAd::~ADInterstitialAd()
{
    std::vector<ADInterstitialAd*>& all = Kit().interstitials;
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ADInterstitialAd::cancelAction()
{
    if (!m_ActionInProgress)
        return;
    m_ActionInProgress = false;
    if (m_Delegate != nullptr)
        m_Delegate->interstitialAdActionDidFinish(*this);
}

void ADInterstitialAd::presentFromViewController()
{
    if (m_Loaded)
        m_Presentations++;
}

void ADInterstitialAd::Deliver(const std::string& event, const nlohmann::json& details)
{
    if (event == "load")
    {
        m_Loaded = true;
        if (m_Delegate != nullptr)
            m_Delegate->interstitialAdDidLoad(*this);
    }
    else if (event == "fail")
    {
        m_Loaded = false;
        if (m_Delegate != nullptr)
            m_Delegate->interstitialAdDidFailWithError(*this, ErrorFrom(details));
    }
    else if (event == "unload")
    {
        // From here an actionBegin is ignored until another load. An action already in progress
        // goes on until actionEnd or cancelAction.
        m_Loaded = false;
        if (m_Delegate != nullptr)
            m_Delegate->interstitialAdDidUnload(*this);
    }
    else if (event == "actionBegin" && m_Loaded && !m_ActionInProgress)
    {
        bool leaves = details.value("leavesApplication", false);
        if (m_Delegate == nullptr || m_Delegate->interstitialAdActionShouldBegin(*this, leaves))
            m_ActionInProgress = !leaves;
    }
    else if (event == "actionEnd")
        cancelAction();
}

ADRect UIApplicationStatusBarFrame()
{
    return Kit().statusBar;
}

void iAdConfigure(const nlohmann::json& settings)
{
    AdKit& kit = Kit();
    // Everything first goes back to the state without settings, so settings that are not an object
    // leave no ad classes, and nothing of an earlier script remains.
    kit.banner = kit.interstitial = false;
    kit.sizeIdentifiers = "none";
    kit.statusBar = ADRect{0, 0, 0, 0};
    kit.script.clear();
    if (!settings.is_object())
        return;
    kit.banner = settings.value("banner", false);
    kit.interstitial = settings.value("interstitial", false);
    kit.sizeIdentifiers = settings.value("sizeIdentifiers", std::string("modern"));
    auto bar = settings.find("statusBar");
    if (bar != settings.end() && bar->is_array() && bar->size() == 2 && (*bar)[0].is_number() && (*bar)[1].is_number())
        kit.statusBar = ADRect{0, 0, (*bar)[0].get<float>(), (*bar)[1].get<float>()};
    auto script = settings.find("script");
    if (script != settings.end() && script->is_array())
        for (const nlohmann::json& entry : *script)
            if (entry.is_object())
                kit.script.push_back(ScriptEvent{entry.value("time", 0.0), entry});
    // iAdPump stops at the first event that is not yet due, so the script has to ascend in time.
    // The stable sort keeps events of equal time in their written order, such as a load and an
    // actionBegin both at 1.0.
    std::stable_sort(kit.script.begin(), kit.script.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
}

void iAdPump(double now)
{
    AdKit& kit = Kit();
    kit.now = now;
    for (ADBannerView* banner : std::vector<ADBannerView*>(kit.banners))
        while (Alive(kit.banners, banner) && banner->nextEvent < kit.script.size() &&
               kit.script[banner->nextEvent].time <= now - banner->creationTime)
        {
            // The position moves on before the event is delivered, so a pump started from a
            // delegate does not repeat it. Events for the other kind are stepped over too, as both
            // kinds index the same script.
            const nlohmann::json& event = kit.script[banner->nextEvent++].event;
            if (event.value("target", std::string()) == "banner")
                banner->Deliver(event.value("event", std::string()), event);
        }
    for (ADInterstitialAd* ad : std::vector<ADInterstitialAd*>(kit.interstitials))
        while (Alive(kit.interstitials, ad) && ad->nextEvent < kit.script.size() &&
               kit.script[ad->nextEvent].time <= now - ad->creationTime)
        {
            const nlohmann::json& event = kit.script[ad->nextEvent++].event;
            if (event.value("target", std::string()) == "interstitial")
                ad->Deliver(event.value("event", std::string()), event);
        }
}

void iAdDeliver(const nlohmann::json& event)
{
    AdKit& kit = Kit();
    if (!event.is_object())
        return;
    std::string target = event.value("target", std::string());
    if (target == "banner")
        DeliverTo(kit.banners, kit.banners, event);
    else if (target == "interstitial")
        DeliverTo(kit.interstitials, kit.interstitials, event);
}
