// The audit confirmation of a pending document ("单据审核确认"): its header
// shown, the amount paid, settlement, note and payment account confirmed,
// then the kind's audit run with those values ("审核通过(F5)"). A kind's
// dialog is an AuditConfirmDialog with its labels and its audit; the return
// shows its amounts with the sign turned.
#pragma once

#include "documents/dockind.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace documents {

struct AuditValues {
    double paid = 0;
    int settlement = 0;
    QString note;
    QString account;
};

struct AuditFamily {
    QString dueCaption;      // "应付金额："
    QString paidCaption;     // "实付金额："
    QString accountCaption;  // "付款账户："
    QString partyCaption;    // the party's caption ("" : the kind's, spaced: "供 货 商：")
    bool settlementList = true;   // else the fixed text
    QString fixedSettlement;      // "余款记入应付帐款"
    bool negative = false;        // stored negative, shown turned
    bool showSourceNo = true;
    QString dateColumn, dueColumn, paidColumn, noteColumn, accountColumn, settlementColumn, sourceColumn;
};

class AuditConfirmDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    // `audit` runs the audit with the confirmed values; its outcome is shown.
    using Audit = std::function<Outcome(qint64 headerId, const AuditValues& v)>;
    AuditConfirmDialog(QWidget* parent, const DocumentKind& kind, const AuditFamily& family, Audit audit,
                       const QString& objectName);

    // Shows the document and audits it on confirmation; true when audited.
    bool confirm(const DocTarget& target);

    QLabel* lblNo = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblDue = nullptr;
    QLabel* lblParty = nullptr;
    QLabel* lblCk = nullptr;
    QLabel* lblOperator = nullptr;
    QLabel* lblSourceNo = nullptr;
    QLineEdit* tnote = nullptr;
    QLineEdit* tsfje = nullptr;
    QComboBox* comJsfs = nullptr;
    QComboBox* comKmmc = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormActivate();
    void fillSettlements();
    // "审核通过(F5)": audits, then closes whatever the outcome.
    void saveCheckedValueTab2();

protected:
    void okPressed() override { saveCheckedValueTab2(); }
    void showEvent(QShowEvent* e) override;

private:
    const DocumentKind& m_kind;
    AuditFamily m_family;
    Audit m_audit;
    DocTarget m_target;
    QLabel* m_accountCaption = nullptr;
    bool m_audited = false;
};

}  // namespace documents
