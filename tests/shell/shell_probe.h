// Stand-in forms for the registry: a probe registered under a form's key for
// the length of a test (what was registered before comes back after), and a
// key taken out of the registry as if its form were not built.
#pragma once

#include "forms/formregistry.h"

#include <QDialog>

class ProbeForm : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};

class RegisteredProbe {
public:
    explicit RegisteredProbe(const QString& key);
    ~RegisteredProbe();
    ProbeForm m_form;

private:
    QString m_key;
    forms::FormFactory m_previous;
    forms::FormRelease m_previousRelease;
};

class UnregisteredForm {
public:
    explicit UnregisteredForm(const QString& key);
    ~UnregisteredForm();

private:
    QString m_key;
    forms::FormFactory m_previous;
    forms::FormRelease m_previousRelease;
};
