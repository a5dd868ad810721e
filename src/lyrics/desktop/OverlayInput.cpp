/*
 * Splits a byte stream into lines at each newline, carrying an unfinished tail over from one feed
 * call to the next.
 */
#include "lyrics/desktop/OverlayInput.h"

namespace lumora {

QList<QByteArray> OverlayInputLines::feed(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        if (!m_skipping) {
            m_pending.append(bytes.constData() + from, stop - from);
            // With a limit of 4, "abcde\nok\n" gives only "ok": five bytes start the skipping, and
            // the newline ends it.
            if (m_pending.size() > m_max) {
                m_pending.clear();
                m_skipping = true;
            }
        }
        if (end < 0)
            break;
        if (!m_skipping && !m_pending.isEmpty())
            lines << m_pending;
        m_pending.clear();
        m_skipping = false;
        from = end + 1;
    }
    return lines;
}

} // namespace lumora
