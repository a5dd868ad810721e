#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QObject>

#include <optional>

namespace lumora {

// The bytes of one proxy answer, pulled by the connection as fast as the
// engine takes them. Pulling (rather than pushing every chunk) keeps the memory
// of an answer bounded by the socket window, whatever the song's size.
class AudioBody : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Up to `max` bytes that are available now; empty when none are.
    virtual QByteArray read(qint64 max) = 0;
    // Every byte of the answer has been read.
    virtual bool atEnd() const = 0;
    // Set when the answer cannot be completed.
    virtual std::optional<Failure> failure() const = 0;

Q_SIGNALS:
    // More bytes, the end or a failure can be read now.
    void readyRead();
};

} // namespace lumora
