#pragma once

#include <QString>

namespace lumora {

// The toasts the lyric logic shows; the app shell implements it over its
// toast overlay.
class LyricToaster {
public:
    virtual ~LyricToaster() = default;
    virtual void showInfo(const QString &text) = 0;
    virtual void showSuccess(const QString &text) = 0;
    virtual void showError(const QString &text) = 0;
    // A toast that stays with a progress fraction (0 ... 1) and a text such
    // as "3/40" until dismissed or replaced.
    virtual void showProgress(double fraction, const QString &text) = 0;
    virtual void dismissProgress() = 0;
};

} // namespace lumora
