/*
 * Routes app logging into a temporary folder and parses the files back into messages. Each query
 * rereads the files through text(), so nothing is cached. lines() filters by level, and the
 * warning helpers build on it.
 */
#include "support/SettingsLogCapture.h"

#include <QDir>
#include <QFile>

namespace lumora::test {

SettingsLogCapture::SettingsLogCapture() : m_logger(std::make_unique<Logger>(m_dir.path()))
{
    installLogger(m_logger.get());
}

SettingsLogCapture::~SettingsLogCapture()
{
    // Uninstalled before m_logger is destroyed, so no installed pointer outlives its logger.
    installLogger(nullptr);
}

QString SettingsLogCapture::text() const
{
    QString all;
    const QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(QDir(m_dir.path()).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

QStringList SettingsLogCapture::lines(LogLevel level) const
{
    // Both arrays are indexed by int(level) and must follow LogLevel's order. Index 2 pads "INFO"
    // to seven characters and adds its mark. Lines without the prefix, such as the rest of a
    // multi-line message, are skipped.
    static const char *labels[] = {"TRACE", "DEBUG", "INFO", "WARNING", "ERROR", "FATAL"};
    static const char *marks[] = {"", "🐛 ", "💡 ", "⚠️ ", "⛔ ", "👾 "};
    const int i = int(level);
    const QString prefix = QString::fromLatin1(labels[i]).rightJustified(7, QLatin1Char(' ')) + QLatin1Char(' ') +
                           QString::fromUtf8(marks[i]);
    QStringList out;
    for (const QString &line : text().split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            out << line.mid(prefix.size());
    return out;
}

QStringList SettingsLogCapture::warnings() const
{
    return lines(LogLevel::Warning);
}

int SettingsLogCapture::warningsContaining(const QString &fragment) const
{
    int n = 0;
    for (const QString &line : warnings())
        if (line.contains(fragment))
            ++n;
    return n;
}

} // namespace lumora::test
