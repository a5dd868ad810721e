#pragma once

#include "core/AppPaths.h"

#include <QTemporaryDir>

namespace lumora::test {

// A fresh folder tree for one test: app data, cache, logs, music. Also turns
// on QStandardPaths' test mode so nothing touches the user's own profile.
class TempAppDir {
public:
    TempAppDir();
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    const AppPaths &paths() const { return m_paths; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    AppPaths m_paths;
};

} // namespace lumora::test
