/*
 * Maintains the links between windows, views and the root controller, and carries out rotations. A
 * view's window pointer and the window's list change together, and each side clears the link when
 * it is destroyed, so neither is left pointing at the other. Nothing is owned here.
 */
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

#include "Platform/UIKit/UIWebView.h"

namespace
{
bool gAnimationsEnabled = true;
} // namespace

UIView::~UIView()
{
    UIKeyWindowRemoveSubview(this);
    RemoveFromSuperview();
}

void UIView::Draw(UIDrawList& list) const
{
    if (backgroundColour[3] > 0)
        list.AddBox(frame, backgroundColour);
}

void UIView::RemoveFromSuperview()
{
    if (m_Window != nullptr)
        m_Window->RemoveSubview(this);
}

void UIView::SetBounds(const UIFrame& newBounds)
{
    // Unchanged bounds cause no layout. The new bounds are stored first, so LayoutSubviews sees
    // them.
    if (bounds == newBounds)
        return;
    bounds = newBounds;
    LayoutSubviews();
}

UIWindow::~UIWindow()
{
    for (UIView* view : m_Subviews)
        view->m_Window = nullptr;
}

void UIWindow::AddSubview(UIView* view)
{
    if (view == nullptr)
        return;
    // This also covers a view already in this window: it moves to the front instead of being
    // listed twice.
    view->RemoveFromSuperview();
    m_Subviews.push_back(view);
    view->m_Window = this;
}

void UIWindow::BringSubviewToFront(UIView* view)
{
    auto found = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (found == m_Subviews.end())
        return;
    m_Subviews.erase(found);
    m_Subviews.push_back(view);
}

void UIWindow::RemoveSubview(UIView* view)
{
    auto found = std::find(m_Subviews.begin(), m_Subviews.end(), view);
    if (found == m_Subviews.end())
        return;
    m_Subviews.erase(found);
    view->m_Window = nullptr;
}

void UIWindow::SetRootViewController(UIViewController* controller)
{
    m_Root = controller;
    if (controller != nullptr)
        controller->interfaceOrientation = m_InterfaceOrientation;
}

bool UIWindow::OfferRotation(int orientation, bool osAtLeast60)
{
    if (m_Root == nullptr || orientation < 1 || orientation > 4)
        return false;
    // Orientation 3 tests bit 8; the default set, 2, holds orientation 1 alone.
    if ((m_Root->SupportedInterfaceOrientations() & (1 << orientation)) == 0)
        return false;
    if (osAtLeast60 ? !m_Root->ShouldAutorotate() : !m_Root->ShouldAutorotateToInterfaceOrientation(orientation))
        return false;
    // Held locally so that both calls reach the same controller even if the first one sets another
    // root. In the first call interfaceOrientation is still the old value, in the second the new
    // one.
    UIViewController* root = m_Root;
    const int previous = root->interfaceOrientation;
    root->WillRotateToInterfaceOrientation(orientation);
    root->interfaceOrientation = orientation;
    m_InterfaceOrientation = orientation;
    root->DidRotateFromInterfaceOrientation(previous);
    return true;
}

void UIViewSetAnimationsEnabled(bool enabled)
{
    gAnimationsEnabled = enabled;
}

bool UIViewAreAnimationsEnabled()
{
    return gAnimationsEnabled;
}
