/*
 * Drives a button that switches between a text and its translation. The first successful toggle
 * fetches and keeps the translation; later ones only flip the flag. State changes are followed by
 * changed(), which makes bound properties read again.
 */
#include "lyrics/DescriptionTranslation.h"

#include "core/Log.h"
#include "core/Texts.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/LyricTranslator.h"

#include <QPointer>

namespace lumora {

DescriptionTranslation::DescriptionTranslation(QString originalText, Dependencies deps, QObject *parent)
    : QObject(parent), m_original(std::move(originalText)), m_deps(std::move(deps))
{
}

QString DescriptionTranslation::shownText() const
{
    return m_showTranslation && m_translated ? *m_translated : m_original;
}

QString DescriptionTranslation::buttonText() const
{
    if (m_translating)
        return pickText("翻译中...", "Translating...");
    if (m_showTranslation)
        return pickText("显示原文", "Show Original Text");
    return pickText("显示翻译", "Show Translation");
}

QCoro::Task<> DescriptionTranslation::toggleDescriptionTranslation()
{
    // A second click during the wait would otherwise send another request and flip the flag twice,
    // back to the original.
    if (m_translating)
        co_return;
    std::shared_ptr<LyricTranslator> translator = m_deps.makeTranslator ? m_deps.makeTranslator() : nullptr;
    if (!translator) {
        if (m_deps.toaster)
            m_deps.toaster->showError(translationNotConfiguredText());
        co_return;
    }
    if (m_translated) {
        m_showTranslation = !m_showTranslation;
        Q_EMIT changed();
        co_return;
    }
    m_translating = true;
    Q_EMIT changed();
    const TargetLanguage target = m_deps.targetLanguage ? m_deps.targetLanguage() : TargetLanguage::zhCn;
    // The object can be destroyed during the wait; self then turns null and no member may be
    // touched. The translator stays alive through the local shared pointer.
    QPointer<DescriptionTranslation> self(this);
    const Result<TranslationResult> answer = co_await translator->translate(m_original, target);
    if (!self)
        co_return;
    if (answer) {
        m_translated = answer->text;
        m_showTranslation = !m_showTranslation;
    } else {
        logError(QStringLiteral("简介翻译失败：") + answer.failure().describe());
        if (m_deps.toaster)
            m_deps.toaster->showError(pickText("翻译失败", "Translation failed"));
    }
    // Reached after success and failure alike; a failure leaves m_translated unset, so the next
    // toggle tries again.
    m_translating = false;
    Q_EMIT changed();
}

} // namespace lumora
