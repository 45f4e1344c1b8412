#pragma once
// The window, its views and their controllers as the shell arranges them.
// The window's pixels are the GL context's (Platform/GL); these keep what
// the platform's window system keeps around them: the views in the window
// and which is in front, the root view controller, each view's transform
// (a rotation) and bounds, and the rotation the window offers its root
// controller when the device is turned. Orientations are the platform's
// interface orientations 1 to 4; a controller's supported set is a mask of
// 1 << orientation (2, 4, 8, 16).

#include <vector>

#include "Platform/UIKit/UIDrawList.h"
#include "Platform/UIKit/UIKeyboard.h"

inline bool operator==(const UIFrame& a, const UIFrame& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class UIWindow;

// The platform's view. `frame` is where it lies in its superview (the key
// window's views over the game are drawn there); `bounds` its own
// rectangle, turned by `rotation` around its centre.
class UIView
{
public:
    UIView() {}
    explicit UIView(const UIFrame& initialFrame) : frame(initialFrame), bounds(initialFrame) {}
    // Leaves its window and the key window's views.
    virtual ~UIView();

    UIFrame frame;
    UIFrame bounds;
    float backgroundColour[4] = {1, 1, 1, 1};
    float rotation = 0.0f;  // the transform, in radians
    float contentScaleFactor = 1.0f;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    bool autoresizesSubviews = false;
    bool flexibleSize = false;  // the autoresizing mask's flexible width and height

    // The window the view is in, or null.
    UIWindow* GetWindow() const { return m_Window; }
    void RemoveFromSuperview();
    // A touch that began in the view ended at (x, y), in view points.
    virtual void TouchEnded(float, float) {}
    virtual void Draw(UIDrawList& list) const;
    // Called when the view's bounds changed.
    virtual void LayoutSubviews() {}
    void SetBounds(const UIFrame& newBounds);

private:
    friend class UIWindow;
    UIWindow* m_Window = nullptr;
};

class UIViewController
{
public:
    virtual ~UIViewController() {}

    // The view the controller manages; not owned.
    UIView* view = nullptr;
    bool wantsFullScreenLayout = false;
    int interfaceOrientation = 1;

    virtual int SupportedInterfaceOrientations() const { return 1 << 1; }
    virtual bool ShouldAutorotate() const { return false; }
    // What systems before 6.0 ask instead of the two above; the default
    // agrees to anything the supported set holds.
    virtual bool ShouldAutorotateToInterfaceOrientation(int) const { return true; }
    virtual void WillRotateToInterfaceOrientation(int) {}
    virtual void DidRotateFromInterfaceOrientation(int) {}
};

class UIWindow
{
public:
    explicit UIWindow(const UIFrame& bounds) : m_Bounds(bounds) {}
    // The views are not owned: they leave the window with it.
    ~UIWindow();

    const UIFrame& GetBounds() const { return m_Bounds; }
    void MakeKeyAndVisible() { m_KeyAndVisible = true; }
    bool IsKeyAndVisible() const { return m_KeyAndVisible; }

    // A view already in another window leaves that one first.
    void AddSubview(UIView* view);
    void BringSubviewToFront(UIView* view);
    void RemoveSubview(UIView* view);
    const std::vector<UIView*>& GetSubviews() const { return m_Subviews; }
    UIView* GetFrontView() const { return m_Subviews.empty() ? nullptr : m_Subviews.back(); }

    // The interface orientation the window shows; a new root controller
    // takes it.
    int GetInterfaceOrientation() const { return m_InterfaceOrientation; }
    void SetInterfaceOrientation(int orientation) { m_InterfaceOrientation = orientation; }
    void SetRootViewController(UIViewController* controller);
    UIViewController* GetRootViewController() const { return m_Root; }

    // The device turned to `orientation` (1-4): the root controller turns
    // with it when the orientation is in its supported set and it agrees to
    // rotate (systems before 6.0 ask ShouldAutorotateToInterfaceOrientation
    // instead of ShouldAutorotate), hearing of the turn before and after.
    // False when nothing turned.
    bool OfferRotation(int orientation, bool osAtLeast60);

private:
    UIFrame m_Bounds;
    bool m_KeyAndVisible = false;
    int m_InterfaceOrientation = 1;
    std::vector<UIView*> m_Subviews;
    UIViewController* m_Root = nullptr;
};

// The window system's view animations (how a rotation is animated): this
// machine turns a window at once either way; the switch is kept for those
// who ask.
void UIViewSetAnimationsEnabled(bool enabled);
bool UIViewAreAnimationsEnabled();
