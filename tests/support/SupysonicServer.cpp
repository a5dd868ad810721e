/*
 * Runs a real Supysonic server on the loopback address over a generated music library, with a
 * token front before it. start() drives everything: it writes configuration, sounds, tags and
 * account through run(), has the folder scanned, brings up the daemon if wanted, launches the
 * server until a ping succeeds, and then points m_front at it. The processes it launches work
 * inside m_dir, where they share supysonic.conf, the database and the logs. A failing step leaves
 * its reason in m_error and returns false. User and tracks must be set before start(), which
 * writes them out.
 */
#include "support/SupysonicServer.h"

#include <QThread>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

namespace lumora::test {

namespace {

// A fixed path instead of a PATH lookup: the interpreter probed in unavailableReason() is then the
// same one that runs the tag script, even when another python3 comes first on PATH.
const char *kPython = "/usr/bin/python3";

// Writes the tags (and embedded lyrics) of the generated files; reads the
// track list as JSON on stdin.
const char *kTagScript = R"PY(
import json, sys
from mutagen import File
from mutagen.easyid3 import EasyID3
from mutagen.id3 import ID3, USLT, ID3NoHeaderError

for t in json.load(sys.stdin):
    path = t["file"]
    tags = {k: str(v) for k, v in t["tags"].items() if v not in ("", 0, None)}
    if path.endswith(".mp3"):
        try:
            easy = EasyID3(path)
        except ID3NoHeaderError:
            ID3().save(path)
            easy = EasyID3(path)
        for k, v in tags.items():
            easy[k] = v
        easy.save()
        if t.get("lyrics"):
            id3 = ID3(path)
            id3.add(USLT(encoding=3, lang="eng", desc="", text=t["lyrics"]))
            id3.save()
    else:
        f = File(path)
        for k, v in tags.items():
            f[k] = v
        if t.get("lyrics"):
            f["lyrics"] = t["lyrics"]
        f.save()
)PY";

} // namespace

SupysonicServer::SupysonicServer() : m_tracks(defaultTracks()) {}

SupysonicServer::~SupysonicServer()
{
    // The destructor body runs before the members are destroyed, so both processes are stopped
    // while m_dir and the files they use still exist.
    stop();
    stopDaemon();
}

