// Test harness without widgets: a fresh database per test and a fixed clock
// (the scripted message boxes and modal forms of the widget tests:
// support/scripted.h).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class TF_DataModule;

namespace testing_support {

// A scratch program folder (data/, Layout/, report/ ...) with a fresh copy of
// the template database as data/jxc.mdb, and the data module connected to it.
// The template is made once per test binary by the schema routines.
class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString programDir() const;
    QString dataPath(const QString& file) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    TF_DataModule* m_dm = nullptr;
};

// Path of the template database (made on first call).
QString templateDatabase();
// How the template is made: the schema routines register themselves here.
void setTemplateBuilder(std::function<void(const QString& path)> builder);

// A second program on the same database: a test starts its own binary again
// as a child that runs a registered routine instead of the tests (see
// ChildProcess). The routine gets the arguments and returns the exit code.
using ChildRoutine = std::function<int(const QStringList& args)>;
struct ChildRoutineRegistrar {
    ChildRoutineRegistrar(const QString& name, ChildRoutine routine);
};
// In main(): runs the routine named by the environment (STOCKARA_TEST_CHILD)
// and returns true with its exit code, or false in a normal test run.
bool runChildRoutine(int* exitCode);

// The child side of a test: started with the routine's name and arguments;
// lines it writes to its standard output are read back by the test.
class ChildProcess {
public:
    ChildProcess(const QString& routine, const QStringList& args);
    ~ChildProcess();
    // Waits for the next line the child writes (empty after `ms` or at its end).
    QString readLine(int ms = 30000);
    // Waits for the child to end; its exit code (-1 when it had to be killed).
    int finish(int ms = 60000);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// "" when `path` is a sound database of this system this program can use
// (the restore's check, integrity included), else what is wrong with it.
QString systemDatabaseProblem(const QString& path);

// Fixes the clock for the life of the object.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at);
    ~FixedClock();
};

}  // namespace testing_support
