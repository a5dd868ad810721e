/*
 * Wraps a single SQLite statement from compiling to finalizing and turns its results into Qt
 * types. Values are bound first, next() or exec() steps, and the column readers then look at the
 * current row; reset() prepares for another run. Any failure is stored as text in m_error, and
 * next() refuses to step while it is set, so a chain of binds can be checked once at the end.
 * Without a compiled statement the binds do nothing and the readers return null or zero values.
 */
#include "core/db/Statement.h"

#include <sqlite3.h>

namespace lumora {

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    if (!db) {
        m_error = QStringLiteral("database is not open");
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // Compiles the first statement in the text; with no tail pointer requested, anything after it
    // is ignored.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // The message is read before any further SQLite call on this handle can replace it.
        setError("prepare");
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    // This runs before the members are destroyed, so the bound texts SQLite points to outlive the
    // statement.
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_error(std::move(other.m_error)), m_columns(std::move(other.m_columns)),
      m_columnsLoaded(other.m_columnsLoaded), m_boundTexts(std::move(other.m_boundTexts)), m_lookups(std::move(other.m_lookups)), m_lookupPos(other.m_lookupPos)
{
    // Clearing the source leaves a single owner, otherwise both destructors would finalize the
    // same statement. The bound texts keep their heap buffers when the vector moves, so the
    // pointers given to SQLite stay good.
    other.m_stmt = nullptr;
    other.m_db = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The old statement goes first, while the texts bound to it still exist; m_boundTexts is
        // replaced further down.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_error = std::move(other.m_error);
        m_columns = std::move(other.m_columns);
        m_columnsLoaded = other.m_columnsLoaded;
        m_boundTexts = std::move(other.m_boundTexts);
        m_lookups = std::move(other.m_lookups);
        m_lookupPos = other.m_lookupPos;
        other.m_stmt = nullptr;
        other.m_db = nullptr;
    }
    return *this;
}

// SQLite keeps its message per connection, not per statement, so this has to be called directly
// after the failing call. `what` names the stage and becomes the prefix, as in "step: ...".
void Statement::setError(const char *what)
{
    m_error = QString::fromLatin1(what) + QStringLiteral(": ")
              + (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database is not open"));
}

// Picks the SQLite type from the type held in the variant: booleans and integers go in as 64-bit
// integers (true as 1), floating point as double, byte arrays as blobs, and other types as their
// text form.
Statement &Statement::bind(int position, const QVariant &value)
{
    if (value.isNull())
        return bindNull(position);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return bind(position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(position, value.toDouble());
    case QMetaType::QByteArray: {
        if (!m_stmt)
            return *this;
        const QByteArray b = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `b` ends with this
        // block.
        if (sqlite3_bind_blob(m_stmt, position, b.constData(), int(b.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            setError("bind");
        return *this;
    }
    default:
        return bind(position, value.toString());
    }
}

Statement &Statement::bind(int position, const QString &value)
{
    if (!m_stmt)
        return *this;
    // SQLITE_STATIC below means SQLite keeps just the pointer, so the bytes must live until reset
    // or finalize. Growth of the vector moves the QByteArray objects but not their heap buffers.
    m_boundTexts.push_back(value.toUtf8());
    const QByteArray &utf8 = m_boundTexts.back();
    // An empty QByteArray has a null data pointer, which SQLite would bind as NULL.
    const char *data = utf8.isNull() ? "" : utf8.constData();
    if (sqlite3_bind_text(m_stmt, position, data, int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        setError("bind");
    return *this;
}

Statement &Statement::bind(int position, qint64 value)
{
    if (m_stmt && sqlite3_bind_int64(m_stmt, position, value) != SQLITE_OK)
        setError("bind");
    return *this;
}

Statement &Statement::bind(int position, double value)
{
    if (m_stmt && sqlite3_bind_double(m_stmt, position, value) != SQLITE_OK)
        setError("bind");
    return *this;
}

Statement &Statement::bindNull(int position)
{
    if (m_stmt && sqlite3_bind_null(m_stmt, position) != SQLITE_OK)
        setError("bind");
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    // List index 0 goes to position 1. A value beyond the last parameter makes SQLite report a
    // range error, which then blocks next().
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

int Statement::parameterCount() const
{
    return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
}

bool Statement::next()
{
    // A failed prepare or bind also stops here, so a statement with incomplete values is not run.
    if (!m_stmt || failed())
        return false;
    // Each row starts the name sequence of findColumn from the beginning.
    m_lookupPos = 0;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        setError("step");
    return false;
}

// Rows produced on the way are discarded.
bool Statement::exec()
{
    while (next()) {
    }
    return m_stmt && !failed();
}

void Statement::reset()
{
    if (!m_stmt)
        return;
    // The result is ignored because sqlite3_reset repeats the failure of the last step, which
    // next() has already stored.
    sqlite3_reset(m_stmt);
    // Bindings are cleared before the texts they point to are released. Parameters not bound again
    // are NULL in the next run.
    sqlite3_clear_bindings(m_stmt);
    m_boundTexts.clear();
    m_error.clear();
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int index) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, index)) : QString();
}

void Statement::loadColumnNames() const
{
    if (m_columnsLoaded)
        return;
    // Names are read once and kept across rows and resets.
    m_columnsLoaded = true;
    const int n = columnCount();
    m_columns.reserve(n);
    for (int i = 0; i < n; ++i)
        m_columns.append(columnName(i));
}

int Statement::columnIndex(QStringView name) const
{
    loadColumnNames();
    // The match is case-sensitive, and the first column wins when names repeat.
    return int(m_columns.indexOf(name));
}

bool Statement::isNull(int index) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

QVariant Statement::value(int index) const
{
    if (!m_stmt)
        return QVariant();
    // The type is that of the value in this row, not the declared column type, so one column can
    // give different variant types from row to row.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(text(index));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, index);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

QVariant Statement::value(QStringView name) const
{
    const int i = columnIndex(name);
    return i < 0 ? QVariant() : value(i);
}

QString Statement::text(int index) const
{
    if (!m_stmt)
        return QString();
    // The text is fetched before its length, since the fetch may convert the value to UTF-8 and so
    // change the byte count.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    if (!data)
        return QString();
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, index));
}

qint64 Statement::integer(int index) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, index) : 0;
}

double Statement::real(int index) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, index) : 0.0;
}

