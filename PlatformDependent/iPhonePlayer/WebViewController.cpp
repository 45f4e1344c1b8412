/*
 * Shows a web page over the paused game and returns to the game when the button is pressed. Load
 * puts both views into the key window and pauses the player, and Action, wired to the button,
 * undoes this. A failed load comes back through the delegate call and is replaced by an error
 * page.
 */
#include "PlatformDependent/iPhonePlayer/WebViewController.h"

#include "PlatformDependent/iPhonePlayer/ApplicationShellBindings.h"
#include "Runtime/Misc/Player/Player.h"

namespace
{
const char kErrorPageStart[] = "<html><center><font size=+5 color='red'>An error occurred:<br>";
const char kErrorPageEnd[] = "</font></center></html>";
} // namespace

std::string MakeWebViewErrorPage(const std::string& description)
{
    // The description may carry a URL or other outside text: it is shown as
    // text, never read as markup.
    return kErrorPageStart + UIEscapeHTML(description) + kErrorPageEnd;
}

WebViewController::WebViewController()
{
    // The frames stack without a gap: 16 + 432 = 448, where the button starts, and it ends at 480.
    m_WebView.frame = UIFrame{0, 16, 320, 432};
    m_WebView.scalesPageToFit = true;
    m_WebView.delegate = this;
    m_CloseButton.frame = UIFrame{0, 448, 320, 32};
    m_CloseButton.title = "Close";
    // A clear background: only the title shows.
    m_CloseButton.backgroundColour[3] = 0.0f;
    m_CloseButton.action = [this]() { Action(); };
}

WebViewController::~WebViewController()
{
    // The window was given the addresses of these two members, so they leave it before they are
    // destroyed.
    UIKeyWindowRemoveSubview(&m_WebView);
    UIKeyWindowRemoveSubview(&m_CloseButton);
}

void WebViewController::Load(const std::string& url)
{
    UIKeyWindowAddSubview(&m_WebView);
    UIKeyWindowAddSubview(&m_CloseButton);
    UIApplicationSetStatusBarHidden(false);
    SetPlayerPause(kPlayerPaused);
    m_WebView.LoadRequest(url);
}

void WebViewController::Action()
{
    UIKeyWindowRemoveSubview(&m_WebView);
    UIKeyWindowRemoveSubview(&m_CloseButton);
    UIApplicationSetStatusBarHidden(true);
    SetPlayerPause(kPlayerRunning);
}

void WebViewController::WebViewDidFailLoad(UIWebView& view, const std::string& description)
{
    view.LoadHTMLString(MakeWebViewErrorPage(description), "");
}

bool OpenWebPageWithApplication(const std::string& url, std::string& error)
{
    if (OpenURLWithApplication(url))
        return true;
    // Written only on failure; on success the caller's string is left as it was.
    error = "The page could not be handed to the browser.";
    return false;
}
