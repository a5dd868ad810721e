#pragma once

#include "core/settings/CredentialBackend.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

namespace lumora {

// The user's secrets: an in-memory copy, loaded once at start, read
// synchronously afterwards. Writes change the copy at once and reach the
// backend later, one after another in the order they were made. When the
// backend cannot serve (no keyring on a headless machine), the store keeps
// the secrets in memory for the rest of the run and logs one warning; they
// are never written anywhere in the clear.
//
// Each entry is kept under a key of its profile (the data folder) as well as
// its name, so two profiles of one user never overwrite each other's
// secrets. An entry still stored under its bare name (as before profiles
// were told apart) is read once and moved to the profile's key.
class CredentialStore : public QObject {
    Q_OBJECT
public:
    // Entry names, tied to the settings group that owns each secret.
    static constexpr const char *serverPasswordEntry = "library_settings/password";
    static constexpr const char *serverLoginInfoEntry = "library_settings/loginInfo";
    static constexpr const char *customApiAuthenticationEntry = "custom_api/authentication";
    static constexpr const char *translationAppKeyEntry = "custom_api/translationAppKey";
    static QStringList knownEntries();

    // `profile`: the data folder the secrets belong to; empty keeps bare names.
    explicit CredentialStore(std::unique_ptr<CredentialBackend> backend, QString profile = {},
                             QObject *parent = nullptr);
    ~CredentialStore() override;

    // Reads the entries into memory. Completes without error in every case:
    // an entry that cannot be read stays unset.
    QCoro::Task<> load(QStringList entries = knownEntries());
    bool isLoaded() const { return m_loaded; }
    // False once the store has fallen back to memory (or when the backend
    // itself keeps nothing beyond the run).
    bool isPersistent() const { return !m_fellBack && m_backend->isPersistent(); }
    QString backendName() const { return m_backend->name(); }
    // The key an entry is kept under in the backend.
    QString backendKey(const QString &entry) const;

    std::optional<QString> value(const QString &entry) const;
    // Unset removes the entry. Writing the value already held does nothing.
    void setValue(const QString &entry, const std::optional<QString> &value);
    void remove(const QString &entry) { setValue(entry, std::nullopt); }

    bool hasPendingWrites() const { return m_draining; }
    // Completes once every write made so far has reached the backend (or
    // the store has fallen back to memory).
    QCoro::Task<> waitForPendingWrites();

Q_SIGNALS:
    void writesSettled();

private:
    struct PendingWrite {
        QString key;
        std::optional<QString> value;
    };
    QCoro::Task<> drain();
    void fallBack(const QString &reason);
    void queue(QString key, std::optional<QString> value);
    // Reads one entry, from its profile key or else once from its bare name.
    QCoro::Task<CredentialReply> readEntry(QString entry);

    std::unique_ptr<CredentialBackend> m_backend;
    QString m_profile;
    QHash<QString, QString> m_values;
    QSet<QString> m_changedBeforeLoad;
    QList<PendingWrite> m_queue;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_draining = false;
    bool m_fellBack = false;
    // Shared with running coroutines so they can tell the store is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lumora
