#pragma once

#include "playback/cache/AudioBody.h"

#include <QFile>
#include <QPointer>

namespace lumora {

class AudioDownload;

// Bytes [start, end) of a file. With a running download to follow, the file is
// its partial file: reads stop at the download's progress and go on as it
// grows, so a live answer needs no copy of the bytes in memory. The file is
// opened at once; the download's rename to the cache file does not disturb an
// open handle.
class FileAudioBody : public AudioBody {
    Q_OBJECT
public:
    // `end` none: up to the end of the file (of the download, when following).
    FileAudioBody(const QString &path, qint64 start, std::optional<qint64> end, AudioDownload *follow,
                  QObject *parent = nullptr);

    bool isOpen() const { return m_file.isOpen(); }
    QByteArray read(qint64 max) override;
    bool atEnd() const override;
    std::optional<Failure> failure() const override { return m_failure; }

private:
    void onDownloadStateChanged();

    QFile m_file;
    qint64 m_pos;
    std::optional<qint64> m_end;
    qint64 m_limit = 0;        // bytes of the file that may be read
    bool m_limitFinal = true;  // no more bytes will come
    QPointer<AudioDownload> m_follow;
    std::optional<Failure> m_failure;
};

} // namespace lumora
