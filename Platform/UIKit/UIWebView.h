#pragma once
// Views of our kit that lie over the game in the key window: a web view and
// a button. On a desktop the web view's pages open in the user's browser
// (through the page opener the shell installs); the view keeps the HTML it
// is given to show itself, and reports a page that cannot be opened to its
// delegate.
#include <functional>
#include <string>
#include <vector>

#include "Platform/UIKit/UIDrawList.h"
#include "Platform/UIKit/UIWindow.h"

// The key window's subviews, drawn in order over the game; a view removes
// itself when destroyed.
void UIKeyWindowAddSubview(UIView* view);
void UIKeyWindowRemoveSubview(UIView* view);
bool UIKeyWindowContains(const UIView* view);
const std::vector<UIView*>& UIKeyWindowSubviews();
// A touch (by identity, phases as UITouchRecord's) at view points: true when
// it belongs to a subview, from a start inside one to its end, which then
// goes to that view.
bool UIKeyWindowHandleTouch(const void* identity, int phase, float x, float y);
void UIKeyWindowDraw(UIDrawList& list);

void UIApplicationSetStatusBarHidden(bool hidden);
bool UIApplicationIsStatusBarHidden();

class UIButton : public UIView
{
public:
    std::string title;
    float titleColour[4] = {0.2f, 0.33f, 0.53f, 1};
    float fontSize = 15.0f;
    // Called when a touch that began in the button ends inside it.
    std::function<void()> action;
    void TouchEnded(float x, float y) override;
    void Draw(UIDrawList& list) const override;
};

class UIWebView;
class UIWebViewDelegate
{
public:
    virtual ~UIWebViewDelegate() {}
    virtual void WebViewDidStartLoad(UIWebView&) {}
    virtual void WebViewDidFinishLoad(UIWebView&) {}
    virtual void WebViewDidFailLoad(UIWebView&, const std::string& description) = 0;
};

// Where the web view's pages are shown: true when the URL was handed on,
// else false with the reason for the user.
typedef bool UIWebPageOpener(const std::string& url, std::string& error);
// Null: pages cannot be shown ("no browser").
void UIWebViewSetPageOpener(UIWebPageOpener* opener);

class UIWebView : public UIView
{
public:
    bool scalesPageToFit = false;
    UIWebViewDelegate* delegate = nullptr;

    // Starts showing the page at the URL: the delegate hears the start, then
    // the finish once the opener took it, or the failure.
    void LoadRequest(const std::string& url);
    void LoadHTMLString(const std::string& html, const std::string& baseURL);
    const std::string& GetURL() const { return m_URL; }
    const std::string& GetHTML() const { return m_HTML; }
    // The HTML's text without its markup, entities decoded, a line per <br>.
    std::string GetShownText() const;
    void Draw(UIDrawList& list) const override;

private:
    std::string m_URL;
    std::string m_HTML;
    std::string m_BaseURL;
};

// The text for an HTML page, with &, <, > and quotes escaped.
std::string UIEscapeHTML(const std::string& text);
