// The partner box of the finance windows: a line edit for the partner's
// name, the small button beside it and the party picker over the form,
// which typing in the box opens. The box stands for the partner last picked
// into it only while it holds that partner's name; a name typed without
// picking stands for no partner (searches ask for one to be picked), so a
// list or a print never goes out under one name with another partner's
// rows. `PeriodPartyRow` lays out the criteria row the finance lists share:
// the period with its presets, the partner box and a key field.
#pragma once

#include "services/masterdata/partners.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace masterdata {
class PartyPicker;
}

namespace finance_forms {

class PartyBox : public QObject {
    Q_OBJECT
public:
    // Made on `form` with the box and button under these object names;
    // `panelName` names the picker panel.
    PartyBox(QWidget* form, PartyKind kind, const QString& boxName = QStringLiteral("tkh"),
             const QString& buttonName = QStringLiteral("btnKh"), const QString& panelName = QStringLiteral("pnlParty"));

    QLineEdit* edit() const { return m_edit; }
    QPushButton* button() const { return m_button; }
    masterdata::PartyPicker* picker() const { return m_picker; }

    // The partner last picked into the box, kept when the box is emptied
    // ("" before any pick).
    QString picked() const { return m_code; }
    QString pickedName() const { return m_name; }
    // Names that stand for every partner as an empty box does ("全部客户").
    void setAllNames(const QStringList& names) { m_allNames = names; }
    // The box is empty (trimmed) or holds such a name: every partner.
    bool isEmpty() const;
    // The box holds the name of the partner picked into it.
    bool holdsPicked() const;
    // The partner a search is narrowed to: "" for an empty box, the picked
    // partner while the box holds its name; `typed` is set when the box
    // holds anything else (and "" comes back).
    QString searchParty(bool* typed = nullptr) const;
    // "请选择客户！" / "请选择供货商！".
    QString pickRefusal() const;
    // True, after asking the user to pick a partner, while the box holds a
    // name typed without picking: the search or print is not to run.
    bool refusesTyped() const;

    // Puts a partner into the box without running anything.
    void choose(const QString& code, const QString& name);
    // Empties the box, forgets the pick and hides the picker.
    void reset();

signals:
    // A partner picked in the panel (the box holds its name).
    void chosen(const QString& code, const QString& name);
    // The box was emptied by the user.
    void emptied();

private:
    PartyKind m_kind;
    QLineEdit* m_edit;
    QPushButton* m_button;
    masterdata::PartyPicker* m_picker;
    QString m_code, m_name;
    QStringList m_allNames;
};

// The criteria row on two lines: captions over the period (from "至" to and
// the preset button), the partner box with its button, and the key field.
// Columns 0-6 are taken; a form adds its own controls from column 7 on.
QGridLayout* PeriodPartyRow(QWidget* parent, const QString& periodCaption, QDateEdit* from, QDateEdit* to,
                            QWidget* presets, const QString& partyCaption, PartyBox* box, const QString& keyCaption,
                            QLineEdit* key);

}  // namespace finance_forms
