// Keeps a second instance of a program from running: the second one learns
// that the lock is held and exits silently.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace os {

class InstanceGuard {
public:
    // name: "StockaraInstance" or "TillaraInstance".
    explicit InstanceGuard(const QString& name, const QString& lockDir = {});
    bool alreadyRunning() const { return !m_owned; }
    QString lockPath() const;

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_owned = false;
};

}  // namespace os
