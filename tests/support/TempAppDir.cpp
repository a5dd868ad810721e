/*
 * Switches QStandardPaths to test mode, then creates the support, cache and log folders under the
 * temporary directory.
 */
#include "support/TempAppDir.h"

#include <QDir>
#include <QStandardPaths>

namespace lumora::test {

TempAppDir::TempAppDir()
{
    QStandardPaths::setTestModeEnabled(true);
    m_paths = AppPaths::under(m_dir.path());
    QDir().mkpath(m_paths.supportDir);
    QDir().mkpath(m_paths.cacheRoot);
    QDir().mkpath(m_paths.logFolder);
}

} // namespace lumora::test
