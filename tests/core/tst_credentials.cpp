/*
 * Tests CredentialStore, which answers reads from a copy in memory and passes changes on to a
 * backend afterwards. Most cases put a scripted backend behind it and hold on to that backend's
 * state, so they can compare the copy in the store with the calls and values that reached the
 * other side. The usual order is load, change, wait for pending writes, then look at the state.
 * Covered are write order, the fall-back to memory after a failure, destruction during a write,
 * and keys kept separate per profile.
 */
#include "core/settings/CredentialStore.h"
#include "core/settings/MemoryCredentialBackend.h"
#include "support/LogCapture.h"

#include <QCoroTimer>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A backend that answers after a delay, records what it was asked, and can
// be told to stop answering properly from a given call on. Its state is
// shared with running calls so a call may outlive the backend.
class ScriptedBackend final : public CredentialBackend {
public:
    // Owned jointly by the test, the backend and each running call. The test can change the delay
    // or the failure point between calls, and can still read the call list after the store and its
    // backend are gone.
    struct State {
        QHash<QString, QString> values;
        QStringList calls;
        std::chrono::milliseconds delay{0};
        // With 2, calls 0 and 1 succeed, and call 2 and those after it fail. The count is the
        // length of the calls list, so clearing that list starts it again from zero.
        int failFromCall = -1; // 0-based; -1: never
    };
    explicit ScriptedBackend(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    QString name() const override { return u"scripted"_s; }
    bool isPersistent() const override { return true; }

    // The coroutine takes its own copy of the shared pointer before it suspends, because the
    // backend may be destroyed during the wait and members must not be touched after it. Whether
    // the call fails is settled before the delay, so changing failFromCall meanwhile affects later
    // calls only.
    QCoro::Task<CredentialReply> read(QString entry) override
    {
        auto state = m_state;
        const bool fail = begin(*state, u"read "_s + entry);
        if (state->delay.count() > 0)
            co_await QCoro::sleepFor(state->delay);
        if (fail)
            co_return CredentialReply::failed(u"service gone"_s);
        if (!state->values.contains(entry))
            co_return CredentialReply::missing();
        co_return CredentialReply::found(state->values.value(entry));
    }
    // The value is stored only after the delay and only on success, so a failed write leaves the
    // old value in place although the attempt is on the call list.
    QCoro::Task<CredentialReply> write(QString entry, QString value) override
    {
        auto state = m_state;
        const bool fail = begin(*state, u"write "_s + entry + u"="_s + value);
        if (state->delay.count() > 0)
            co_await QCoro::sleepFor(state->delay);
        if (fail)
            co_return CredentialReply::failed(u"service gone"_s);
        state->values.insert(entry, value);
        co_return CredentialReply::done();
    }
    // Removing an entry that does not exist also answers done, since QHash::remove simply finds
    // nothing to take out.
    QCoro::Task<CredentialReply> remove(QString entry) override
    {
        auto state = m_state;
        const bool fail = begin(*state, u"remove "_s + entry);
        if (state->delay.count() > 0)
            co_await QCoro::sleepFor(state->delay);
        if (fail)
            co_return CredentialReply::failed(u"service gone"_s);
        state->values.remove(entry);
        co_return CredentialReply::done();
    }

private:
    // The call is recorded first and compared afterwards: with failFromCall at 2, the third call
    // makes the size 3, and 3 > 2 fails it. The separate >= 0 test is needed because any size is
    // greater than -1.
    static bool begin(State &state, const QString &call)
    {
        state.calls << call;
        return state.failFromCall >= 0 && state.calls.size() > state.failFromCall;
    }
    std::shared_ptr<State> m_state;
};

// Counts the warnings that contain the store's marker text. The failure cases expect exactly one,
// however many operations follow the failure.
int storeWarnings(const test::LogCapture &log)
{
    return log.warningsContaining(u"凭据存储"_s);
}

} // namespace

