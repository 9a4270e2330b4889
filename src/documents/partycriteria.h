// The advanced criteria of a document query ("高级查询"): party text, period,
// warehouse, operator and goods class. The dialog queries nothing; confirmed,
// it hands its criteria back to the query that opened it. Its party box has
// a list of its own, which writes the chosen party's name into the box (the
// query searches by text). The purchase and sales queries give it their
// party's caption and list.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace masterdata {
class GoodsClassBox;
}

namespace documents {

struct PartyCriteria {
    QString from;          // "yyyy-MM-dd"
    QString to;
    QString party;         // trimmed party text, "" for any
    QString warehouse;     // a warehouse code, "" for every one
    QString operatorName;  // "" for every operator
    QString classCode;     // goods class code prefix, "" for every class
};

class PartyCriteriaDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    PartyCriteria partyCriteria() const;

    QPushButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comAdmin = nullptr;
    masterdata::GoodsClassBox* tsplb = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // The dialog's start state (tests call it directly; showing it runs it).
    void FormActivate();

protected:
    // name: the form's name; partyCaption: the box's caption; boxName: the
    // box's object name.
    PartyCriteriaDialog(QWidget* parent, const QString& name, const QString& partyCaption, const QString& boxName);
    // The party list under the party box: the chosen party's name, or none.
    virtual std::optional<QString> pickParty() = 0;
    // Shows the list and writes the chosen name into the box.
    void pickIntoBox();
    QLineEdit* partyBox() const { return party_; }

    void showEvent(QShowEvent* e) override;
    void okPressed() override { accept(); }

private:
    QLineEdit* party_ = nullptr;
};

}  // namespace documents
