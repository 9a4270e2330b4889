/*
 * Ties a line edit, a button and a picker panel together and remembers the code and name last
 * picked. The text is compared with that memory whenever a form asks for the partner, so editing
 * the name needs no bookkeeping. Forms should ask refusesTyped before they search, because
 * searchParty gives an empty code both for an empty box and for a typed name.
 */
#include "finance/partybox.h"

#include "forms/listform_tools.h"
#include "masterdata/partypicker.h"
#include "platform/ui/msgbox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace finance_forms {

PartyBox::PartyBox(QWidget* form, PartyKind kind, const QString& boxName, const QString& buttonName,
                   const QString& panelName)
    : QObject(form), m_kind(kind) {
    m_edit = forms::MakeLineEdit(form, boxName, 64);
    m_edit->setClearButtonEnabled(true);
    forms::RefuseSearchKeyChars(m_edit);
    m_button = forms::MakeButton(form, buttonName, QStringLiteral("..."), 28);
    m_button->setMaximumWidth(32);
    m_picker = new masterdata::PartyPicker(form, kind, m_edit, panelName, false);
    // The pick is stored before the signal goes out, since listeners may search at once.
    connect(m_picker, &forms::PickerPanel::picked, this, [this](const QString& code, const QString& name) {
        choose(code, name);
        emit chosen(code, name);
    });
    connect(m_button, &QPushButton::clicked, this, [this] { m_picker->popup(); });
    // Spaces alone count as emptied. textChanged also fires on setText, which is why choose and
    // reset block it.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) emit emptied();
    });
}

bool PartyBox::isEmpty() const {
    const QString t = m_edit->text().trimmed();
    return t.isEmpty() || m_allNames.contains(t);
}

// With C1 and Li picked, " Li " still holds the pick and "Lin" does not. An empty code never
// counts as picked.
bool PartyBox::holdsPicked() const { return !m_code.isEmpty() && m_edit->text().trimmed() == m_name.trimmed(); }

QString PartyBox::searchParty(bool* typed) const {
    const bool other = !isEmpty() && !holdsPicked();
    if (typed) *typed = other;
    return holdsPicked() ? m_code : QString();
}

QString PartyBox::pickRefusal() const {
    return m_kind == PartyKind::Customer ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！");
}

bool PartyBox::refusesTyped() const {
    bool typed = false;
    searchParty(&typed);
    if (typed) ui::Info(pickRefusal());
    return typed;
}

void PartyBox::choose(const QString& code, const QString& name) {
    m_code = code;
    m_name = name;
    // Blocked so that putting in an empty name is not reported as the user emptying the box.
    QSignalBlocker b(m_edit);
    m_edit->setText(name);
}

void PartyBox::reset() {
    m_code.clear();
    m_name.clear();
    m_picker->hidePanel();
    // The form itself clears the box here, so emptied must stay silent.
    QSignalBlocker b(m_edit);
    m_edit->clear();
}

QGridLayout* PeriodPartyRow(QWidget* parent, const QString& periodCaption, QDateEdit* from, QDateEdit* to,
                            QWidget* presets, const QString& partyCaption, PartyBox* box, const QString& keyCaption,
                            QLineEdit* key) {
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->addWidget(new QLabel(periodCaption, parent), 0, 0, 1, 4);
    top->addWidget(from, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("至"), parent), 1, 1);
    top->addWidget(to, 1, 2);
    top->addWidget(presets, 1, 3);
    top->addWidget(new QLabel(partyCaption, parent), 0, 4, 1, 2);
    top->addWidget(box->edit(), 1, 4);
    top->addWidget(box->button(), 1, 5);
    top->addWidget(new QLabel(keyCaption, parent), 0, 6);
    top->addWidget(key, 1, 6);
    top->setColumnStretch(4, 2);
    top->setColumnStretch(6, 1);
    return top;
}

}  // namespace finance_forms

#include "moc_partybox.cpp"
