#pragma once

#include "core/Log.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace lumora::test {

// Installs the app logger into a temporary folder for the lifetime of the
// object, so a test can check what was logged; restores the previous logger.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Everything logged so far.
    QString text() const;
    bool contains(const QString &needle) const { return text().contains(needle); }
    int count(const QString &needle) const { return int(text().count(needle)); }
    // The message lines of one level, without their label and mark.
    QStringList lines(LogLevel level) const;
    QStringList warnings() const { return lines(LogLevel::Warning); }
    // How many warning lines contain the fragment.
    int warningsContaining(const QString &fragment) const;
    // Forgets what was logged so far.
    void clear();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Logger> m_logger;
    Logger *m_previous = nullptr;
};

} // namespace lumora::test
