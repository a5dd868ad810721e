#pragma once

#include "core/Enums.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace lumora {

class LyricToaster;
class LyricTranslator;

// Source text -> translated text, kept by its owner (the lyric editor keeps
// one as long as it lives) so repeated lines are asked once.
using TranslationCache = QHash<QString, QString>;

// Adds a translation line under every lyric line that has none, asking the
// translator one line after another. A line that fails is left without a
// translation (and asked again next time); one error toast says so.
QCoro::Task<QString> addLyricTranslations(QString text, TargetLanguage target,
                                          std::shared_ptr<LyricTranslator> translator,
                                          std::shared_ptr<TranslationCache> cache, LyricToaster *toaster,
                                          bool ignoreEmptyLine = true);

QString lyricTranslationFailedText();

} // namespace lumora
