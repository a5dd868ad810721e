#pragma once

#include <QCoroTask>
#include <QString>

namespace lumora {

// One answer of a credential backend. `unavailable` means the backend cannot
// serve (no keyring service, no answer in time, access refused): the caller
// stops using it. The error text comes from the backend and never holds a secret.
struct CredentialReply {
    enum class Outcome { ok, notFound, unavailable };
    Outcome outcome = Outcome::ok;
    QString value;
    QString error;

    static CredentialReply found(QString value) { return {Outcome::ok, std::move(value), {}}; }
    static CredentialReply done() { return {Outcome::ok, {}, {}}; }
    static CredentialReply missing() { return {Outcome::notFound, {}, {}}; }
    static CredentialReply failed(QString error) { return {Outcome::unavailable, {}, std::move(error)}; }
};

// Where the secrets are kept. Arguments are taken by value: a coroutine may
// outlive its caller's strings.
class CredentialBackend {
public:
    virtual ~CredentialBackend() = default;
    virtual QString name() const = 0;
    // True when what is written outlives the run.
    virtual bool isPersistent() const = 0;
    virtual QCoro::Task<CredentialReply> read(QString entry) = 0;
    virtual QCoro::Task<CredentialReply> write(QString entry, QString value) = 0;
    // Removing an entry that does not exist succeeds.
    virtual QCoro::Task<CredentialReply> remove(QString entry) = 0;
};

} // namespace lumora
