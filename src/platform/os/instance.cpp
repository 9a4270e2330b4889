#include "platform/os/instance.h"

#include <QDir>

namespace os {

InstanceGuard::InstanceGuard(const QString& name, const QString& lockDir) {
    // The user's runtime folder when the session has one, else the temporary
    // folder; STOCKARA_LOCK_DIR points elsewhere (tests run programs side by side).
    QString dir = lockDir;
    if (dir.isEmpty()) dir = qEnvironmentVariable("STOCKARA_LOCK_DIR");
    if (dir.isEmpty()) dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) dir = QDir::tempPath();
    QDir().mkpath(dir);
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(name + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);  // held for the whole life of the process
    m_owned = m_lock->tryLock(0);
    if (!m_owned && m_lock->error() == QLockFile::LockFailedError) {
        // A lock left by a process that died is taken over.
        if (m_lock->removeStaleLockFile()) m_owned = m_lock->tryLock(0);
    }
}

QString InstanceGuard::lockPath() const { return m_lock ? m_lock->fileName() : QString(); }

}  // namespace os
