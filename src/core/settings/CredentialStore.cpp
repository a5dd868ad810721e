#include "core/settings/CredentialStore.h"

#include "core/Log.h"

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace lumora {

QStringList CredentialStore::knownEntries()
{
    return {QString::fromLatin1(serverPasswordEntry), QString::fromLatin1(serverLoginInfoEntry),
            QString::fromLatin1(customApiAuthenticationEntry), QString::fromLatin1(translationAppKeyEntry)};
}

CredentialStore::CredentialStore(std::unique_ptr<CredentialBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
}

CredentialStore::~CredentialStore()
{
    *m_alive = false;
}

void CredentialStore::fallBack(const QString &reason)
{
    if (m_fellBack)
        return;
    m_fellBack = true;
    m_queue.clear();
    logWarning(u"凭据存储（%1）不可用：%2；本次运行的密码等机密只保存在内存中，不会以明文写入磁盘"_s.arg(
        m_backend->name(), reason));
}

QCoro::Task<> CredentialStore::load(QStringList entries)
{
    if (m_loaded || m_loading)
        co_return;
    m_loading = true;
    const std::shared_ptr<bool> alive = m_alive;
    CredentialBackend *backend = m_backend.get();
    for (const QString &entry : entries) {
        if (m_fellBack)
            break;
        const CredentialReply reply = co_await backend->read(entry);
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
    m_loading = false;
    m_loaded = true;
    m_changedBeforeLoad.clear();
}

std::optional<QString> CredentialStore::value(const QString &entry) const
{
    const auto it = m_values.constFind(entry);
    if (it == m_values.constEnd())
        return std::nullopt;
    return *it;
}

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
    if (m_fellBack)
        return;
    m_queue.append(PendingWrite{entry, value});
    if (!m_draining)
        drain();
}

QCoro::Task<> CredentialStore::drain()
{
    m_draining = true;
    const std::shared_ptr<bool> alive = m_alive;
    CredentialBackend *backend = m_backend.get();
    while (!m_queue.isEmpty() && !m_fellBack) {
        const PendingWrite write = m_queue.takeFirst();
        const CredentialReply reply =
            write.value ? co_await backend->write(write.entry, *write.value) : co_await backend->remove(write.entry);
        if (!*alive)
            co_return;
        if (reply.outcome == CredentialReply::Outcome::unavailable)
            fallBack(reply.error);
    }
    m_draining = false;
    Q_EMIT writesSettled();
}

QCoro::Task<> CredentialStore::waitForPendingWrites()
{
    if (!m_draining)
        co_return;
    co_await qCoro(this, &CredentialStore::writesSettled);
}

} // namespace lumora