class TestCredentials : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsOnceThenReadsFromMemory()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        state->values = {{u"library_settings/password"_s, u"pw"_s}, {u"custom_api/authentication"_s, u"a"_s}};
        state->delay = 5ms;
        CredentialStore store(std::make_unique<ScriptedBackend>(state));
        QVERIFY(!store.isLoaded());
        QCoro::waitFor(store.load());
        QVERIFY(store.isLoaded());
        // load() without arguments asks for each known entry once, including those the backend
        // does not hold. A missing entry then reads as an empty optional.
        QCOMPARE(state->calls.size(), CredentialStore::knownEntries().size());
        QCOMPARE(store.value(u"library_settings/password"_s), std::optional<QString>(u"pw"_s));
        QCOMPARE(store.value(u"custom_api/authentication"_s), std::optional<QString>(u"a"_s));
        QCOMPARE(store.value(u"custom_api/translationAppKey"_s), std::nullopt);
        QCoro::waitFor(store.load()); // a second load asks nothing
        QCOMPARE(state->calls.size(), CredentialStore::knownEntries().size());
        QVERIFY(store.isPersistent());
    }

    void writesReachTheBackendInOrder()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        state->values = {{u"b"_s, u"old"_s}};
        state->delay = 3ms;
        CredentialStore store(std::make_unique<ScriptedBackend>(state));
        QCoro::waitFor(store.load({u"a"_s, u"b"_s}));
        // Drops the two reads made by the load, so the comparison below lists only changes.
        state->calls.clear();
        // Successive writes to one entry are not merged: a=1 still goes out although a=2 replaces
        // it at once. Only a value equal to the one currently held is skipped.
        store.setValue(u"a"_s, u"1"_s);
        store.setValue(u"a"_s, u"2"_s);
        store.remove(u"b"_s);
        store.setValue(u"a"_s, u"2"_s); // already held: no write
        store.setValue(u"a"_s, u"3"_s);
        // The copy changes at once; the backend later.
        QCOMPARE(store.value(u"a"_s), std::optional<QString>(u"3"_s));
        QCOMPARE(store.value(u"b"_s), std::nullopt);
        QVERIFY(store.hasPendingWrites());
        QCoro::waitFor(store.waitForPendingWrites());
        QVERIFY(!store.hasPendingWrites());
        QCOMPARE(state->calls, (QStringList{u"write a=1"_s, u"write a=2"_s, u"remove b"_s, u"write a=3"_s}));
        QCOMPARE(state->values, (QHash<QString, QString>{{u"a"_s, u"3"_s}}));
        QCoro::waitFor(store.waitForPendingWrites()); // nothing pending: done at once
    }

    void aWriteDuringTheLoadIsNotUndoneByIt()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        state->values = {{u"a"_s, u"stored"_s}};
        state->delay = 10ms;
        CredentialStore store(std::make_unique<ScriptedBackend>(state));
        // A QCoro task starts running when it is created, so the load is already under way when
        // the value is set. Its late answer, "stored", must not replace the newer value.
        auto loading = store.load({u"a"_s});
        store.setValue(u"a"_s, u"newer"_s);
        QCoro::waitFor(std::move(loading));
        QCOMPARE(store.value(u"a"_s), std::optional<QString>(u"newer"_s));
        QCoro::waitFor(store.waitForPendingWrites());
        QCOMPARE(state->values.value(u"a"_s), u"newer"_s);
    }

    void anUnavailableLoadFallsBackToMemoryWithOneWarning()
    {
        test::LogCapture log;
        auto state = std::make_shared<ScriptedBackend::State>();
        state->values = {{u"library_settings/password"_s, u"never-read"_s}};
        // The very first read fails. The call count staying at 1 shows both that the other known
        // entries are no longer asked for and that later changes stay in memory.
        state->failFromCall = 0;
        CredentialStore store(std::make_unique<ScriptedBackend>(state));
        QCoro::waitFor(store.load());
        QVERIFY(store.isLoaded());
        QVERIFY(!store.isPersistent());
        QCOMPARE(state->calls.size(), 1); // no more asking once it failed
        store.setValue(u"library_settings/password"_s, u"typed-in"_s);
        store.setValue(u"custom_api/authentication"_s, u"tok"_s);
        QVERIFY(!store.hasPendingWrites());
        QCOMPARE(store.value(u"library_settings/password"_s), std::optional<QString>(u"typed-in"_s));
        QCOMPARE(state->calls.size(), 1);
        QCOMPARE(storeWarnings(log), 1);
        // Neither the warning nor other log output may contain a secret.
        QVERIFY(!log.text().contains(u"typed-in"_s));
    }

    void aFailingWriteFallsBackOnceAndKeepsTheValues()
    {
        test::LogCapture log;
        auto state = std::make_shared<ScriptedBackend::State>();
        state->delay = 2ms;
        CredentialStore store(std::make_unique<ScriptedBackend>(state));
        QCoro::waitFor(store.load({u"a"_s}));
        // Set after the load, whose read was call 0. Write a=1 is call 1 and succeeds; write
        // a=secret-2 is call 2 and fails. The queued write of b is then never sent, yet its value
        // stays readable from memory.
        state->failFromCall = 2; // the load and the first write succeed
        store.setValue(u"a"_s, u"1"_s);
        store.setValue(u"a"_s, u"secret-2"_s);
        store.setValue(u"b"_s, u"3"_s);
        // This wait has to end even though the write of b never reaches the backend.
        QCoro::waitFor(store.waitForPendingWrites());
        QVERIFY(!store.isPersistent());
        QCOMPARE(state->calls, (QStringList{u"read a"_s, u"write a=1"_s, u"write a=secret-2"_s}));
        QCOMPARE(store.value(u"a"_s), std::optional<QString>(u"secret-2"_s));
        QCOMPARE(store.value(u"b"_s), std::optional<QString>(u"3"_s));
        store.setValue(u"c"_s, u"4"_s);
        QCOMPARE(state->calls.size(), 3);
        QCOMPARE(storeWarnings(log), 1);
        QVERIFY(!log.text().contains(u"secret-2"_s));
    }

    void theStoreMayGoWhileWritesArePending()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        state->delay = 20ms;
        {
            CredentialStore store(std::make_unique<ScriptedBackend>(state));
            // An empty list loads without asking the backend anything, which is why the call list
            // below holds a write and no read.
            QCoro::waitFor(store.load({}));
            store.setValue(u"a"_s, u"1"_s);
            store.setValue(u"b"_s, u"2"_s);
        }
        // Long enough for both writes one after the other, 20 + 20 = 40 ms. If something still
        // sent b after the store was gone, it would show up in the list.
        QTest::qWait(60); // the running write ends without the store
        QCOMPARE(state->calls, QStringList{u"write a=1"_s});
    }

    // Two data folders of one user share the keyring but not their secrets.
    void profilesKeepTheirOwnSecrets()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        const QString entry = QString::fromLatin1(CredentialStore::serverPasswordEntry);
        CredentialStore first(std::make_unique<ScriptedBackend>(state), u"/data/first"_s);
        CredentialStore second(std::make_unique<ScriptedBackend>(state), u"/data/second/"_s);
        QCoro::waitFor(first.load({entry}));
        QCoro::waitFor(second.load({entry}));
        first.setValue(entry, u"first-pw"_s);
        QCoro::waitFor(first.waitForPendingWrites());
        // The second profile clearing its own password leaves the first one's.
        second.setValue(entry, u"second-pw"_s);
        second.remove(entry);
        QCoro::waitFor(second.waitForPendingWrites());
        // backendKey gives the name an entry has in the backend. It differs per data folder, so
        // the two profiles can share one set of values without touching each other's.
        QCOMPARE(state->values.value(first.backendKey(entry)), u"first-pw"_s);
        QVERIFY(!state->values.contains(second.backendKey(entry)));
        QVERIFY(first.backendKey(entry) != second.backendKey(entry));
        // The same folder as the first profile, now with a trailing slash. Both spellings must
        // lead to the same key, or the password would seem lost.
        CredentialStore again(std::make_unique<ScriptedBackend>(state), u"/data/first/"_s);
        QCoro::waitFor(again.load({entry}));
        QCOMPARE(again.value(entry), std::optional<QString>(u"first-pw"_s));
    }

    // A secret stored under its bare name (before profiles) is read once and moved.
    void aBareEntryMovesToTheProfile()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        const QString entry = QString::fromLatin1(CredentialStore::serverPasswordEntry);
        state->values = {{entry, u"old-pw"_s}};
        {
            CredentialStore store(std::make_unique<ScriptedBackend>(state), u"/data/main"_s);
            QCoro::waitFor(store.load({entry}));
            QCOMPARE(store.value(entry), std::optional<QString>(u"old-pw"_s));
            QCoro::waitFor(store.waitForPendingWrites());
            // After the move only the profile's key is left. Comparing the whole hash also proves
            // that the bare entry was removed.
            QCOMPARE(state->values, (QHash<QString, QString>{{store.backendKey(entry), u"old-pw"_s}}));
        }
        state->calls.clear();
        CredentialStore next(std::make_unique<ScriptedBackend>(state), u"/data/main"_s);
        QCoro::waitFor(next.load({entry}));
        QCOMPARE(next.value(entry), std::optional<QString>(u"old-pw"_s));
        // Found under the profile's key: the bare name is not asked again.
        QCOMPARE(state->calls, QStringList{u"read "_s + next.backendKey(entry)});
        // A second profile finds nothing left to take.
        CredentialStore other(std::make_unique<ScriptedBackend>(state), u"/data/other"_s);
        QCoro::waitFor(other.load({entry}));
        QVERIFY(!other.value(entry));
    }

    // A move that cannot be written keeps the bare entry where it was.
    void aFailedMoveKeepsTheBareEntry()
    {
        auto state = std::make_shared<ScriptedBackend::State>();
        const QString entry = QString::fromLatin1(CredentialStore::serverPasswordEntry);
        state->values = {{entry, u"old-pw"_s}};
        // Call 0 reads the profile's key, call 1 the bare name, and call 2 is the write that
        // fails. The bare entry may therefore be removed only after a successful write, or the
        // only stored copy would be gone.
        state->failFromCall = 2; // the two reads answer, the write does not
        test::LogCapture log;
        CredentialStore store(std::make_unique<ScriptedBackend>(state), u"/data/main"_s);
        QCoro::waitFor(store.load({entry}));
        QCoro::waitFor(store.waitForPendingWrites());
        QCOMPARE(store.value(entry), std::optional<QString>(u"old-pw"_s));
        QCOMPARE(state->values.value(entry), u"old-pw"_s);
        QVERIFY(!store.isPersistent());
    }

    void memoryBackendIsTheRunOnlyStore()
    {
        CredentialStore store(std::make_unique<MemoryCredentialBackend>(QHash<QString, QString>{{u"x"_s, u"1"_s}}));
        QCoro::waitFor(store.load({u"x"_s}));
        QCOMPARE(store.value(u"x"_s), std::optional<QString>(u"1"_s));
        QVERIFY(!store.isPersistent());
        // The store treats a backend that is not persistent as nothing to write to: the change
        // stays in its own copy and leaves no pending write.
        store.setValue(u"x"_s, u"2"_s);
        QVERIFY(!store.hasPendingWrites());
        QCOMPARE(store.backendName(), u"memory"_s);
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
