#pragma once

#include <QObject>

namespace lumora {

enum class Orientation { portrait, landscape };

// The window's layout class: landscape when the height is below the width;
// wide in landscape above 540 high, in portrait above 600 wide. Notifies only
// when a value changes.
class ScreenLayoutNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Orientation orientation() const { return m_orientation; }
    bool isWide() const { return m_isWide; }
    bool isLandscape() const { return m_orientation == Orientation::landscape; }

    void updateScreenLayout(double width, double height);
    // The window's left and right safe-area insets; a desktop window reports
    // none, so both stay 0 unless a platform sets them.
    int leftInset() const { return m_leftInset; }
    int rightInset() const { return m_rightInset; }
    void setSideInsets(int left, int right);
    static bool wideFor(double width, double height);

Q_SIGNALS:
    void changed();

private:
    Orientation m_orientation = Orientation::portrait;
    bool m_isWide = false;
    int m_leftInset = 0;
    int m_rightInset = 0;
};

} // namespace lumora
