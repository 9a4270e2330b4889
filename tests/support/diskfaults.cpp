/*
 * Applies a write restriction to a folder for the lifetime of an object. Each constructor creates
 * the folder, restricts it and records in flags what succeeded; the destructor undoes the
 * restriction by those flags.
 */
#include "support/diskfaults.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

namespace {

bool canWrite(const QString& dir) {
    QFile f(dir + QStringLiteral("/.probe"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.close();
    f.remove();
    return true;
}

bool mountTmpfs(const QString& dir, unsigned long flags, const QByteArray& options) {
    return ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", flags, options.constData()) == 0;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : m_path(path) {
    QDir().mkpath(path);
    if (geteuid() == 0) {
        m_mounted = mountTmpfs(path, MS_RDONLY, "size=64k");
    } else {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Decided by a trial write, so a failed mount or permission bits without effect leave the
    // folder not ready.
    m_ready = !canWrite(path);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // MNT_DETACH lets the unmount succeed even while a file in the folder is still open.
    if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

SmallDisk::SmallDisk(const QString& path, qint64 bytes) : m_path(path) {
    QDir().mkpath(path);
    m_mounted = geteuid() == 0 && mountTmpfs(path, 0, "size=" + QByteArray::number(bytes));
    if (!m_mounted) {
        // Writes past the limit fail (EFBIG) instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_old) == 0) {
            rlimit r = m_old;
            // The soft limit alone is lowered, so the old one can be restored without privileges.
            // It caps each file, not the folder's total.
            r.rlim_cur = rlim_t(bytes);
            m_limited = setrlimit(RLIMIT_FSIZE, &r) == 0;
        }
    }
    m_ready = m_mounted || m_limited;
}

SmallDisk::~SmallDisk() {
    if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    if (m_limited) setrlimit(RLIMIT_FSIZE, &m_old);
}

}  // namespace testing_support
