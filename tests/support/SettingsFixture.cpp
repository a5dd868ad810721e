/*
 * Opens preference, credential and settings stores on a temporary folder and replaces all three on
 * each restart. Only the preference file and m_secrets carry state across. Both constructors and
 * restart() end in build().
 */
#include "support/SettingsFixture.h"

#include <QCoroTask>

namespace lumora::test {

SettingsFixture::SettingsFixture(const Clock &clock, MemoryCredentialBackend::Lifetime secrets)
    : m_clock(clock), m_lifetime(secrets)
{
    build();
}

SettingsFixture::SettingsFixture(const QHash<QString, QString> &preferences, const QHash<QString, QString> &secrets,
                                 const Clock &clock, MemoryCredentialBackend::Lifetime lifetime)
    : m_clock(clock), m_lifetime(lifetime), m_secrets(secrets)
{
    {
        // The block closes the seeding store before build() opens the same file.
        PreferenceStore seed(m_dir.filePath(QStringLiteral("preferences.ini")));
        (void)seed.open();
        for (auto it = preferences.begin(); it != preferences.end(); ++it)
            seed.setValue(it.key(), it.value());
        (void)seed.flush();
    }
    build();
}

void SettingsFixture::build()
{
    // The settings store was built on references to the other two, so it goes first.
    m_settings.reset();
    m_credentials.reset();
    m_preferences.reset();
    m_preferences = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("preferences.ini")));
    (void)m_preferences->open();
    m_credentials = std::make_unique<CredentialStore>(std::make_unique<MemoryCredentialBackend>(m_secrets, m_lifetime));
    QCoro::waitFor(m_credentials->load());
    m_settings = std::make_unique<SettingsStore>(*m_preferences, *m_credentials, m_clock);
    m_settings->loadAllSettings();
}

void SettingsFixture::restart()
{
    (void)m_preferences->flush();
    // Secrets are copied out before build() destroys the old credential store; entries outside
    // knownEntries() are dropped.
    m_secrets.clear();
    for (const QString &entry : CredentialStore::knownEntries())
        if (const auto value = m_credentials->value(entry))
            m_secrets.insert(entry, *value);
    build();
}

} // namespace lumora::test
