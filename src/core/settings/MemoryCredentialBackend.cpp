/*
 * Backs the credential calls with one hash that lives in the object; a lookup that finds nothing
 * is answered as missing, which keeps it apart from an entry stored with an empty text.
 */
#include "core/settings/MemoryCredentialBackend.h"

namespace lumora {

QCoro::Task<CredentialReply> MemoryCredentialBackend::read(QString entry)
{
    const auto it = m_values.constFind(entry);
    if (it == m_values.constEnd())
        co_return CredentialReply::missing();
    co_return CredentialReply::found(*it);
}

QCoro::Task<CredentialReply> MemoryCredentialBackend::write(QString entry, QString value)
{
    ++m_writes;
    m_values.insert(entry, value);
    co_return CredentialReply::done();
}

QCoro::Task<CredentialReply> MemoryCredentialBackend::remove(QString entry)
{
    // Counted even when the entry is absent, and the reply is still done.
    ++m_writes;
    m_values.remove(entry);
    co_return CredentialReply::done();
}

} // namespace lumora
