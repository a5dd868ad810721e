#pragma once

#include <QObject>

namespace lumora {

// A caller's way to give up on requests it started: every request that
// carries this object ends with a Cancelled failure once cancel() is called.
class HttpCancellation : public QObject {
    Q_OBJECT
public:
    explicit HttpCancellation(QObject *parent = nullptr) : QObject(parent) {}

    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        Q_EMIT cancelled();
    }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

} // namespace lumora
