#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lumora {

class Database;

// The tables of "lumora.db" and the steps that bring an older file to the
// current version.
class Schema {
public:
    // One statement of an upgrade step. An added column can be marked to be
    // skipped where the table already has it (download_task.quality: files
    // from version 1 or 2 get it with the table at step 3).
    struct Change {
        QString sql;
        QString onlyIfMissingTable;
        QString onlyIfMissingColumn;
    };
    // Runs when the old version is below `bound`.
    struct Step {
        int bound;
        QList<Change> changes;
    };

    // CREATE TABLE statements of the current version, in the order song,
    // local_song, song_list, song_list_relation, album, artist,
    // download_task, folder.
    static QStringList createStatements();
    // Indexes that keep the library pages fast on large libraries.
    static QStringList indexStatements();
    // The song indexes every row pays for. A replacement of the whole song
    // table drops them first and builds them again from the sorted rows
    // (indexStatements), which is several times faster than keeping them
    // up to date row by row.
    static QStringList songRowIndexNames();
    static const QList<Step> &upgradeSteps();

    // New file: every table in one batch, then the version.
    static Status createSchema(Database &db, int version);
    // Older file: every step with bound above `oldVersion` up to
    // `newVersion`, ascending, in one batch.
    static Status upgradeSchema(Database &db, int oldVersion, int newVersion);
    static void logSchemaVersion(Database &db);

    static bool hasColumn(Database &db, const QString &table, const QString &column);
};

} // namespace lumora
