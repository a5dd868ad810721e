#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

namespace lumora {

// Deletes the files the library recorded as written by Lumora (cached or
// downloaded songs), but only regular files inside Lumora's own folders: a
// recorded path that leads elsewhere (another folder, a link, "..") is left
// alone. The work is done in small chunks that hand the event loop back, so
// a large library does not freeze the window.
class OwnFileCleanup {
public:
    struct Outcome {
        int deleted = 0;
        // Stored paths whose file is gone now (deleted, or missing already).
        QStringList gone;
        // Own files that could not be deleted, with the reason.
        QStringList failures;
        bool ok() const { return failures.isEmpty(); }
    };

    // `musicFolder` resolves relative stored paths; `roots` are the folders
    // Lumora writes to.
    OwnFileCleanup(QString musicFolder, QStringList roots);

    // What deletes one file; the default removes it from the disk.
    void setRemover(std::function<bool(const QString &path, QString *error)> remover) { m_remove = std::move(remover); }

    QCoro::Task<Outcome> deleteFiles(QStringList storedPaths);

    static constexpr int filesPerChunk = 64;

private:
    // The file a stored path names, when it lies inside one of the roots.
    QString ownFileOf(const QString &stored) const;

    QString m_musicFolder;
    QStringList m_canonicalRoots;
    std::function<bool(const QString &, QString *)> m_remove;
};

} // namespace lumora
