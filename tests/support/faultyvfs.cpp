/*
 * Puts a forwarding SQLite VFS in front of the built-in unix one so that flushes of the
 * write-ahead log can be made to fail on demand. Constructing FailingLogFlush makes it the
 * default, so connections opened afterwards without naming a VFS pass through shimOpen, which
 * marks the log files. failNext arms a number of failures, shimSync uses them up, and failed()
 * reports how many flushes were refused. The counters are shared by the whole process, so a new
 * instance resets them for any other still alive.
 */
#include "support/faultyvfs.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace testing_support {

namespace {

std::atomic<int> failuresArmed{0};
std::atomic<int> failuresDone{0};
sqlite3_vfs* realVfs = nullptr;

// SQLite allocates szOsFile bytes for each file and treats them as a sqlite3_file, so base must
// stay the first member for the casts between the two types to hold.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // the engine's own file, placed right after this
    bool log;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int shimClose(sqlite3_file* f) {
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    return rc;
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return realOf(f)->pMethods->xRead(realOf(f), p, n, off); }
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int shimSync(sqlite3_file* f, int flags) {
    // Syncs of the main database and other files go straight through and use up no armed failure.
    if (reinterpret_cast<ShimFile*>(f)->log) {
        int armed = failuresArmed.load();
        // Takes one armed failure atomically, since connections on several threads may sync at
        // once. A failed exchange reloads armed, and the loop ends when a failure was taken or
        // none is left. With 2 armed, the first two log syncs fail and the third reaches the disk.
        while (armed > 0 && !failuresArmed.compare_exchange_weak(armed, armed - 1)) {
        }
        if (armed > 0) {
            ++failuresDone;
            // Returns before the real xSync, so the log's data has been written but not flushed
            // when the engine sees the error.
            return SQLITE_IOERR_FSYNC;
        }
    }
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int shimLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int shimShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, extend, p);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }
int shimFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    return realOf(f)->pMethods->xFetch(realOf(f), off, n, p);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), off, p); }

// Positional table: the entries must keep the member order of sqlite3_io_methods. Version 3 tells
// the engine that the shared-memory calls, which WAL needs, and the fetch calls are present.
const sqlite3_io_methods shimMethods = {
    3,           shimClose,       shimRead,       shimWrite,        shimTruncate,
    shimSync,    shimFileSize,    shimLock,       shimUnlock,       shimCheckReservedLock,
    shimFileControl, shimSectorSize, shimDeviceCharacteristics, shimShmMap, shimShmLock,
    shimShmBarrier,  shimShmUnmap,   shimFetch,      shimUnfetch,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    // The real file's storage begins directly behind the ShimFile, in the extra room that szOsFile
    // asks for.
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->log = (flags & SQLITE_OPEN_WAL) != 0;
    // Cleared so that pMethods reads as null if the real xOpen fails before setting it; the check
    // after the call depends on that.
    std::memset(s->real, 0, size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, s->real, flags, outFlags);
    // The engine calls xClose only on a file whose methods are set.
    f->pMethods = s->real->pMethods ? &shimMethods : nullptr;
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) { return realVfs->xDelete(realVfs, name, syncDir); }
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return realVfs->xAccess(realVfs, name, flags, out); }
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs->xFullPathname(realVfs, name, n, out);
}
void* shimDlOpen(sqlite3_vfs*, const char* name) { return realVfs->xDlOpen(realVfs, name); }
void shimDlError(sqlite3_vfs*, int n, char* msg) { realVfs->xDlError(realVfs, n, msg); }
void (*shimDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return realVfs->xDlSym(realVfs, h, sym); }
void shimDlClose(sqlite3_vfs*, void* h) { realVfs->xDlClose(realVfs, h); }
int shimRandomness(sqlite3_vfs*, int n, char* out) { return realVfs->xRandomness(realVfs, n, out); }
int shimSleep(sqlite3_vfs*, int us) { return realVfs->xSleep(realVfs, us); }
int shimCurrentTime(sqlite3_vfs*, double* t) { return realVfs->xCurrentTime(realVfs, t); }
int shimGetLastError(sqlite3_vfs*, int n, char* out) { return realVfs->xGetLastError(realVfs, n, out); }
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return realVfs->xCurrentTimeInt64(realVfs, t); }

sqlite3_vfs& shimVfs() {
    // Built once, on the first call, which also sets realVfs before any forwarding function can
    // run. Static storage matters because SQLite keeps the registered pointer rather than a copy.
    static sqlite3_vfs v = [] {
        realVfs = sqlite3_vfs_find("unix");
        sqlite3_vfs s{};
        // Version 2 ends with xCurrentTimeInt64; the system-call members of version 3 are left
        // null and are not looked at.
        s.iVersion = 2;
        s.szOsFile = int(sizeof(ShimFile)) + realVfs->szOsFile;
        s.mxPathname = realVfs->mxPathname;
        s.zName = "failing-log-flush";
        s.xOpen = shimOpen;
        s.xDelete = shimDelete;
        s.xAccess = shimAccess;
        s.xFullPathname = shimFullPathname;
        s.xDlOpen = shimDlOpen;
        s.xDlError = shimDlError;
        s.xDlSym = shimDlSym;
        s.xDlClose = shimDlClose;
        s.xRandomness = shimRandomness;
        s.xSleep = shimSleep;
        s.xCurrentTime = shimCurrentTime;
        s.xGetLastError = shimGetLastError;
        s.xCurrentTimeInt64 = shimCurrentTimeInt64;
        return s;
    }();
    return v;
}

}  // namespace

FailingLogFlush::FailingLogFlush() {
    failuresArmed = 0;
    failuresDone = 0;
    // The 1 makes the shim the default VFS. Connections already open keep the VFS they were opened
    // with and are not affected.
    sqlite3_vfs_register(&shimVfs(), 1);
}

// Disarms what is left and makes the unix VFS the default again. The shim stays registered, so a
// connection opened through it goes on working and its log flushes now succeed.
FailingLogFlush::~FailingLogFlush() {
    failuresArmed = 0;
    sqlite3_vfs_register(realVfs, 1);
}

// Replaces the armed count instead of adding to it: failNext(3) followed by failNext(1) leaves one
// failure, and 0 disarms. The count of failures already delivered is kept.
void FailingLogFlush::failNext(int times) { failuresArmed = times; }

int FailingLogFlush::failed() const { return failuresDone; }

}  // namespace testing_support
