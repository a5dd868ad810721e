#pragma once

#include "pages/settings/SettingsDeps.h"
#include "pages/settings/SettingsModel.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

namespace lumora {

class HttpClient;

struct QuoteCategory {
    QString code;
    QString label;
};
QList<QuoteCategory> quoteCategories();

// One quote of the public quote service for the chosen categories; nothing
// on any failure (nothing is logged).
QCoro::Task<std::optional<QString>> fetchHitokotoQuote(HttpClient &http, QString address, QStringList categories);

// The quote the song lists show at their end; refreshed at start and after a save.
class ListEndQuoteNotifier : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<std::optional<QString>>(QStringList)>;
    explicit ListEndQuoteNotifier(QObject *parent = nullptr) : QObject(parent) {}
    const std::optional<QString> &quote() const { return m_quote; }
    void setQuote(std::optional<QString> quote)
    {
        m_quote = std::move(quote);
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> m_quote;
};

// Fetches a quote when categories are chosen, else clears it; notifies.
QCoro::Task<> loadListEndQuote(ListEndQuoteNotifier &notifier, std::optional<QStringList> categories,
                               ListEndQuoteNotifier::Fetch fetch);

// "/settings/custom_content": the lyric-end and list-end tips and the quote switch.
// The categories are edited on the page's copy; Save applies them.
class CustomContentSettingsPage : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // loadListEndQuote on the app's notifier with the saved categories.
        std::function<void()> reloadQuote;
    };
    CustomContentSettingsPage(SettingsDeps deps, Hooks hooks, QObject *parent = nullptr);
    SettingsPageModel model();
    void setLyricEndingText(const QString &text) { m_lyricEnding = text; }
    void setListEndingText(const QString &text) { m_listEnding = text; }
    QString lyricEndingText() const { return m_lyricEnding; }
    void appendVariable(const QString &variable);
    void setQuotesOn(bool on);
    const std::optional<QStringList> &categories() const { return *m_categories; }
    // The category page's model, editing the page's copy.
    SettingsPageModel categoryModel(std::function<void()> rebuild);
    void setCategory(const QString &code, bool on);
    void save();

Q_SIGNALS:
    void changed();
    void openCategories();

private:
    SettingsDeps m_deps;
    Hooks m_hooks;
    QString m_lyricEnding, m_listEnding;
    std::shared_ptr<std::optional<QStringList>> m_categories;
};

} // namespace lumora
