/*
 * Wires a LibrarySync to temporary storage and a Subsonic backend, then reads the outcome back for
 * assertions. The constructor opens the database, starts recording background task events and
 * gives the backend and the synchronisation callbacks into this rig. A test calls connect(), then
 * syncAll(), and looks at the tables through snapshot() or count() and at the recorded events
 * through eventsOf().
 */
#include "support/SyncRig.h"

#include "core/db/Statement.h"

#include <QCoreApplication>
#include <QCoroTask>

namespace lumora::test {

SyncRig::SyncRig(const Clock &clock)
    : settings(clock), db(dir.paths().supportDir), writer(dir.paths().supportDir)
{
    if (!db.open())
        qWarning("SyncRig: database did not open: %s", qPrintable(db.lastError()));
    library = std::make_unique<LocalLibraryQueries>(
        db, [this] { return settings.settings().serverConfig().apiType; }, &clock);
    bus.subscribe<BackgroundTaskEvent>(nullptr, [this](const BackgroundTaskEvent &e) { events << e; });

    ServerApiContext context;
    context.network = &network;
    context.clock = &clock;
    context.loadLoginInfo = [this] { return settings.settings().serverConfig().loginInfo.toVariantMap(); };
    context.saveLoginInfo = [this](const QVariantMap &info) {
        settings.settings().serverConfig().loginInfo = QJsonObject::fromVariantMap(info);
        settings.settings().saveServerConfig();
    };
    subsonic = std::make_unique<SubsonicApi>(context);
    api = subsonic.get();

    // The callbacks look up `api` and `online` through `this` when they run, so a change to either
    // after construction still takes effect.
    sync = std::make_unique<LibrarySync>(
        LibrarySync::Services{const_cast<Clock &>(clock), settings.settings(), *library, bus,
                              [this]() -> ServerApi & { return *api; }, [this] { return online; }},
        writer);
}

void SyncRig::connect(const QUrl &url, const QString &user, const QString &password)
{
    ServerConfig &config = settings.settings().serverConfig();
    config.mainHost = url.toString();
    config.username = user;
    config.password = password;
    ConfigureOptions options;
    options.clearLoginInfo = true;
    subsonic->configure(url.toString(), password, user, options);
}

void SyncRig::syncAll(bool force)
{
    // Blocks the caller but keeps an event loop running, which network replies need to arrive.
    QCoro::waitFor(sync->syncLibraryFromServer(force));
    // The bus delivers later; what the run posted is in `events` on return.
    QCoreApplication::processEvents();
}

QStringList SyncRig::snapshot() const
{
    QStringList out;
    for (const char *table : {"song", "local_song", "album", "artist", "folder", "song_list", "song_list_relation"}) {
        Statement st = db.prepare(QStringLiteral("select * from ") + QString::fromLatin1(table));
        QStringList rows;
        while (st.next()) {
            QStringList cells;
            // Spelling out null keeps it distinct from empty text.
            for (int i = 0; i < st.columnCount(); ++i)
                cells << (st.isNull(i) ? QStringLiteral("<null>") : st.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        // Row order without "order by" is unspecified; sorting lets two snapshots be compared
        // directly. A table of two rows gives "song: 2", then its two lines.
        rows.sort();
        out << QString::fromLatin1(table) + QStringLiteral(": ") + QString::number(rows.size());
        out << rows;
    }
    return out;
}

int SyncRig::count(const QString &table) const
{
    Statement st = db.prepare(QStringLiteral("select count(*) from ") + table);
    // -1 means the query gave no row, unlike 0 for an empty table.
    return st.next() ? int(st.integer(0)) : -1;
}

QList<BackgroundTaskEvent> SyncRig::eventsOf(BackgroundTaskKind kind) const
{
    // Delivers events still queued on the bus before copying.
    QCoreApplication::processEvents();
    QList<BackgroundTaskEvent> out;
    for (const auto &e : events)
        if (e.kind == kind)
            out << e;
    return out;
}

} // namespace lumora::test
