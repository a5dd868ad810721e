#pragma once

#include "core/settings/CredentialBackend.h"

#include <QHash>

namespace lumora {

// Secrets kept for the run only: the fall-back where no keyring answers, and
// the backend of tests. Every call completes at once. A test that carries the
// values from one store to the next may declare them persistent.
class MemoryCredentialBackend final : public CredentialBackend {
public:
    enum class Lifetime { run, persistent };

    explicit MemoryCredentialBackend(QHash<QString, QString> initial = {}, Lifetime lifetime = Lifetime::run)
        : m_values(std::move(initial)), m_lifetime(lifetime)
    {
    }

    QString name() const override { return QStringLiteral("memory"); }
    bool isPersistent() const override { return m_lifetime == Lifetime::persistent; }
    QCoro::Task<CredentialReply> read(QString entry) override;
    QCoro::Task<CredentialReply> write(QString entry, QString value) override;
    QCoro::Task<CredentialReply> remove(QString entry) override;

    const QHash<QString, QString> &values() const { return m_values; }
    int writeCount() const { return m_writes; }

private:
    QHash<QString, QString> m_values;
    Lifetime m_lifetime;
    int m_writes = 0;
};

} // namespace lumora
