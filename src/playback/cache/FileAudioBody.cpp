/*
 * Reads a byte window of a file on demand, including while a download is still filling that file.
 * The reader keeps a position and a limit; signals from the followed download move the limit, and
 * readyRead then tells the consumer to call read() again. An empty read can mean wait, end or
 * failure, which atEnd() and failure() tell apart.
 */
#include "playback/cache/FileAudioBody.h"

#include "playback/cache/AudioDownload.h"

#include <QTimer>

namespace lumora {

FileAudioBody::FileAudioBody(const QString &path, qint64 start, std::optional<qint64> end, AudioDownload *follow,
                             QObject *parent)
    : AudioBody(parent), m_file(path), m_pos(std::max<qint64>(0, start)), m_end(end), m_follow(follow)
{
    // An end before the start is an empty answer, not a negative length.
    if (m_end && *m_end < m_pos)
        m_end = m_pos;
    // Unbuffered: a buffered reader would remember an end of file that the
    // download has since moved.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_failure = Failure::io(QStringLiteral("cannot open %1: %2").arg(path, m_file.errorString()));
        return;
    }
    if (m_pos > 0 && !m_file.seek(m_pos)) {
        m_failure = Failure::io(QStringLiteral("cannot seek %1").arg(path));
        return;
    }
    if (follow && follow->state() == AudioDownload::State::Receiving) {
        m_limit = follow->progress();
        m_limitFinal = false;
        connect(follow, &AudioDownload::progressed, this, [this](qint64 progress) {
            m_limit = progress;
            Q_EMIT readyRead();
        });
        connect(follow, &AudioDownload::stateChanged, this, &FileAudioBody::onDownloadStateChanged);
        // A range that lies wholly below the limit survives the loss of the download: with end 500
        // and limit 800 the rest can still be read, while an open end becomes a failure.
        connect(follow, &QObject::destroyed, this, [this] {
            if (!m_limitFinal) {
                m_limitFinal = true;
                if (!m_end || m_limit < *m_end)
                    m_failure = Failure::cancelled(QStringLiteral("download stopped"));
                Q_EMIT readyRead();
            }
        });
    } else {
        m_limit = m_file.size();
    }
}

void FileAudioBody::onDownloadStateChanged()
{
    if (!m_follow || m_limitFinal)
        return;
    switch (m_follow->state()) {
    case AudioDownload::State::Finished:
        m_limit = m_follow->progress();
        m_limitFinal = true;
        Q_EMIT readyRead();
        break;
    case AudioDownload::State::Failed:
        m_limitFinal = true;
        m_failure = m_follow->failure();
        Q_EMIT readyRead();
        break;
    default:
        break;
    }
}

QByteArray FileAudioBody::read(qint64 max)
{
    if (m_failure || !m_file.isOpen())
        return {};
    qint64 stop = m_limit;
    if (m_end)
        stop = std::min(stop, *m_end);
    // With position 240, limit 300 and end 250, at most 10 bytes are left. At the limit n is zero
    // or less and the file is not touched, so catching up with the download is not taken for a
    // read error.
    const qint64 n = std::min(max, stop - m_pos);
    if (n <= 0)
        return {};
    QByteArray data = m_file.read(n);
    if (data.isEmpty()) {
        m_failure = Failure::io(QStringLiteral("read failed: %1").arg(m_file.errorString()));
        return {};
    }
    m_pos += data.size();
    return data;
}

bool FileAudioBody::atEnd() const
{
    // A failed body does not count as ended, so a cut answer cannot pass for a complete one.
    if (m_failure)
        return false;
    if (m_end && m_pos >= *m_end)
        return true;
    return m_limitFinal && m_pos >= m_limit;
}

} // namespace lumora
