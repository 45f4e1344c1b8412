/*
 * Keeps the views that lie over the game, sends touches to them and draws them, and implements the
 * button and web view among them. The subview list holds plain pointers, back to front: drawing
 * walks it forwards, touch starts search it backwards. A touch stays with the view it began in
 * until it ends or that view is removed. The web view hands URLs to the installed opener, reports
 * the outcome to its delegate, and draws either its HTML's text or the URL.
 */
#include "Platform/UIKit/UIWebView.h"

#include <algorithm>
#include <cstring>

namespace
{
std::vector<UIView*> gSubviews;
// The touches that began in a subview, and that view.
struct OwnedTouch
{
    const void* identity;
    UIView* view;
};
std::vector<OwnedTouch> gTouches;
bool gStatusBarHidden = true;
UIWebPageOpener* gOpener = nullptr;

const float kPageTextColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kErrorTextColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kPageFontSize = 15.0f;
const float kLargeFontSize = 28.0f;
const float kPageInset = 8.0f;

// Called with i at an '&'. An entity not in the table yields just the '&', and the rest follows as
// ordinary text. Decoded text is not scanned again, so "&amp;lt;" becomes "&lt;".
void DecodeEntity(const std::string& html, size_t& i, std::string& out)
{
    static const struct
    {
        const char* name;
        const char* text;
    } kEntities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    for (const auto& entity : kEntities)
        if (html.compare(i, strlen(entity.name), entity.name) == 0)
        {
            out += entity.text;
            i += strlen(entity.name);
            return;
        }
    out += '&';
    ++i;
}
} // namespace

void UIKeyWindowAddSubview(UIView* view)
{
    // Adding a view twice keeps its first place in the order.
    if (view != nullptr && !UIKeyWindowContains(view))
        gSubviews.push_back(view);
}

void UIKeyWindowRemoveSubview(UIView* view)
{
    gSubviews.erase(std::remove(gSubviews.begin(), gSubviews.end(), view), gSubviews.end());
    // Touches still held by the view go too, or a later end would be sent to a view that may be
    // destroyed.
    gTouches.erase(std::remove_if(gTouches.begin(), gTouches.end(), [view](const OwnedTouch& t) { return t.view == view; }),
                   gTouches.end());
}

bool UIKeyWindowContains(const UIView* view)
{
    return std::find(gSubviews.begin(), gSubviews.end(), view) != gSubviews.end();
}

const std::vector<UIView*>& UIKeyWindowSubviews()
{
    return gSubviews;
}

bool UIKeyWindowHandleTouch(const void* identity, int phase, float x, float y)
{
    auto owned = std::find_if(gTouches.begin(), gTouches.end(),
                              [identity](const OwnedTouch& t) { return t.identity == identity; });
    if (phase == 0)
    {
        // The topmost view under the touch takes it.
        for (auto view = gSubviews.rbegin(); view != gSubviews.rend(); ++view)
            if (UIFrameContains((*view)->frame, x, y))
            {
                // An identity has at most one entry, so a new start replaces the owner if an
                // earlier end never came.
                if (owned != gTouches.end())
                    owned->view = *view;
                else
                    gTouches.push_back(OwnedTouch{identity, *view});
                return true;
            }
        return false;
    }
    // A touch that began outside the subviews is not claimed, even when it moves over one.
    if (owned == gTouches.end())
        return false;
    if (phase == 3 || phase == 4)
    {
        UIView* view = owned->view;
        // The entry goes before the call: TouchEnded may remove views, which changes gTouches and
        // would invalidate the iterator. Phase 4 drops the touch without telling the view.
        gTouches.erase(owned);
        // The view may remove itself from the window here.
        if (phase == 3)
            view->TouchEnded(x, y);
    }
    return true;
}

void UIKeyWindowDraw(UIDrawList& list)
{
    for (const UIView* view : gSubviews)
        view->Draw(list);
}

void UIApplicationSetStatusBarHidden(bool hidden)
{
    gStatusBarHidden = hidden;
}

bool UIApplicationIsStatusBarHidden()
{
    return gStatusBarHidden;
}

void UIButton::TouchEnded(float x, float y)
{
    if (UIFrameContains(frame, x, y) && action)
        action();
}

void UIButton::Draw(UIDrawList& list) const
{
    UIView::Draw(list);
    list.AddText(frame, title, titleColour, fontSize, -1, false);
}

void UIWebViewSetPageOpener(UIWebPageOpener* opener)
{
    gOpener = opener;
}

void UIWebView::LoadRequest(const std::string& url)
{
    m_URL = url;
    // The old HTML is cleared before the delegate hears anything, so a delegate that loads an
    // error page in its failure call keeps that page.
    m_HTML.clear();
    m_BaseURL.clear();
    if (delegate != nullptr)
        delegate->WebViewDidStartLoad(*this);
    // Reported as it stands when there is no opener, or when the opener fails without writing a
    // reason.
    std::string error = "no browser is there to show the page";
    if (gOpener != nullptr && gOpener(url, error))
    {
        if (delegate != nullptr)
            delegate->WebViewDidFinishLoad(*this);
        return;
    }
    if (delegate != nullptr)
        delegate->WebViewDidFailLoad(*this, error);
}

void UIWebView::LoadHTMLString(const std::string& html, const std::string& baseURL)
{
    // The URL stays and the delegate is not called. Draw prefers the HTML while it is not empty.
    m_HTML = html;
    m_BaseURL = baseURL;
}

// One pass over the HTML: "a<br>b &lt; c" gives "a", a newline, then "b < c". Other tags vanish
// without a trace, including a br with attributes.
std::string UIWebView::GetShownText() const
{
    std::string out;
    for (size_t i = 0; i < m_HTML.size();)
    {
        if (m_HTML[i] == '<')
        {
            size_t end = m_HTML.find('>', i);
            // A tag that never closes ends the text here.
            if (end == std::string::npos)
                break;
            std::string tag = m_HTML.substr(i + 1, end - i - 1);
            std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return char(tolower(c)); });
            if (tag == "br" || tag == "br/" || tag == "br /")
                out += '\n';
            i = end + 1;
        }
        else if (m_HTML[i] == '&')
            DecodeEntity(m_HTML, i, out);
        else
            out += m_HTML[i++];
    }
    return out;
}

void UIWebView::Draw(UIDrawList& list) const
{
    UIView::Draw(list);
    // The inset comes off both sides: a frame 100 wide leaves 84.
    UIFrame inside{frame.x + kPageInset, frame.y + kPageInset, frame.width - 2 * kPageInset,
                   frame.height - 2 * kPageInset};
    if (!m_HTML.empty())
    {
        // The pages this view is given are its own error page: large, red.
        list.AddText(inside, GetShownText(), kErrorTextColour, kLargeFontSize, -1, true);
        return;
    }
    if (!m_URL.empty())
        list.AddText(inside, "Opened in your browser:\n" + m_URL, kPageTextColour, kPageFontSize, -1, true);
}

std::string UIEscapeHTML(const std::string& text)
{
    std::string out;
    // Each source character is escaped once, so the '&' of an added entity is not escaped again.
    // GetShownText turns these five entities back.
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
