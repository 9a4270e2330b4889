// Writes the database files a fresh installation starts with: data/jxc.mdb
// (every table with its seed rows) and the account-set registry
// data/codeinfo.dll. A file that already exists is left alone: it may hold a
// user's data.
//
//   mkdb <data folder>
#include "data/datamodule.h"
#include "data/dcomm.h"
#include "data/para.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace {

// Builds the file under a temporary name and moves it into place only when
// complete, so an interrupted run never leaves a half-made database behind.
bool build(const QString& target, const std::function<void(db::SqlConnection*)>& fill) {
    if (QFileInfo::exists(target)) return true;
    QElapsedTimer timer;
    timer.start();
    try {
        TF_DataModule dm(nullptr, false);
        db::SqlConnection* c = dm.ADOConn();
        WriteNewDatabaseFile(c, target, [&] { fill(c); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdb: cannot write %s: %s\n", qPrintable(target), e.what());
        return false;
    }
    std::printf("mkdb: wrote %s (%lld ms)\n", qPrintable(QDir::toNativeSeparators(target)), timer.elapsed());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdb <data folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "mkdb: cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        InitBrandConstants();
        bool ok = build(QDir(dir).filePath(QStringLiteral("jxc.mdb")), [](db::SqlConnection*) { ResetSystemTables(); });
        ok = build(QDir(dir).filePath(QStringLiteral("codeinfo.dll")),
                   [](db::SqlConnection* c) { CreateAccountSetRegistry(c); }) &&
             ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdb: %s\n", e.what());
        return 1;
    }
}
