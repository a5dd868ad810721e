/*
 * Holds the settings texts in a hash and mirrors each change into a QSettings INI file. open()
 * fills the hash from the file and has to succeed first: it sets m_settings last, and the reads,
 * writes and flush() test that pointer to see whether the store is open. QSettings delays its file
 * writes, so flush() or the destructor forces out what is still pending.
 */
#include "core/settings/PreferenceStore.h"

#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lumora {

namespace {

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return u"无错误"_s;
    case QSettings::AccessError:
        return u"无法访问文件"_s;
    case QSettings::FormatError:
        return u"文件格式错误"_s;
    }
    return u"未知错误"_s;
}

} // namespace

QString PreferenceStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(u"preferences.ini"_s);
}

PreferenceStore::PreferenceStore(QString filePath) : m_filePath(std::move(filePath)) {}

PreferenceStore::~PreferenceStore()
{
    // An error in this last sync is not reported; a caller that needs to know calls flush() first.
    if (m_settings)
        m_settings->sync();
}

Status PreferenceStore::open()
{
    // A repeated call succeeds and keeps the loaded values instead of reading the file again.
    if (m_settings)
        return {};
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    auto settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    if (settings->status() == QSettings::FormatError) {
        // A damaged file is moved aside, not overwritten, and the run starts
        // from an empty store so that settings can still be changed and kept.
        settings.reset();
        // QFile::rename does not replace an existing file, so the time down to the millisecond
        // keeps this name apart from those of earlier damaged files.
        const QString aside = m_filePath + u".bad-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
        if (!QFile::rename(m_filePath, aside))
            return Failure::io(u"偏好设置文件 %1 格式错误，且无法移到 %2"_s.arg(m_filePath, aside));
        logWarning(u"偏好设置文件 %1 格式错误，已移到 %2，设置从默认值开始"_s.arg(m_filePath, aside));
        settings = std::make_unique<QSettings>(m_filePath, QSettings::IniFormat);
    }
    // Catches an access error from the first attempt as well as any error from the fresh store
    // made after a move.
    if (settings->status() != QSettings::NoError)
        return Failure::io(u"偏好设置文件 %1 无法读取：%2"_s.arg(m_filePath, statusText(settings->status())));
    QHash<QString, QString> values;
    for (const QString &key : settings->allKeys())
        values.insert(key, settings->value(key).toString());
    // Members are set only here, past every failure return, so a failed open() leaves the store
    // closed.
    m_values = std::move(values);
    m_settings = std::move(settings);
    return {};
}

QString PreferenceStore::value(const QString &key) const
{
    if (!m_settings)
        return {};
    return m_values.value(key);
}

bool PreferenceStore::contains(const QString &key) const
{
    return m_settings && m_values.contains(key);
}

QStringList PreferenceStore::keys() const
{
    return m_settings ? m_values.keys() : QStringList();
}

void PreferenceStore::setValue(const QString &key, const QString &text)
{
    if (!m_settings)
        return;
    // Both copies change together: the hash serves the next read, QSettings carries the change to
    // the file.
    m_values.insert(key, text);
    m_settings->setValue(key, text);
}

void PreferenceStore::remove(const QString &key)
{
    if (!m_settings)
        return;
    m_values.remove(key);
    m_settings->remove(key);
}

Status PreferenceStore::flush()
{
    // Without an open file nothing can be pending, so this counts as success.
    if (!m_settings)
        return {};
    m_settings->sync();
    // Checked after sync(), because a write error shows only once the file is actually written.
    if (m_settings->status() != QSettings::NoError)
        return Failure::io(u"偏好设置文件 %1 写入失败：%2"_s.arg(m_filePath, statusText(m_settings->status())));
    return {};
}

} // namespace lumora
