#pragma once

#include "core/Enums.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lumora {

class LyricToaster;
class LyricTranslator;

// The translate button of a description text (an artist's biography): it
// shows the original or its translation, fetched once on first use.
class DescriptionTranslation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString shownText READ shownText NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool showTranslation READ showTranslation NOTIFY changed)
    Q_PROPERTY(bool translating READ isTranslating NOTIFY changed)
public:
    struct Dependencies {
        // createLyricTranslator of the current settings; null when none is configured.
        std::function<std::shared_ptr<LyricTranslator>()> makeTranslator;
        std::function<TargetLanguage()> targetLanguage;
        LyricToaster *toaster = nullptr;
    };

    DescriptionTranslation(QString originalText, Dependencies deps, QObject *parent = nullptr);

    const QString &originalText() const { return m_original; }
    const std::optional<QString> &translatedText() const { return m_translated; }
    bool showTranslation() const { return m_showTranslation; }
    bool isTranslating() const { return m_translating; }
    QString shownText() const;
    // "翻译中..." while translating, "显示原文" while the translation shows, else "显示翻译".
    QString buttonText() const;

    QCoro::Task<> toggleDescriptionTranslation();

Q_SIGNALS:
    void changed();

private:
    QString m_original;
    Dependencies m_deps;
    std::optional<QString> m_translated;
    bool m_showTranslation = false;
    bool m_translating = false;
};

} // namespace lumora
