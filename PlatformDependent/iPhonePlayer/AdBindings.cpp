#include "PlatformDependent/iPhonePlayer/AdBindings.h"

#include <cstring>
#include <set>

#include "PlatformDependent/iPhonePlayer/AdServices.h"
#include "PlatformDependent/iPhonePlayer/DeviceWrapperSupport.h"
#include "PlatformDependent/iPhonePlayer/NativeReleaseQueue.h"
#include "Runtime/ExportGenerated/BindingsSupport.h"
#include "Runtime/ExportGenerated/InternalCallRegistration.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/Backend/ScriptingBackendValues.h"

namespace
{
// The records; null for a wrapper already released by Destroy, which every
// member treats as a platform without ads.
iPhoneADBannerView* Banner(ScriptingObjectPtr self)
{
    return (iPhoneADBannerView*)GetWrapperHandle(self);
}

ADBannerView* View(ScriptingObjectPtr self)
{
    iPhoneADBannerView* banner = Banner(self);
    return banner != nullptr ? banner->view.get() : nullptr;
}

iPhoneADInterstitialAd* Interstitial(ScriptingObjectPtr self)
{
    return (iPhoneADInterstitialAd*)GetWrapperHandle(self);
}

// A new TavroEngine.ADError, made without its constructor, fields set by
// name; null for no error.
ScriptingObjectPtr NewADError(const iPhoneADError* error)
{
    if (error == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetEngineClass("ADError");
    ScriptingObjectPtr object = NewScriptingObject(klass, false);
    if (object == nullptr)
        return nullptr;
    int32_t code = error->code;
    if (ScriptingFieldPtr field = GetScriptingField(klass, "m_Code"))
        SetScriptingFieldValue(object, field, &code);
    if (ScriptingFieldPtr field = GetScriptingField(klass, "m_Description"))
        SetScriptingFieldObject(object, field, (ScriptingObjectPtr)ScriptingStringFromStdString(error->description));
    if (ScriptingFieldPtr field = GetScriptingField(klass, "m_Reason"))
        SetScriptingFieldObject(object, field, (ScriptingObjectPtr)ScriptingStringFromStdString(error->reason));
    return object;
}

void ADBannerView_InitWrapper(ScriptingObjectPtr self)
{
    RunPendingNativeReleases();
    SetWrapperHandle(self, new iPhoneADBannerView());
}

void ADBannerView_Destroy(ScriptingObjectPtr self)
{
    iPhoneADBannerView* banner = Banner(self);
    if (banner == nullptr)
        return;
    SetWrapperHandle(self, nullptr);
    // The view and its observer belong to the main thread's view tree.
    ReleaseOnMainThread([banner] { delete banner; });
}

void ADBannerView_Show(ScriptingObjectPtr self)
{
    if (ADBannerView* view = View(self))
        view->setHidden(false);
}
void ADBannerView_Hide(ScriptingObjectPtr self)
{
    if (ADBannerView* view = View(self))
        view->setHidden(true);
}
ScriptingBool ADBannerView_get_visible(ScriptingObjectPtr self)
{
    iPhoneADBannerView* banner = Banner(self);
    return banner != nullptr && BannerVisible(*banner);
}
ScriptingBool ADBannerView_get_loaded(ScriptingObjectPtr self)
{
    ADBannerView* view = View(self);
    return view != nullptr && view->isBannerLoaded();
}
ScriptingBool ADBannerView_get_actionInProgress(ScriptingObjectPtr self)
{
    ADBannerView* view = View(self);
    return view != nullptr && view->isBannerViewActionInProgress();
}
void ADBannerView_CancelAction(ScriptingObjectPtr self)
{
    if (ADBannerView* view = View(self))
        view->cancelBannerViewAction();
}
ScriptingObjectPtr ADBannerView_get_error(ScriptingObjectPtr self)
{
    iPhoneADBannerView* banner = Banner(self);
    return banner != nullptr ? NewADError(BannerError(*banner)) : nullptr;
}
int ADBannerView_get_currentSizeIdentifier(ScriptingObjectPtr self)
{
    ADBannerView* view = View(self);
    return view != nullptr ? BannerSizeIdentifierFrom(view->currentContentSizeIdentifier()) : 0;
}
void ADBannerView_set_currentSizeIdentifier(ScriptingObjectPtr self, int value)
{
    if (ADBannerView* view = View(self))
        view->setCurrentContentSizeIdentifier(BannerSizeIdentifierFor(value));
}

ScriptingArrayPtr ADBannerView_get_requiredSizeIdentifiers(ScriptingObjectPtr self)
{
    ScriptingClassPtr klass = GetEngineClass("ADSizeIdentifier");
    if (klass == nullptr)
        return nullptr;
    std::vector<int32_t> values;
    if (ADBannerView* view = View(self))
        for (const std::string& identifier : view->requiredContentSizeIdentifiers())
            if (int value = BannerSizeIdentifierFrom(identifier))
                values.push_back(value);
    ScriptingArrayPtr array = NewScriptingArray(klass, values.size());
    if (!values.empty())
        memcpy(GetScriptingArrayStart(array, 4), values.data(), values.size() * 4);
    return array;
}

void ADBannerView_set_requiredSizeIdentifiers(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    ADBannerView* view = View(self);
    if (view == nullptr)
        return;
    // No array sets no identifiers.
    std::set<std::string> identifiers;
    int count = values != nullptr ? GetScriptingArraySize(values) : 0;
    const int32_t* elements = count > 0 ? (const int32_t*)GetScriptingArrayStart(values, 4) : nullptr;
    for (int i = 0; i < count; i++)
        if (std::optional<std::string> identifier = BannerSizeIdentifierFor(elements[i]))
            identifiers.insert(*identifier);
    view->setRequiredContentSizeIdentifiers(identifiers);
}

ScriptingBool ADBannerView_get_autoSize(ScriptingObjectPtr self)
{
    iPhoneADBannerView* banner = Banner(self);
    return banner != nullptr && banner->autoSize;
}
void ADBannerView_set_autoSize(ScriptingObjectPtr self, ScriptingBool on)
{
    if (iPhoneADBannerView* banner = Banner(self))
        SetBannerAutoSize(*banner, on);
}
int ADBannerView_get_autoPosition(ScriptingObjectPtr self)
{
    iPhoneADBannerView* banner = Banner(self);
    return banner != nullptr ? banner->autoPosition : 0;
}
void ADBannerView_set_autoPosition(ScriptingObjectPtr self, int position)
{
    if (iPhoneADBannerView* banner = Banner(self))
        SetBannerAutoPosition(*banner, position);
}
void ADBannerView_INTERNAL_get_position(ScriptingObjectPtr self, Vector2f* out)
{
    if (out == nullptr)
        return;
    ADBannerView* view = View(self);
    *out = view != nullptr ? Vector2f(view->frame().x, view->frame().y) : Vector2f(0.0f, 0.0f);
}
void ADBannerView_INTERNAL_set_position(ScriptingObjectPtr self, const Vector2f* position)
{
    ADBannerView* view = View(self);
    if (view == nullptr || position == nullptr)
        return;
    ADRect frame = view->frame();
    frame.x = position->x;
    frame.y = position->y;
    view->setFrame(frame);
}
Vector2f ADBannerView_GetSizeFromSizeIdentifier(int value)
{
    float width = 0, height = 0;
    GetSizeFromSizeIdentifier(value, width, height);
    return Vector2f(width, height);
}

void ADInterstitialAd_InitWrapper(ScriptingObjectPtr self)
{
    RunPendingNativeReleases();
    SetWrapperHandle(self, new iPhoneADInterstitialAd());
}
void ADInterstitialAd_Destroy(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    if (ad == nullptr)
        return;
    SetWrapperHandle(self, nullptr);
    ReleaseOnMainThread([ad] { delete ad; });
}
ScriptingBool ADInterstitialAd_get_loaded(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    return ad != nullptr && ad->ad && ad->ad->isLoaded();
}
ScriptingBool ADInterstitialAd_get_actionInProgress(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    return ad != nullptr && ad->ad && ad->ad->isActionInProgress();
}
void ADInterstitialAd_CancelAction(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    if (ad != nullptr && ad->ad)
        ad->ad->cancelAction();
}
ScriptingBool ADInterstitialAd_get_visible(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    return ad != nullptr && InterstitialVisible(*ad);
}
ScriptingBool ADInterstitialAd_Present(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    return ad != nullptr && PresentInterstitial(*ad);
}
ScriptingObjectPtr ADInterstitialAd_get_error(ScriptingObjectPtr self)
{
    iPhoneADInterstitialAd* ad = Interstitial(self);
    return ad != nullptr ? NewADError(InterstitialError(*ad)) : nullptr;
}
} // namespace

void RegisterAdBindings()
{
    static const InternalCallEntry kCalls[] = {
        {"TavroEngine.ADBannerView::InitWrapper", (const void*)&ADBannerView_InitWrapper},
        {"TavroEngine.ADBannerView::Destroy", (const void*)&ADBannerView_Destroy},
        {"TavroEngine.ADBannerView::Show", (const void*)&ADBannerView_Show},
        {"TavroEngine.ADBannerView::Hide", (const void*)&ADBannerView_Hide},
        {"TavroEngine.ADBannerView::get_visible", (const void*)&ADBannerView_get_visible},
        {"TavroEngine.ADBannerView::get_loaded", (const void*)&ADBannerView_get_loaded},
        {"TavroEngine.ADBannerView::get_actionInProgress", (const void*)&ADBannerView_get_actionInProgress},
        {"TavroEngine.ADBannerView::CancelAction", (const void*)&ADBannerView_CancelAction},
        {"TavroEngine.ADBannerView::get_error", (const void*)&ADBannerView_get_error},
        {"TavroEngine.ADBannerView::get_currentSizeIdentifier", (const void*)&ADBannerView_get_currentSizeIdentifier},
        {"TavroEngine.ADBannerView::set_currentSizeIdentifier", (const void*)&ADBannerView_set_currentSizeIdentifier},
        {"TavroEngine.ADBannerView::get_requiredSizeIdentifiers",
         (const void*)&ADBannerView_get_requiredSizeIdentifiers},
        {"TavroEngine.ADBannerView::set_requiredSizeIdentifiers",
         (const void*)&ADBannerView_set_requiredSizeIdentifiers},
        {"TavroEngine.ADBannerView::get_autoSize", (const void*)&ADBannerView_get_autoSize},
        {"TavroEngine.ADBannerView::set_autoSize", (const void*)&ADBannerView_set_autoSize},
        {"TavroEngine.ADBannerView::get_autoPosition", (const void*)&ADBannerView_get_autoPosition},
        {"TavroEngine.ADBannerView::set_autoPosition", (const void*)&ADBannerView_set_autoPosition},
        {"TavroEngine.ADBannerView::INTERNAL_get_position", (const void*)&ADBannerView_INTERNAL_get_position},
        {"TavroEngine.ADBannerView::INTERNAL_set_position", (const void*)&ADBannerView_INTERNAL_set_position},
        {"TavroEngine.ADBannerView::GetSizeFromSizeIdentifier", (const void*)&ADBannerView_GetSizeFromSizeIdentifier},
        {"TavroEngine.ADInterstitialAd::InitWrapper", (const void*)&ADInterstitialAd_InitWrapper},
        {"TavroEngine.ADInterstitialAd::Destroy", (const void*)&ADInterstitialAd_Destroy},
        {"TavroEngine.ADInterstitialAd::get_loaded", (const void*)&ADInterstitialAd_get_loaded},
        {"TavroEngine.ADInterstitialAd::get_actionInProgress", (const void*)&ADInterstitialAd_get_actionInProgress},
        {"TavroEngine.ADInterstitialAd::CancelAction", (const void*)&ADInterstitialAd_CancelAction},
        {"TavroEngine.ADInterstitialAd::get_visible", (const void*)&ADInterstitialAd_get_visible},
        {"TavroEngine.ADInterstitialAd::Present", (const void*)&ADInterstitialAd_Present},
        {"TavroEngine.ADInterstitialAd::get_error", (const void*)&ADInterstitialAd_get_error},
    };
    RegisterInternalCalls(kCalls);
}
