#include "shell_probe.h"

RegisteredProbe::RegisteredProbe(const QString& key)
    : m_key(key), m_previous(shell::RegisteredFactory(key)), m_previousRelease(shell::RegisteredRelease(key)) {
    shell::RegisterForm(key, [this] { return &m_form; });
}

RegisteredProbe::~RegisteredProbe() {
    if (m_previous) shell::RegisterForm(m_key, m_previous, m_previousRelease);
    else shell::UnregisterForm(m_key);
}

UnregisteredForm::UnregisteredForm(const QString& key)
    : m_key(key), m_previous(shell::RegisteredFactory(key)), m_previousRelease(shell::RegisteredRelease(key)) {
    shell::UnregisterForm(key);
}

UnregisteredForm::~UnregisteredForm() {
    if (m_previous) shell::RegisterForm(m_key, m_previous, m_previousRelease);
}
