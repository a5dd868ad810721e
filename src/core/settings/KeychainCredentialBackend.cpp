#include "core/settings/KeychainCredentialBackend.h"

#include <qt6keychain/keychain.h>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace lumora {

namespace {

// Runs one job to its end or its time-out. The job is only ever deleted once
// it has finished: on a time-out it is told to delete itself when it ends.
template <typename Job, typename Read>
QCoro::Task<CredentialReply> runJob(Job *job, std::chrono::milliseconds timeout, Read readResult)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    // A job may finish inside start() already (no keyring service at all),
    // before an awaited signal would be connected: note it here.
    auto finishedEarly = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [finishedEarly] { *finishedEarly = true; });
    job->start();
    if (!*finishedEarly) {
        auto finished = qCoro(job, &QKeychain::Job::finished, timeout);
        const auto outcome = co_await finished;
        if (!outcome && !*finishedEarly) {
            job->setAutoDelete(true);
            co_return CredentialReply::failed(u"钥匙串在 %1 毫秒内没有应答"_s.arg(timeout.count()));
        }
    }
    CredentialReply reply;
    switch (job->error()) {
    case QKeychain::NoError:
        reply = readResult(job);
        break;
    case QKeychain::EntryNotFound:
        reply = CredentialReply::missing();
        break;
    default:
        reply = CredentialReply::failed(job->errorString());
        break;
    }
    job->deleteLater();
    co_return reply;
}

} // namespace

KeychainCredentialBackend::KeychainCredentialBackend(QString service, Timeouts timeouts)
    : m_service(std::move(service)), m_timeouts(timeouts)
{
}

QCoro::Task<CredentialReply> KeychainCredentialBackend::read(QString entry)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(entry);
    auto readValue = [](QKeychain::ReadPasswordJob *j) { return CredentialReply::found(j->textData()); };
    auto run = runJob(job, m_timeouts.read, readValue);
    CredentialReply reply = co_await run;
    co_return reply;
}

QCoro::Task<CredentialReply> KeychainCredentialBackend::write(QString entry, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(entry);
    job->setTextData(value);
    auto written = [](QKeychain::WritePasswordJob *) { return CredentialReply::done(); };
    auto run = runJob(job, m_timeouts.write, written);
    CredentialReply reply = co_await run;
    co_return reply;
}

QCoro::Task<CredentialReply> KeychainCredentialBackend::remove(QString entry)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(entry);
    auto removed = [](QKeychain::DeletePasswordJob *) { return CredentialReply::done(); };
    auto run = runJob(job, m_timeouts.write, removed);
    CredentialReply reply = co_await run;
    if (reply.outcome == CredentialReply::Outcome::notFound)
        reply = CredentialReply::done();
    co_return reply;
}

} // namespace lumora