QString SupysonicServer::unavailableReason()
{
    for (const char *program : {"supysonic-cli", "supysonic-server", "sox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(program));
    if (!QFileInfo::exists(QString::fromLatin1(kPython)))
        return QStringLiteral("/usr/bin/python3 is missing");
    // Finding the programs does not prove that the Python modules load, so one short run imports
    // them all. A timeout, a failed start or a non-zero exit all count as unavailable; an empty
    // result means that every check passed.
    QProcess probe;
    probe.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import mutagen, waitress, supysonic")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return QStringLiteral("python3-mutagen, python3-waitress or supysonic cannot be imported: ")
               + QString::fromUtf8(probe.readAllStandardError()).trimmed();
    return {};
}

QList<SupysonicTrack> SupysonicServer::generatedTracks(int count)
{
    QList<SupysonicTrack> tracks = defaultTracks();
    // Counting goes on from the default tracks, so a count of 8 or less returns just those. Track
    // 25 lands in "Album 2" (25 / 10) as number 6 (25 % 10 + 1) with a tone of 325 Hz. "Album 0"
    // gets only tracks 8 and 9, numbered 9 and 10.
    for (int i = int(tracks.size()); i < count; ++i)
        tracks << SupysonicTrack{QStringLiteral("Bench/Album %1/%2 Track.mp3").arg(i / 10).arg(i),
                                 QStringLiteral("Track %1").arg(i), QStringLiteral("Bench"),
                                 QStringLiteral("Album %1").arg(i / 10), {}, i % 10 + 1, 1, 2020,
                                 {}, {}, 0.2, 300 + i};
    return tracks;
}

QList<SupysonicTrack> SupysonicServer::defaultTracks()
{
    // The set covers mp3, flac and ogg, embedded timed lyrics on two tracks, non-ASCII folder and
    // tag names, and one album whose tracks carry different years (2003 and 2004). Each track has
    // its own frequency. generatedTracks() builds on this list, so adding a track here shifts
    // where its numbering begins.
    QList<SupysonicTrack> t;
    t << SupysonicTrack{QStringLiteral("Art One/First Album/01 Alpha.mp3"), QStringLiteral("Alpha"),
                        QStringLiteral("Art One"), QStringLiteral("First Album"), {}, 1, 1, 2001, QStringLiteral("Rock"),
                        QStringLiteral("[00:00.50]Alpha first line\n[00:01.00]Alpha second line"), 1.0, 440};
    t << SupysonicTrack{QStringLiteral("Art One/First Album/02 Beta.mp3"), QStringLiteral("Beta"),
                        QStringLiteral("Art One"), QStringLiteral("First Album"), {}, 2, 1, 2001, QStringLiteral("Rock"),
                        {}, 1.0, 494};
    t << SupysonicTrack{QStringLiteral("Art One/Second Album/01 Gamma.flac"), QStringLiteral("Gamma"),
                        QStringLiteral("Art One"), QStringLiteral("Second Album"), {}, 1, 1, 2005, {}, {}, 1.0, 523};
    t << SupysonicTrack{QStringLiteral("Art One/Second Album/02 Delta.flac"), QStringLiteral("Delta"),
                        QStringLiteral("Art One"), QStringLiteral("Second Album"), {}, 2, 1, 2005, {}, {}, 1.0, 587};
    t << SupysonicTrack{QStringLiteral("周杰伦/晴天集/01 晴天.mp3"), QStringLiteral("晴天"), QStringLiteral("周杰伦"),
                        QStringLiteral("晴天集"), {}, 1, 1, 2003, {}, QStringLiteral("[00:00.50]故事的小黄花"), 1.0, 659};
    t << SupysonicTrack{QStringLiteral("周杰伦/晴天集/02 七里香.ogg"), QStringLiteral("七里香"), QStringLiteral("周杰伦"),
                        QStringLiteral("晴天集"), {}, 2, 1, 2004, {}, {}, 1.0, 698};
    t << SupysonicTrack{QStringLiteral("Band Three/Third/01 Epsilon.ogg"), QStringLiteral("Epsilon"),
                        QStringLiteral("Band Three"), QStringLiteral("Third"), {}, 1, 1, 1999, {}, {}, 1.0, 784};
    // No track number and no year: the server's own defaults.
    t << SupysonicTrack{QStringLiteral("Band Three/Third/Zeta.mp3"), QStringLiteral("Zeta"), QStringLiteral("Band Three"),
                        QStringLiteral("Third"), {}, 0, 0, 0, {}, {}, 1.0, 880};
    return t;
}

void SupysonicServer::setUser(QString name, QString password)
{
    // Takes effect only before start(): the account is created in writeLibrary(), and the same
    // pair is used for the ping and registered with m_front.
    m_user = std::move(name);
    m_password = std::move(password);
}

QString SupysonicServer::musicFolder() const
{
    return m_dir.filePath(QStringLiteral("music"));
}

QString SupysonicServer::absolutePath(const QString &relativePath) const
{
    return QDir(musicFolder()).filePath(relativePath);
}

QUrl SupysonicServer::directUrl() const
{
    // The trailing slash matters: waitForPing() appends "rest/ping.view" directly to this text.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

QString SupysonicServer::serverLog() const
{
    // A missing or unreadable log gives the same empty text as an empty one. Standard error is in
    // it too, as start() merges the channels.
    QFile f(m_dir.filePath(QStringLiteral("server.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

quint16 SupysonicServer::freePort()
{
    // Port 0 lets the system choose. The probe socket closes on return, so the number is free only
    // at that moment and another process may take it first; start() therefore picks a new one for
    // each attempt. 0 means that listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool SupysonicServer::run(const QString &program, const QStringList &arguments, const QByteArray &input,
                          int timeoutMs)
{
    QProcess p;
    // No argument names the configuration file; the programs are started in the folder that holds
    // supysonic.conf.
    p.setWorkingDirectory(m_dir.path());
    p.start(program, arguments);
    if (!p.waitForStarted(10000)) {
        m_error = program + QStringLiteral(" did not start: ") + p.errorString();
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    // Closing the channel sends end of file. Without it the tag script's json.load(sys.stdin)
    // would wait for more input until the timeout.
    p.closeWriteChannel();
    // A timeout, a crash and a non-zero exit are reported alike, with both output channels in
    // m_error. A process still running after the timeout is killed when p is destroyed.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ")
                  + QString::fromUtf8(p.readAllStandardError()) + QString::fromUtf8(p.readAllStandardOutput());
        return false;
    }
    return true;
}

bool SupysonicServer::writeLibrary()
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("music"));
    root.mkpath(QStringLiteral("cache"));
    QFile conf(m_dir.filePath(QStringLiteral("supysonic.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write supysonic.conf");
        return false;
    }
    // The three paths go in through one arg() call, which replaces all markers in a single pass,
    // so a "%2" inside a path would stay as it is. The socket name must match the one
    // startDaemon() waits for.
    conf.write(QStringLiteral("[base]\ndatabase_uri = sqlite:///%1\n\n[webapp]\ncache_dir = %2\nmount_webui = no\n\n"
                              "[daemon]\nsocket = %3\nrun_watcher = no\n")
                   .arg(m_dir.filePath(QStringLiteral("supysonic.db")), m_dir.filePath(QStringLiteral("cache")),
                        m_dir.filePath(QStringLiteral("daemon.sock")))
                   .toUtf8());
    conf.close();

    QJsonArray list;
    // One sox run per sound: a library of thousands reuses a few files, each
    // copied and then tagged on its own.
    QHash<QString, QString> madeSounds;
    for (const SupysonicTrack &t : std::as_const(m_tracks)) {
        const QString file = absolutePath(t.path);
        QDir().mkpath(QFileInfo(file).path());
        const QString suffix = QFileInfo(file).suffix();
        // Suffix, length and frequency identify a sound, for example "mp3-1-440". Tagging starts
        // only after this loop, so a copied file never brings along the tags of its source.
        const QString sound = QStringLiteral("%1-%2-%3").arg(suffix).arg(t.seconds).arg(t.frequency);
        if (const QString made = madeSounds.value(sound); !made.isEmpty()) {
            if (!QFile::copy(made, file)) {
                m_error = QStringLiteral("cannot copy ") + made + QStringLiteral(" to ") + file;
                return false;
            }
        } else {
            const QString rate = suffix == QLatin1String("mp3") ? QStringLiteral("44100") : QStringLiteral("22050");
            if (!run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), rate, QStringLiteral("-c"),
                                             QStringLiteral("1"), file, QStringLiteral("synth"),
                                             QString::number(t.seconds), QStringLiteral("sine"),
                                             QString::number(t.frequency)}))
                return false;
            madeSounds.insert(sound, file);
        }
        // Zero numbers and empty texts are passed on as they are; the tag script drops them, so a
        // track with year 0 ends up without a date tag instead of with "0".
        QJsonObject tags{{QStringLiteral("title"), t.title},
                         {QStringLiteral("artist"), t.artist},
                         {QStringLiteral("album"), t.album},
                         {QStringLiteral("albumartist"), t.albumArtist},
                         {QStringLiteral("tracknumber"), t.track},
                         {QStringLiteral("discnumber"), t.disc},
                         {QStringLiteral("date"), t.year},
                         {QStringLiteral("genre"), t.genre}};
        list.append(QJsonObject{{QStringLiteral("file"), file}, {QStringLiteral("tags"), tags},
                                {QStringLiteral("lyrics"), t.lyrics}});
    }
    // One Python process tags the whole list, which saves an interpreter start per track. An empty
    // library skips it.
    if (!list.isEmpty()
        && !run(QString::fromLatin1(kPython), {QStringLiteral("-c"), QString::fromLatin1(kTagScript)},
                QJsonDocument(list).toJson()))
        return false;
    if (!run(QStringLiteral("supysonic-cli"),
             {QStringLiteral("user"), QStringLiteral("add"), m_user, QStringLiteral("-p"), m_password}))
        return false;
    // The role can be set only once the account exists, so this follows "user add".
    if (m_adminWithDaemon
        && !run(QStringLiteral("supysonic-cli"), {QStringLiteral("user"), QStringLiteral("setroles"),
                                                   QStringLiteral("-A"), m_user}))
        return false;
    // The folder has to be registered before it can be scanned by name, and the files must be
    // tagged by then because the scan reads the tags. Scanning takes longer with more tracks,
    // hence its own limit of 120 seconds.
    return true
           && run(QStringLiteral("supysonic-cli"),
                  {QStringLiteral("folder"), QStringLiteral("add"), QStringLiteral("music"), musicFolder()})
           && run(QStringLiteral("supysonic-cli"),
                  {QStringLiteral("folder"), QStringLiteral("scan"), QStringLiteral("music")}, {}, 120000);
}

bool SupysonicServer::waitForPing(int timeoutMs)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QDeadlineTimer deadline(timeoutMs);
    // The password travels in the Subsonic "enc:" form, hex of its UTF-8 bytes: "abc" becomes
    // "616263". Both values go through one arg() call because the encoded name may hold something
    // like a marker: "a/b" becomes "a%2Fb", and a second arg() would replace that "%2".
    const QUrl ping(directUrl().toString() + QStringLiteral("rest/ping.view?u=%1&p=enc:%2&v=1.10.2&c=test")
                                                 .arg(QString::fromUtf8(QUrl::toPercentEncoding(m_user)),
                                                      QString::fromLatin1(m_password.toUtf8().toHex())));
    while (!deadline.hasExpired()) {
        if (m_server->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("supysonic-server ended: ") + serverLog();
            return false;
        }
        QNetworkRequest request(ping);
        // Ends a request on which nothing moves for two seconds. A server that accepts but never
        // answers would otherwise keep loop.exec() running past the deadline, which is checked
        // only between requests.
        request.setTransferTimeout(2000);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Subsonic servers report errors such as a wrong password in the body of a successful HTTP
        // reply, so the status attribute is checked as well.
        if (reply->error() == QNetworkReply::NoError && reply->readAll().contains("status=\"ok\""))
            return true;
        // Waiting in an event loop rather than sleeping lets QProcess notice that the server has
        // exited, which the state check above relies on.
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
    m_error = QStringLiteral("supysonic-server did not answer ping: ") + serverLog();
    return false;
}

bool SupysonicServer::start(int timeoutMs)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!writeLibrary())
        return false;

    // The server's outgoing requests (its lyrics fallback) go to a port
    // where nothing listens, so they fail at once and never leave the host.
    const QString deadProxy = QStringLiteral("http://127.0.0.1:%1").arg(freePort());
    // Started once, after the configuration exists and before the server; the retries below
    // restart only the server.
    if (m_adminWithDaemon && !startDaemon())
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        m_server = std::make_unique<QProcess>();
        m_server->setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"HTTP_PROXY", "HTTPS_PROXY", "http_proxy", "https_proxy"})
            env.insert(QString::fromLatin1(name), deadProxy);
        // An inherited exemption list would let matching hosts bypass the dead proxy.
        env.remove(QStringLiteral("NO_PROXY"));
        env.remove(QStringLiteral("no_proxy"));
        m_server->setProcessEnvironment(env);
        m_server->setProcessChannelMode(QProcess::MergedChannels);
        m_server->setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
        m_server->start(QStringLiteral("supysonic-server"),
                        {QStringLiteral("-S"), QStringLiteral("waitress"), QStringLiteral("-h"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port)});
        // A program that cannot be launched will not be helped by another port, so this returns at
        // once, while a failed ping leads to a further attempt.
        if (!m_server->waitForStarted(10000)) {
            m_error = QStringLiteral("supysonic-server did not start: ") + m_server->errorString();
            return false;
        }
        if (waitForPing(timeoutMs))
            break;
        // stop() leaves m_error alone, so after the third attempt the caller sees the reason from
        // the last ping. The next attempt truncates server.log.
        stop();
        if (attempt == 2)
            return false;
    }
    // The front is set up last because the port is settled only after the loop.
    m_front.addUser(m_user, m_password);
    m_front.setUpstream(directUrl());
    if (!m_front.listen()) {
        m_error = QStringLiteral("token front cannot listen");
        return false;
    }
    m_error.clear();
    return true;
}

