/*
 * Holds the secrets in m_values and mirrors each change to the backend through m_queue, which one
 * drain() coroutine at a time empties. Reads come from load(), which asks readEntry() for one
 * entry after another; readEntry() may itself queue writes to move an entry to its profile key.
 * Once the backend reports `unavailable`, fallBack() sets m_fellBack, and from then on nothing
 * more is queued while m_values keeps answering. Coroutines here can outlive the store, so each
 * holds its own reference to m_alive and tests it after an await before touching a member.
 */
#include "core/settings/CredentialStore.h"

#include "core/Log.h"

#include <QCoroSignal>
#include <QDir>

using namespace Qt::StringLiterals;

namespace lumora {

QStringList CredentialStore::knownEntries()
{
    return {QString::fromLatin1(serverPasswordEntry), QString::fromLatin1(serverLoginInfoEntry),
            QString::fromLatin1(customApiAuthenticationEntry), QString::fromLatin1(translationAppKeyEntry)};
}

// The path is made absolute and clean so that two spellings of one folder give one key:
// "/home/u/data/" and "/home/u/x/../data" both become "/home/u/data". Empty is tested first
// because QDir reads an empty path as the current directory.
CredentialStore::CredentialStore(std::unique_ptr<CredentialBackend> backend, QString profile, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)),
      m_profile(profile.isEmpty() ? QString() : QDir::cleanPath(QDir(profile).absolutePath()))
{
}

// With a profile, "custom_api/authentication" becomes "custom_api/authentication@/home/u/data". A
// change to this form makes entries already stored under the old form unreachable.
QString CredentialStore::backendKey(const QString &entry) const
{
    return m_profile.isEmpty() ? entry : entry + QLatin1Char('@') + m_profile;
}

// Running coroutines hold the flag through their own shared_ptr, so they can still read it after
// the members are gone.
CredentialStore::~CredentialStore()
{
    *m_alive = false;
}

// One way for the life of the store: nothing resets m_fellBack. Waiting writes are dropped, but
// their values are already in m_values, so value() is unaffected.
void CredentialStore::fallBack(const QString &reason)
{
    if (m_fellBack)
        return;
    m_fellBack = true;
    m_queue.clear();
    logWarning(u"凭据存储（%1）不可用：%2；本次运行的密码等机密只保存在内存中，不会以明文写入磁盘"_s.arg(
        m_backend->name(), reason));
}

// Reads in sequence and runs once. A second call returns at once, even while the first is still
// reading, so its completion does not mean that the values are there; isLoaded() tells that.
QCoro::Task<> CredentialStore::load(QStringList entries)
{
    if (m_loaded || m_loading)
        co_return;
    m_loading = true;
    const std::shared_ptr<bool> alive = m_alive;
    for (const QString &entry : entries) {
        // A queued write can also cause the fallback while this loop waits, so it is tested before
        // each entry.
        if (m_fellBack)
            break;
        auto read = readEntry(entry);
        const CredentialReply reply = co_await read;
        if (!*alive)
            co_return;
        switch (reply.outcome) {
        case CredentialReply::Outcome::ok:
            // A write made while loading is newer than what the backend held.
            if (!m_changedBeforeLoad.contains(entry))
                m_values.insert(entry, reply.value);
            break;
        case CredentialReply::Outcome::notFound:
            break;
        case CredentialReply::Outcome::unavailable:
            fallBack(reply.error);
            break;
        }
    }
    // Reached after a fallback too: the store then counts as loaded, with the entries not read
    // left unset.
    m_loading = false;
    m_loaded = true;
    m_changedBeforeLoad.clear();
}

QCoro::Task<CredentialReply> CredentialStore::readEntry(QString entry)
{
    const std::shared_ptr<bool> alive = m_alive;
    CredentialBackend *backend = m_backend.get();
    const QString key = backendKey(entry);
    auto ownRead = backend->read(key);
    CredentialReply own = co_await ownRead;
    // Only a clear `notFound` leads on to the bare name. Without a profile both keys are equal and
    // a second read would ask the same again.
    if (!*alive || own.outcome != CredentialReply::Outcome::notFound || key == entry)
        co_return own;
    auto bareRead = backend->read(entry);
    CredentialReply bare = co_await bareRead;
    if (!*alive || bare.outcome != CredentialReply::Outcome::ok)
        co_return bare.outcome == CredentialReply::Outcome::unavailable ? bare : own;
    // Moved, not copied: the bare name would be taken by the next profile too.
    if (!m_changedBeforeLoad.contains(entry)) {
        logInfo(u"凭据 %1 已移到当前配置的数据目录名下"_s.arg(entry));
        // The write goes before the removal: if the backend fails on the write, fallBack() drops
        // the removal and the bare entry survives.
        queue(key, bare.value);
        queue(entry, std::nullopt);
    }
    co_return bare;
}

std::optional<QString> CredentialStore::value(const QString &entry) const
{
    const auto it = m_values.constFind(entry);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

// The copy changes before the write is queued, so value() returns the new value at once, whatever
// the backend does later.
void CredentialStore::setValue(const QString &entry, const std::optional<QString> &value)
{
    if (value == this->value(entry))
        return;
    if (value)
        m_values.insert(entry, *value);
    else
        m_values.remove(entry);
    if (m_loading)
        m_changedBeforeLoad.insert(entry);
    queue(backendKey(entry), value);
}

void CredentialStore::queue(QString key, std::optional<QString> value)
{
    if (m_fellBack)
        return;
    m_queue.append(PendingWrite{std::move(key), std::move(value)});
    // The task is not awaited: a QCoro task starts at once and runs on without its handle. The
    // m_draining test keeps a second drain from overtaking the first.
    if (!m_draining)
        drain();
}

QCoro::Task<> CredentialStore::drain()
{
    m_draining = true;
    const std::shared_ptr<bool> alive = m_alive;
    CredentialBackend *backend = m_backend.get();
    while (!m_queue.isEmpty() && !m_fellBack) {
        // Taken out of the list before the await, since queue() and fallBack() may change m_queue
        // while this coroutine is suspended.
        const PendingWrite write = m_queue.takeFirst();
        // Each call in its own named task, awaited on its own statement: GCC 12
        // destroys the result of a co_await inside ?: twice, which freed the
        // keyring job's error text while the job still held it.
        CredentialReply reply;
        if (write.value) {
            auto stored = backend->write(write.key, *write.value);
            reply = co_await stored;
        } else {
            auto removed = backend->remove(write.key);
            reply = co_await removed;
        }
        if (!*alive)
            co_return;
        if (reply.outcome == CredentialReply::Outcome::unavailable)
            fallBack(reply.error);
    }
    // Cleared before the signal, so a slot that sets a value starts a new drain instead of adding
    // to a queue nobody empties.
    m_draining = false;
    Q_EMIT writesSettled();
}

QCoro::Task<> CredentialStore::waitForPendingWrites()
{
    // With no drain running, no signal is due and the await below could wait forever.
    if (!m_draining)
        co_return;
    co_await qCoro(this, &CredentialStore::writesSettled);
}

} // namespace lumora
