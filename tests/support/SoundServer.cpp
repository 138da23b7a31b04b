/*
 * Starts at most one PulseAudio per test process, on first request, with its socket, home and
 * runtime folders in a private /tmp folder, a null sink and a sine source. Once a client can see
 * the sine source, it points PULSE_SERVER, PULSE_SINK and PULSE_SOURCE at that server. The
 * function-local Shared holds the server, the reason for a failed start and whether a start was
 * tried. spawn runs every child by fork and execve so the child dies with this process.
 * MonitorCapture runs parec through /bin/sh to write the sink's monitor into a raw file, and waits
 * until pactl counts one more recording stream.
 */
#include "SoundServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// tried stays true after a failed start, so later calls return nullptr at once and reason keeps
// the first failure's text.
struct Shared {
    std::unique_ptr<SoundServer> server;
    QString reason;
    bool tried = false;
};

// The static is built on the first call; endShared() empties its server before static destruction.
Shared& shared()
{
    static Shared s;
    return s;
}

// Starts a program with the given environment additions; it is killed when this process ends.
pid_t spawn(const QString& program, const QStringList& args, const QStringList& env)
{
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> store;
    store.push_back(path);
    for (const QString& a : args)
        store.push_back(a.toLocal8Bit());
    // The child's environment is built here: between fork and exec only plain system calls.
    std::vector<QByteArray> envStore;
    // An inherited variable is dropped when an addition starts with its name including '=':
    // "HOME=/x" gives "HOME=", so "HOME=<folder>/home" replaces it, while "HOMEDIR=..." would be
    // kept.
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QString& add : env)
            replaced = replaced || add.toLocal8Bit().startsWith(name);
        if (!replaced)
            envStore.push_back(entry);
    }
    for (const QString& e : env)
        envStore.push_back(e.toLocal8Bit());
    // These pointers point into envStore and store, which stay alive until execve in the child,
    // because after fork the child has its own copy of them.
    std::vector<char*> envp;
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (QByteArray& s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // The parent may die before prctl takes effect; in that case getppid() no longer matches, and
    // the child exits instead of running on unwatched.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // The parent gets the child's pid, or -1 when fork failed, which start() checks.
    if (pid != 0)
        return pid;
    // Child: die with the test process, quiet, own environment additions.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
    // If /dev/null cannot be opened, the child keeps this process's streams.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    // execve does not search PATH, so program must be a full path; an exec failure ends the child
    // with 127.
    execve(path.constData(), argv.data(), envp.data());
    _exit(127);
}

// What `pactl list short <what>` prints for the server; nullopt when pactl cannot ask it.
std::optional<QByteArray> listShort(const QString& address, const QString& what)
{
    // PULSE_SERVER points pactl at this server instead of the default one. A start failure, a
    // timeout after 5 s or a nonzero exit all give nullopt.
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address);
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), what});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return std::nullopt;
    return pactl.readAllStandardOutput();
}

// The recording streams the server has (pactl list short source-outputs), -1 when unknown.
int recordingStreams(const QString& address)
{
    const std::optional<QByteArray> streams = listShort(address, QStringLiteral("source-outputs"));
    // pactl prints one line per stream, so two lines give 2 and empty output gives 0.
    return streams ? int(streams->count('\n')) : -1;
}

// The child is reaped after SIGKILL so that no zombie remains; pid is set to -1 so that repeated
// calls do nothing.
void killNow(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// SIGTERM first, polling waitpid while events run for up to 2 s, then SIGKILL through killNow.
void end(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    if (QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 2000)) {
        pid = -1;
        return;
    }
    killNow(pid);
}

// This does not block. Once it returns true the child is reaped and its pid cannot be waited for
// again, which is why start() sets m_pid to -1 when it sees an exit.
bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

// Only the first call tries a start; every later call returns the same pointer, or nullptr.
SoundServer* SoundServer::shared()
{
    Shared& s = testsupport::shared();
    if (!s.tried) {
        s.tried = true;
        std::unique_ptr<SoundServer> server(new SoundServer);
        if (server->start(s.reason))
            s.server = std::move(server);
    }
    return s.server.get();
}

// After killNow m_pid is -1, so the destructor's end() returns at once and only removes the
// folder.
void SoundServer::endShared()
{
    Shared& s = testsupport::shared();
    if (!s.server)
        return;
    killNow(s.server->m_pid);
    s.server.reset();
}

QString SoundServer::unavailableReason()
{
    return testsupport::shared().reason;
}