bool SupysonicServer::startDaemon()
{
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setWorkingDirectory(m_dir.path());
    m_daemon->setProcessChannelMode(QProcess::MergedChannels);
    m_daemon->setStandardOutputFile(m_dir.filePath(QStringLiteral("daemon.log")));
    m_daemon->start(QStringLiteral("supysonic-daemon"), {});
    if (!m_daemon->waitForStarted(10000)) {
        m_error = QStringLiteral("supysonic-daemon did not start: ") + m_daemon->errorString();
        return false;
    }
    // Ready once its socket is there.
    QDeadlineTimer deadline(20000);
    // A started process may not be listening yet, so the socket file is the sign to go on; after
    // 20 seconds without it the start fails.
    while (!QFileInfo::exists(m_dir.filePath(QStringLiteral("daemon.sock")))) {
        if (deadline.hasExpired() || m_daemon->state() == QProcess::NotRunning) {
            m_error = QStringLiteral("supysonic-daemon did not listen");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void SupysonicServer::stopDaemon()
{
    // Asks the daemon to end, and kills it only if it is still running after five seconds. Does
    // nothing when no daemon was started.
    if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(5000)) {
            m_daemon->kill();
            m_daemon->waitForFinished(2000);
        }
    }
    m_daemon.reset();
}

void SupysonicServer::stop()
{
    if (!m_server)
        return;
    if (m_server->state() != QProcess::NotRunning) {
        // terminate() gives the server a chance to shut down by itself; kill() follows after five
        // seconds. Resetting m_server makes a second call harmless, as when the destructor runs
        // after a failed start().
        m_server->terminate();
        if (!m_server->waitForFinished(5000)) {
            m_server->kill();
            m_server->waitForFinished(2000);
        }
    }
    m_server.reset();
}

} // namespace lumora::test
