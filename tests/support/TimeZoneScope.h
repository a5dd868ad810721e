#pragma once

// Runs a test in another local time zone: sets TZ (and the C library and the
// looked-up local offsets with it) until the scope ends, then puts the
// previous zone back.

#include "core/library/DateTimeText.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace lumora::test {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const QByteArray &zone) : m_previous(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        use(zone);
    }
    ~TimeZoneScope()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        apply();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

    // Moves on to another zone within the same scope.
    void use(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        apply();
    }

private:
    static void apply()
    {
        tzset();
        resetLocalOffsetCache();
    }

    QByteArray m_previous;
    bool m_hadZone;
};

} // namespace lumora::test
