/*
 * Sorts window sizes into an orientation and a wide flag, keeps the side insets, and emits
 * changed() after the new values are stored, so listeners read the new state.
 */
#include "app/ScreenLayoutNotifier.h"

#include <algorithm>

namespace lumora {

// The shorter side decides in landscape: 900 x 540 is not wide, 900 x 541 is. A square window
// counts as portrait.
bool ScreenLayoutNotifier::wideFor(double width, double height)
{
    return height < width ? height > 540 : width > 600;
}

void ScreenLayoutNotifier::updateScreenLayout(double width, double height)
{
    const Orientation o = height < width ? Orientation::landscape : Orientation::portrait;
    const bool wide = wideFor(width, height);
    if (o == m_orientation && wide == m_isWide)
        return;
    m_orientation = o;
    m_isWide = wide;
    Q_EMIT changed();
}

void ScreenLayoutNotifier::setSideInsets(int left, int right)
{
    // Clamped before the comparison, so -5 over a stored 0 sends no signal.
    left = std::max(0, left);
    right = std::max(0, right);
    if (left == m_leftInset && right == m_rightInset)
        return;
    m_leftInset = left;
    m_rightInset = right;
    Q_EMIT changed();
}

} // namespace lumora
