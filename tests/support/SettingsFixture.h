#pragma once

#include "core/Clock.h"
#include "core/settings/CredentialStore.h"
#include "core/settings/MemoryCredentialBackend.h"
#include "core/settings/PreferenceStore.h"
#include "core/settings/SettingsStore.h"

#include <QTemporaryDir>

#include <memory>

namespace lumora::test {

// A settings store over a preference file in a temporary folder and an
// in-memory credential store, opened and loaded. For tests of code that
// reads or saves settings groups. The secrets outlive restart() as a keyring
// would, so the credential store counts as persistent unless told otherwise.
class SettingsFixture {
public:
    explicit SettingsFixture(const Clock &clock = Clock::system(),
                             MemoryCredentialBackend::Lifetime secrets = MemoryCredentialBackend::Lifetime::persistent);
    // Stored texts and secrets to start from, instead of an empty profile.
    SettingsFixture(const QHash<QString, QString> &preferences, const QHash<QString, QString> &secrets,
                    const Clock &clock = Clock::system(),
                    MemoryCredentialBackend::Lifetime lifetime = MemoryCredentialBackend::Lifetime::persistent);

    PreferenceStore &preferences() { return *m_preferences; }
    CredentialStore &credentials() { return *m_credentials; }
    SettingsStore &settings() { return *m_settings; }
    QString preferenceFile() const { return m_preferences->filePath(); }

    // A new preference/settings store over the same file and the same
    // secrets, as the next start of the app would see them.
    void restart();

private:
    void build();

    const Clock &m_clock;
    MemoryCredentialBackend::Lifetime m_lifetime;
    QTemporaryDir m_dir;
    QHash<QString, QString> m_secrets;
    std::unique_ptr<PreferenceStore> m_preferences;
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<SettingsStore> m_settings;
};

} // namespace lumora::test
