#pragma once

#include "core/Log.h"

#include <QTemporaryDir>

#include <memory>

namespace lumora::test {

// Installs a logger writing into a temporary folder for the lifetime of the
// object, so a test can check which lines were logged.
class LibraryLogCapture {
public:
    LibraryLogCapture();
    ~LibraryLogCapture();
    LibraryLogCapture(const LibraryLogCapture &) = delete;
    LibraryLogCapture &operator=(const LibraryLogCapture &) = delete;

    // Everything logged so far.
    QString text() const;
    bool contains(const QString &needle) const { return text().contains(needle); }
    int count(const QString &needle) const { return int(text().count(needle)); }
    // Forgets what was logged so far.
    void clear();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Logger> m_logger;
    Logger *m_previous = nullptr;
};

} // namespace lumora::test
