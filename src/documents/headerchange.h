// The header change of a pending document ("修改开单日期"): a new date (asked
// when it lies in the future) shows the number the document will carry,
// going back to the old date shows the old number; party, warehouse,
// handler, invoice and (for receipts) freight, packing fee and payer may
// change too. Saving renumbers the document with its lines in one
// transaction (services/documents/docentry.h ChangePendingHeader); a kind may refuse
// first (checkChange).
#pragma once

#include "documents/dockind.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace documents {

// Whether a document may take the date chosen in its date box: a date more
// than a year from today is refused in words (DocumentDateRefusal, which
// the services' saves refuse too); a later date than today asks
// "您选择的日期：…确认继续吗？" with No the default, so an Enter that was
// not meant for it (a scanner's) keeps today. True when the date is not
// later than today or the operator goes on.
bool DocumentDateAccepted(const QString& date);

// The date dialog of a pending document ("更改日期", TF_ModiDate): its
// number and a new date (a day after today asked about first); `redate`
// stores it (the number the document carries afterwards in *newNo) and its
// refusal is told. True when the date changed (target.number and
// target.date are the new ones).
bool ChangeDocumentDate(DocTarget& target,
                        const std::function<Outcome(const DocTarget& target, const QString& date, QString* newNo)>& redate);

class HeaderChangeDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit HeaderChangeDialog(QWidget* parent, const QString& objectName = QStringLiteral("TF_ModiDateJh"));

    // Changes the pending document of the kind; true when saved
    // (target.number is the number afterwards).
    bool change(const DocumentKind& kind, DocTarget& target);

    QLabel* gldjh = nullptr;  // the number
    QDateEdit* dateCg = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comGhs = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tfpno = nullptr;
    QLineEdit* tfpje = nullptr;
    QLineEdit* tyf = nullptr;
    QLineEdit* tbzf = nullptr;
    QCheckBox* chkWf = nullptr;  // 我方付费
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate();
    void dateCgChange();
    bool btnSaveClick();

protected:
    // The kind's refusal or question before the save; false stops.
    virtual bool checkChange(const QString& warehouse) { Q_UNUSED(warehouse) return true; }
    // The header columns besides date, party, warehouse and handler.
    virtual HeaderValues extraValues() const;
    // After the document's values were shown (a kind turns what it stores turned).
    virtual void activated() {}
    const DocTarget& target() const { return m_target; }
    const DocumentKind& kind() const { return *m_kind; }
    void okPressed() override { btnSaveClick(); }
    void showEvent(QShowEvent* e) override;

private:
    const DocumentKind* m_kind = nullptr;
    bool m_freight = false;
    bool m_invoice = true;
    QFormLayout* m_form = nullptr;
    QLabel* m_warehouseCaption = nullptr;
    QLabel* m_partyCaption = nullptr;
    DocTarget m_target;
    QString m_oldNo, m_oldDate;
    bool m_saved = false;
    bool m_settingDate = false;
};

}  // namespace documents
