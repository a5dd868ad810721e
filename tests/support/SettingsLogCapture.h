#pragma once

#include "core/Log.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace lumora::test {

// Installs the app logger into a temporary folder for the lifetime of the
// object and reads back what was written. Restores no previous logger.
class SettingsLogCapture {
public:
    SettingsLogCapture();
    ~SettingsLogCapture();

    // The texts of the warning records (one entry per line, without the prefix).
    QStringList warnings() const;
    // How many warning records contain the fragment.
    int warningsContaining(const QString &fragment) const;
    QStringList lines(LogLevel level) const;
    // Everything written so far.
    QString text() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Logger> m_logger;
};

} // namespace lumora::test
