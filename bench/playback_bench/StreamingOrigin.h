#pragma once

#include <QTcpServer>

// A loopback origin that makes its bytes as it sends them (byte i of a file
// is a function of i), so serving a large file costs it no memory. Answers
// GET with 200 or, with a "range" header, 206; every answer closes.
class StreamingOrigin : public QObject {
    Q_OBJECT
public:
    explicit StreamingOrigin(qint64 fileSize, QByteArray prefix = {}, QObject *parent = nullptr);
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    static char byteAt(qint64 i);

private:
    void onConnection();

    QTcpServer m_server;
    qint64 m_size;
    QByteArray m_prefix; // the file's first bytes (a real audio head)
};
