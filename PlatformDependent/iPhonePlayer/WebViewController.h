#pragma once
// An in-game web view: a page over the game with a Close button below it,
// the game paused meanwhile. Nothing in the player makes one; a caller that
// wants a page shown without leaving the game does. Main thread only.
#include <string>

#include "Platform/UIKit/UIWebView.h"

class WebViewController : public UIWebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // Lays the web view and the button over the game, shows the status bar,
    // pauses the game and loads the page.
    void Load(const std::string& url);
    // The Close button: takes both views away, hides the status bar and
    // resumes the game.
    void Action();

    void WebViewDidFailLoad(UIWebView& view, const std::string& description) override;

    const UIWebView& GetWebView() const { return m_WebView; }
    const UIButton& GetCloseButton() const { return m_CloseButton; }

private:
    UIWebView m_WebView;
    UIButton m_CloseButton;
};

// The page a failed load shows, with the description in place (escaped as
// HTML text).
std::string MakeWebViewErrorPage(const std::string& description);

// The web views' page opener on a desktop: the user's browser, through the
// same path as Application.OpenURL. The shell installs it at start-up.
bool OpenWebPageWithApplication(const std::string& url, std::string& error);
