/*
 * Gives each test its own program folder and database copy, and lets a test binary start itself
 * again as a second program. The template database is built once per process and copied by
 * DbFixture::SetUp, so a builder must be set before the first templateDatabase() call.
 * ChildProcess passes the routine's name in an environment variable; in the child, runChildRoutine
 * looks it up among the routines the registrars stored and runs it.
 */
#include "support/harness.h"

#include "data/datamodule.h"
#include "data/dbcheck.h"
#include "platform/db/dbfile.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace testing_support {

// ------------------------------------------------------------ database

namespace {
// A function-local static is built on first use, so a builder can be registered from another
// file's static initialiser whatever the order.
std::function<void(const QString&)>& builder() {
    static std::function<void(const QString&)> b;
    return b;
}
}  // namespace

void setTemplateBuilder(std::function<void(const QString& path)> b) { builder() = std::move(b); }

QString templateDatabase() {
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("template.mdb"));
        if (builder()) {
            builder()(path);
        } else {
            // Without a builder the template is just what openOrCreate makes; it is closed before
            // the file gets copied.
            db::SqlConnection c(QStringLiteral("template_builder"));
            c.openOrCreate(path);
            c.close();
        }
    }
    return path;
}

void DbFixture::SetUp() {
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    QDir root(m_dir->path());
    for (const char* sub : {"data", "Layout", "report", "picture", "skinfiles"}) root.mkpath(QString::fromLatin1(sub));
    os::setProgramDir(m_dir->path());
    ASSERT_TRUE(QFile::copy(templateDatabase(), dataPath(QStringLiteral("jxc.mdb"))));
    // QFile::copy carries the source's permissions over, so the copy is made writable whatever the
    // template's are.
    QFile::setPermissions(dataPath(QStringLiteral("jxc.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    m_dm = new TF_DataModule(nullptr, true);
    ASSERT_TRUE(m_dm->ADOConn()->connected());
}

void DbFixture::TearDown() {
    // The data module goes before the folder, as its connection uses the database file inside it.
    delete m_dm;
    m_dm = nullptr;
    m_dir.reset();
}

QString DbFixture::programDir() const { return m_dir->path(); }
QString DbFixture::dataPath(const QString& file) const { return m_dir->filePath(QStringLiteral("data/") + file); }

// ------------------------------------------------------------ child programs

namespace {
QHash<QString, ChildRoutine>& childRoutines() {
    static QHash<QString, ChildRoutine> r;
    return r;
}
const char* const kChildVar = "STOCKARA_TEST_CHILD";
}  // namespace

ChildRoutineRegistrar::ChildRoutineRegistrar(const QString& name, ChildRoutine routine) {
    childRoutines().insert(name, std::move(routine));
}

bool runChildRoutine(int* exitCode) {
    const QString name = qEnvironmentVariable(kChildVar);
    if (name.isEmpty()) return false;
    // An unknown name gives an empty function and so exit code 2, which still counts as a child
    // run: true is returned and no tests start.
    const ChildRoutine r = childRoutines().value(name);
    *exitCode = r ? r(QCoreApplication::arguments().mid(1)) : 2;
    return true;
}

struct ChildProcess::Impl {
    QProcess p;
};

ChildProcess::ChildProcess(const QString& routine, const QStringList& args) : d(std::make_unique<Impl>()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVar), routine);
    d->p.setProcessEnvironment(env);
    // The child's error output goes straight to the test's own, leaving standard output to
    // readLine.
    d->p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    d->p.start(QCoreApplication::applicationFilePath(), args);
}

ChildProcess::~ChildProcess() {
    if (d->p.state() != QProcess::NotRunning) {
        d->p.kill();
        d->p.waitForFinished(5000);
    }
}

QString ChildProcess::readLine(int ms) {
    // `ms` limits each wait, not the whole call: a line arriving in pieces starts a new wait per
    // piece. Text without a closing newline is not returned, and a blank line looks the same as a
    // time-out.
    while (!d->p.canReadLine())
        if (!d->p.waitForReadyRead(ms)) return {};
    return QString::fromUtf8(d->p.readLine()).trimmed();
}

int ChildProcess::finish(int ms) {
    if (!d->p.waitForFinished(ms)) {
        d->p.kill();
        d->p.waitForFinished(5000);
        return -1;
    }
    return d->p.exitCode();
}


QString systemDatabaseProblem(const QString& path) {
    try {
        db::DatabaseFile f(path, db::DatabaseFile::Mode::ReadOnly);
        schema::CheckSystemDatabaseFile(f);
        return {};
    } catch (const db::Error& e) {
        return e.message();
    }
}

// ------------------------------------------------------------ clock

FixedClock::FixedClock(const QDateTime& at) { os::Clock::setFixed(at); }
FixedClock::~FixedClock() { os::Clock::release(); }

}  // namespace testing_support
