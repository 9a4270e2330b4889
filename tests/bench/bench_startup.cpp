// Start-up of the two programs: the built Stockara and Tillara started as
// child processes in a folder laid out as an installation (the programs, the
// modules they load on demand, skinfiles/ and a fresh data/ made by mkdb),
// without the splash and with the start-up probe set, so each prints a line
// and ends as soon as its login window is first painted. Measured: launch to
// the probe's line (real time, from before the process is started), the
// child's CPU time and its peak resident memory, beside the targets of
// 300 ms and 80 MB.
//
// The programs start on the offscreen platform; under an X server (DISPLAY
// set, e.g. the benchmark run by xvfb-run) they are also started on xcb.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kStartupTargetMs = 300;
constexpr double kStartupTargetRssMb = 80;

// The installation folder of the benchmark, made once per run.
QString startupInstallDir() {
    static QString dir;
    if (!dir.isEmpty()) return dir;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString d = QDir::temp().filePath(QStringLiteral("stockara_bench_startup"));
    QDir(d).removeRecursively();
    QDir().mkpath(d + QStringLiteral("/data"));
    // The programs and every shared module built beside them.
    QDir binDir(bin);
    QStringList files = {QStringLiteral("Stockara"), QStringLiteral("Tillara")};
    files += binDir.entryList({QStringLiteral("*.so")}, QDir::Files);
    for (const QString& f : files)
        if (!QFile::copy(binDir.filePath(f), d + QLatin1Char('/') + f)) return {};
    QDirIterator it(bin + QStringLiteral("/skinfiles"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = d + QStringLiteral("/skinfiles/") + QDir(bin + QStringLiteral("/skinfiles")).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
    // The database files of a fresh installation.
    if (QProcess::execute(binDir.filePath(QStringLiteral("mkdb")), {d + QStringLiteral("/data")}) != 0) return {};
    dir = d;
    return dir;
}

struct StartupRun {
    bool ok = false;
    double realMs = 0;      // launch to the probe's line
    double reportedMs = 0;  // the child's own figure, since the kernel started it
    double cpuMs = 0;       // user + system time of the child
    double peakRssMb = 0;   // the program's own peak resident memory (its VmHWM)
    std::string error;
};

StartupRun startProgram(const QString& program, const char* platform) {
    StartupRun r;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        r.error = "pipe";
        return r;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("STOCKARA_", 0) == 0) continue;
        env.push_back(v);
    }
    env.push_back(std::string("QT_QPA_PLATFORM=") + platform);
    env.push_back("STOCKARA_NO_SPLASH=1");
    env.push_back("STOCKARA_STARTUP_PROBE=1");
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    const QByteArray path = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.constData(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        r.error = std::string("cannot start ") + path.constData() + ": " + std::strerror(rc);
        return r;
    }
    std::string text;
    char buf[512];
    for (;;) {
        // A program that never shows its login window is ended after a minute.
        pollfd pfd{out[0], POLLIN, 0};
        if (poll(&pfd, 1, 60000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.find("login-shown") != std::string::npos && text.find('\n', text.find("login-shown")) != std::string::npos) {
            r.realMs = t.nsecsElapsed() / 1e6;
            break;
        }
    }
    close(out[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
    const size_t at = text.find("elapsed_ms=");
    if (r.realMs <= 0 || at == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = "the program ended without showing its login window: " + text;
        return r;
    }
    r.reportedMs = std::atof(text.c_str() + at + 11);
    // The program's own peak (its VmHWM, printed by the probe): the
    // kernel's figure for a child spawned by a large process counts the
    // spawning process's memory.
    const size_t peakAt = text.find("peak_rss_kb=");
    if (peakAt == std::string::npos) {
        r.error = "the program did not tell its peak memory: " + text;
        return r;
    }
    r.peakRssMb = std::atof(text.c_str() + peakAt + 12) / 1024.0;
    r.ok = true;
    return r;
}

// state.range(0): 0 Stockara, 1 Tillara; range(1): 0 offscreen, 1 xcb.
void BM_Startup_ToLoginWindow(benchmark::State& state) {
    const QString name = state.range(0) == 0 ? QStringLiteral("Stockara") : QStringLiteral("Tillara");
    const char* platform = state.range(1) == 0 ? "offscreen" : "xcb";
    state.SetLabel((name + QLatin1Char('/') + QLatin1String(platform)).toStdString());
    if (state.range(1) == 1 && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server (run the benchmark under xvfb-run to measure the xcb start)");
        return;
    }
    const QString dir = startupInstallDir();
    if (dir.isEmpty()) {
        state.SkipWithError("cannot lay out the installation folder (are the programs and mkdb built?)");
        return;
    }
    const QString program = dir + QLatin1Char('/') + name;
    startProgram(program, platform);  // warm the page cache: the figure is a start of an installed program
    double sumReal = 0, sumCpu = 0, sumReported = 0, peak = 0;
    int n = 0;
    for (auto _ : state) {
        const StartupRun r = startProgram(program, platform);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        state.SetIterationTime(r.realMs / 1000.0);
        sumReal += r.realMs;
        sumCpu += r.cpuMs;
        sumReported += r.reportedMs;
        peak = std::max(peak, r.peakRssMb);
        ++n;
    }
    state.counters["real_ms"] = sumReal / n;
    state.counters["child_cpu_ms"] = sumCpu / n;
    state.counters["own_ms"] = sumReported / n;
    state.counters["target_ms"] = kStartupTargetMs;
    state.counters["peak_rss_MB"] = peak;
    state.counters["target_rss_MB"] = kStartupTargetRssMb;
}
BENCHMARK(BM_Startup_ToLoginWindow)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
