#pragma once

#include "core/settings/CredentialBackend.h"

#include <chrono>

namespace lumora {

// Secrets in the platform's keyring through QtKeychain (the Secret Service on
// Linux). The plain-text fall-back of QtKeychain stays off: a secret is never
// written in the clear. A call that gets no answer within its time-out
// reports the backend unavailable (a keyring that waits for a prompt nobody
// can answer, a bus without a keyring service).
struct KeychainTimeouts {
    std::chrono::milliseconds read{10000};  // start-up waits for the reads (an unlock prompt may be up)
    std::chrono::milliseconds write{30000}; // writes run in the background
};

class KeychainCredentialBackend final : public CredentialBackend {
public:
    using Timeouts = KeychainTimeouts;

    explicit KeychainCredentialBackend(QString service = QStringLiteral("Lumora"), Timeouts timeouts = {});

    QString name() const override { return QStringLiteral("keychain"); }
    bool isPersistent() const override { return true; }
    QCoro::Task<CredentialReply> read(QString entry) override;
    QCoro::Task<CredentialReply> write(QString entry, QString value) override;
    QCoro::Task<CredentialReply> remove(QString entry) override;

private:
    QString m_service;
    Timeouts m_timeouts;
};

} // namespace lumora
