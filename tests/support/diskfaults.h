// Folders that fail the way real drives do: one that cannot be written and
// one that fills up. As root (where permission bits do not stop writes) they
// are small tmpfs mounts; otherwise the read-only folder is made by its
// permission bits and the full disk by a file-size limit of the process.
// ready() is false where neither is possible; tests then skip.
#pragma once

#include <QString>
#include <sys/resource.h>

namespace testing_support {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    bool ready() const { return m_ready; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_ready = false;
};

class SmallDisk {
public:
    SmallDisk(const QString& path, qint64 bytes);
    ~SmallDisk();
    bool ready() const { return m_ready; }
    bool isTmpfs() const { return m_mounted; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_limited = false;
    bool m_ready = false;
    rlimit m_old{};
};

}  // namespace testing_support
