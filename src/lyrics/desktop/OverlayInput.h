#pragma once

#include <QByteArray>
#include <QList>

namespace lumora {

// Cuts the overlay's input into message lines. A line longer than the limit
// is dropped whole, however it arrives, and the next line reads normally.
class OverlayInputLines {
public:
    explicit OverlayInputLines(qsizetype maxLine) : m_max(maxLine) {}

    // The complete lines in `bytes` and what was held back before them.
    QList<QByteArray> feed(const QByteArray &bytes);

private:
    qsizetype m_max;
    QByteArray m_pending;
    bool m_skipping = false; // inside a line that is already too long
};

} // namespace lumora
