#pragma once

#include "core/Result.h"

#include <QHash>
#include <QString>

#include <memory>

class QSettings;

namespace lumora {

// The key-value store of texts behind the settings groups: an INI file kept
// by QSettings. Once opened, reads come from an in-memory copy; writes change
// that copy at once and reach the file later, in the order they were made.
// Before open() (or after a failed one) reads give nothing and writes do
// nothing, so a file that could not be read is never overwritten. A file
// that is not a valid INI file is moved aside (".bad-<time>") with a warning
// and the store opens empty.
class PreferenceStore {
public:
    // The file in the app's config folder.
    static QString defaultFilePath();

    explicit PreferenceStore(QString filePath = defaultFilePath());
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;

    Status open();
    bool isOpen() const { return m_settings != nullptr; }
    QString filePath() const { return m_filePath; }

    // The stored text, or a null QString when absent or not open.
    QString value(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;
    void setValue(const QString &key, const QString &text);
    void remove(const QString &key);

    // Writes pending changes to the file now.
    Status flush();

private:
    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_values;
};

} // namespace lumora