// Each failure fills reason and returns false. shared() then destroys this object, and the
// destructor ends any child and removes m_folder if it was made.
bool SoundServer::start(QString& reason)
{
    const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulse.isEmpty()) {
        reason = QStringLiteral("no sound server can start: pulseaudio is not installed");
        return false;
    }
    // A short folder: the socket path must fit a sockaddr_un.
    char tmpl[] = "/tmp/korvane-pa-XXXXXX";
    // mkdtemp fills in the XXXXXX of tmpl itself.
    if (!mkdtemp(tmpl)) {
        reason = QStringLiteral("no sound server can start: cannot make its folder");
        return false;
    }
    m_folder = QString::fromLocal8Bit(tmpl);
    // HOME, XDG_RUNTIME_DIR and PULSE_RUNTIME_PATH go here, so the daemon touches none of the
    // user's own PulseAudio files.
    QDir().mkpath(m_folder + QStringLiteral("/home"));
    QDir().mkpath(m_folder + QStringLiteral("/runtime"));
    const QString socket = m_folder + QStringLiteral("/native");
    m_address = QStringLiteral("unix:") + socket;
    // -n skips the default start-up script, so only the three modules given here are loaded.
    // --exit-idle-time=-1 keeps the server running while no client is connected.
    m_pid = spawn(
        pulse,
        {
            QStringLiteral("-n"),
            QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--disable-shm=yes"),
            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
            QStringLiteral("--load=module-null-sink sink_name=") + QLatin1String(sinkName),
            QStringLiteral("--load=module-sine-source source_name=%1 frequency=%2")
                .arg(QLatin1String(sineSourceName))
                .arg(sineFrequency),
        },
        {QStringLiteral("HOME=") + m_folder + QStringLiteral("/home"),
         QStringLiteral("XDG_RUNTIME_DIR=") + m_folder + QStringLiteral("/runtime"),
         QStringLiteral("PULSE_RUNTIME_PATH=") + m_folder + QStringLiteral("/runtime")});
    // Only a failed fork shows up here; a failed exec appears below as an early exit.
    if (m_pid < 0) {
        reason = QStringLiteral("no sound server can start: fork failed");
        return false;
    }
    // The socket file appears before the server takes connections and before its sources are
    // loaded: ready is when a client finds the sine source on it.
    bool gone = false;
    const auto ready = [&] {
        if (!QFile::exists(socket))
            return false;
        const std::optional<QByteArray> sources = listShort(m_address, QStringLiteral("sources"));
        return sources && sources->contains(sineSourceName);
    };
    // gone is set only while ready() is false. An exit therefore also ends the wait as true, and
    // settled false means the 10 s ran out.
    const bool settled = QTest::qWaitFor([&] { return ready() || (gone = exited(m_pid)); }, 10000);
    // gone is checked before settled, because an exit also makes settled true.
    if (gone) {
        m_pid = -1;
        reason = QStringLiteral("no sound server can start: pulseaudio exited at start-up");
        return false;
    }
    if (!settled) {
        reason = QStringLiteral("no sound server can start: pulseaudio did not take "
                                "clients within 10 s");
        end(m_pid);
        return false;
    }
    // The variables are set only after a successful start, so every client created later in the
    // process connects here.
    qputenv("PULSE_SERVER", m_address.toLocal8Bit());
    qputenv("PULSE_SINK", sinkName);
    qputenv("PULSE_SOURCE", sineSourceName);
    return true;
}

SoundServer::~SoundServer()
{
    end(m_pid);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

MonitorCapture::MonitorCapture(const SoundServer& server)
{
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    // The pid and the object's address keep captures apart, both within one process and across
    // parallel test processes. If parec is missing, m_pid stays -1, connected() is false and
    // heard() finds no file.
    m_file = QDir::tempPath() +
             QStringLiteral("/korvane-capture-%1-%2.raw").arg(getpid()).arg(quintptr(this), 0, 16);
    if (parec.isEmpty())
        return;
    // A count of -1, when pactl fails, makes the wait below succeed at once.
    const int before = recordingStreams(server.address());
    // The shell handles the redirect into the file; parec and m_file come in as $0 and $1, so
    // their paths are never re-parsed as script.
    m_pid = spawn(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("exec \"$0\" --raw --format=s16le --rate=44100 --channels=2 "
                                  "--latency-msec=20 -d %1 > \"$1\"")
                       .arg(QLatin1String(SoundServer::monitorName)),
                   parec, m_file},
                  {QStringLiteral("PULSE_SERVER=") + server.address()});
    // What plays before parec's stream is connected is not captured: wait until the server has
    // the new stream (a busy machine may take long to start parec).
    m_connected = QTest::qWaitFor(
        [&] { return before < 0 || recordingStreams(server.address()) > before; }, 20000);
    if (!m_connected)
        qWarning("the capture's stream did not connect within 20 s");
}

// This is empty while parec has not yet created the file.
QByteArray MonitorCapture::heard() const
{
    QFile file(m_file);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

MonitorCapture::~MonitorCapture()
{
    stop();
}

// A second call returns empty, since end() has already set m_pid to -1. The file is removed only
// after it is read.
QByteArray MonitorCapture::stop()
{
    if (m_pid <= 0)
        return QByteArray();
    end(m_pid);
    const QByteArray data = heard();
    QFile::remove(m_file);
    return data;
}

// Both channels are pooled and an odd trailing byte is ignored. For example, samples 3 and -4 give
// sqrt((9+16)/2) ≈ 3.54.
double MonitorCapture::rms(const QByteArray& samples)
{
    const auto* p = reinterpret_cast<const int16_t*>(samples.constData());
    const qsizetype n = samples.size() / 2;
    if (n == 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += double(p[i]) * p[i];
    return std::sqrt(sum / double(n));
}

} // namespace testsupport