Row Statement::row() const
{
    loadColumnNames();
    QVariantList values;
    const int n = int(m_columns.size());
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(value(i));
    // The values are copied out of SQLite, so the row stays usable after the next step.
    return Row(m_columns, std::move(values));
}

int Statement::findColumn(QLatin1StringView name) const
{
    // Compares addresses, not characters. If row one asks for "id" and then "title", slots 0 and 1
    // are filled, and row two is answered from them without a search.
    if (m_lookupPos < m_lookups.size() && m_lookups[m_lookupPos].first == name.data())
        return m_lookups[m_lookupPos++].second;
    loadColumnNames();
    int index = -1;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (m_columns.at(i) == name) {
            index = i;
            break;
        }
    }
    // A different name at this place overwrites the slot, so a changed sequence costs a search but
    // still gives the right index. A missing column is remembered too, as -1.
    if (m_lookupPos < m_lookups.size())
        m_lookups[m_lookupPos] = {name.data(), index};
    else
        m_lookups.emplace_back(name.data(), index);
    ++m_lookupPos;
    return index;
}

Statement::ColumnType Statement::columnType(int index) const
{
    if (!m_stmt)
        return ColumnType::Null;
    // Ask for the type before reading the value as text: after a conversion SQLite's answer is no
    // longer meaningful.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
}

QByteArrayView Statement::textBytes(int index) const
{
    if (!m_stmt)
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
    if (!data)
        return {};
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, index));
}

Statement::Value Statement::column(int index) const
{
    // With no statement the Value holds a null pointer, and its readers treat that as NULL.
    return Value(m_stmt ? sqlite3_column_value(m_stmt, index) : nullptr);
}

Statement::ColumnType Statement::Value::type() const
{
    if (!m_value)
        return ColumnType::Null;
    switch (sqlite3_value_type(m_value)) {
    case SQLITE_INTEGER: return ColumnType::Integer;
    case SQLITE_FLOAT: return ColumnType::Real;
    case SQLITE_TEXT: return ColumnType::Text;
    case SQLITE_BLOB: return ColumnType::Blob;
    default: return ColumnType::Null;
    }
}

qint64 Statement::Value::integer() const
{
    return m_value ? sqlite3_value_int64(m_value) : 0;
}

double Statement::Value::real() const
{
    return m_value ? sqlite3_value_double(m_value) : 0.0;
}

QByteArrayView Statement::Value::textBytes() const
{
    if (!m_value)
        return {};
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(m_value));
    if (!data)
        return {};
    return QByteArrayView(data, sqlite3_value_bytes(m_value));
}

int Statement::changes() const
{
    // The count belongs to the connection, so read it before another statement on the same handle
    // changes rows. The same holds for the row id below.
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 Statement::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

} // namespace lumora
