#pragma once

#include "core/Texts.h"

#include <QDateTime>
#include <QString>

namespace lumora {

// "5 分钟前" / "5 minutes ago": how long before `now` the moment was, in the
// largest whole unit (seconds below a minute read "刚刚" / "just now").
QString relativeTimeText(const QDateTime &then, const QDateTime &now, AppLocale locale = appLocale());

} // namespace lumora
