/*
 * Swaps a form's registry entry for the lifetime of an object: the constructors save the factory
 * and release held under the key before changing it, and the destructors register them again if
 * there was a factory.
 */
#include "shell_probe.h"

RegisteredProbe::RegisteredProbe(const QString& key)
    : m_key(key), m_previous(forms::RegisteredFactory(key)), m_previousRelease(forms::RegisteredRelease(key)) {
    forms::RegisterForm(key, [this] { return &m_form; });
}

RegisteredProbe::~RegisteredProbe() {
    if (m_previous) forms::RegisterForm(m_key, m_previous, m_previousRelease);
    else forms::UnregisterForm(m_key);
}

UnregisteredForm::UnregisteredForm(const QString& key)
    : m_key(key), m_previous(forms::RegisteredFactory(key)), m_previousRelease(forms::RegisteredRelease(key)) {
    forms::UnregisterForm(key);
}

UnregisteredForm::~UnregisteredForm() {
    if (m_previous) forms::RegisterForm(m_key, m_previous, m_previousRelease);
}

#include "moc_shell_probe.cpp"
