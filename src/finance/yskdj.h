// The registers of receivable and payable entries (TF_Yskdj, TF_Yfkdj) and
// of receipts and payments (TF_Ysksk, TF_Yfkfk), with their add and modify
// dialogs (TF_Yskdj_Sele ... TF_Yfkfk_Sele). The four lists are one class
// told by side and kind, as are the four dialogs; the rules are the
// services' (services/finance/arap.h), the audits the posting engine's.
#pragma once

#include "forms/listform.h"
#include "services/finance/arap.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

namespace masterdata {
class PartyPicker;
}
namespace finance_forms {
class PartyBox;
}
namespace report {
class Report;
}

// ------------------------------------------------------------ the dialog

class ArApDocDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    ArApDocDialog(QWidget* parent, finance::ArApSide side, finance::ArApDocKind kind);

    QLabel* lname = nullptr;        // the partner's name
    QLabel* lbalance = nullptr;     // "应收金额：" the partner's balance
    QLabel* ldjh = nullptr;         // "单据编号："
    QDateEdit* tdate = nullptr;     // "开单日期："
    ui::NumberEdit* tje = nullptr;  // the amount
    ui::NumberEdit* tml = nullptr;  // "抹零金额：" (receipts and payments)
    QComboBox* comZh = nullptr;     // the account (receipts and payments)
    QComboBox* comUser = nullptr;   // "经办人："
    QLineEdit* tnote = nullptr;     // "备注："
    QCheckBox* chkPrint = nullptr;  // "保存后打印"

    // Opens the dialog for a new document of the partner / on the row with
    // that id; true when something was saved (savedResult() tells what).
    bool addFor(const QString& party);
    bool modify(qint64 id);
    const finance::ArApSaveResult& savedResult() const { return m_saved; }
    bool printAfterSave() const;

    void prepareAdd(const QString& party);
    void prepareModify(qint64 id);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    void showNumber();
    finance::ArApSide m_side;
    finance::ArApDocKind m_kind;
    QString m_party;
    qint64 m_id = 0;
    finance::ArApSaveResult m_saved;
};

// ------------------------------------------------------------ the list

class ArApDocListForm : public ListFormBase {
    Q_OBJECT
public:
    ArApDocListForm(QWidget* parent, const QString& objectName, finance::ArApSide side, finance::ArApDocKind kind);

    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    finance_forms::PartyBox* partyBox = nullptr;
    QLineEdit* tkh = nullptr;   // the partner box (partyBox's)
    QLineEdit* tkey = nullptr;  // "单据号/备注："
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnCheckAll = nullptr;  // "审核全部"
    QPushButton* btnView = nullptr;      // "查看单据"
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    QAction* miAdd = nullptr;
    QAction* miModi = nullptr;
    QAction* miDel = nullptr;
    QAction* miCheck = nullptr;  // "审核(&Z)" / "取消审核(&Z)"
    masterdata::PartyPicker* picker = nullptr;

    // The partner chosen in the picker ("" until one is).
    QString chosenParty() const;
    void chooseParty(const QString& code, const QString& name);

    // Asks for a partner to be picked while the box holds a name typed
    // without picking.
    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnCheckAllClick();
    void checkOrUncheckCurrent();
    void btnViewClick();
    void btnPrintClick();
    // The voucher of the document with that id in the preview.
    void printVoucher(qint64 id);
    // The voucher's template, variables and row (`q` kept open for it);
    // false when the template cannot be read or the document is gone.
    bool loadVoucher(qint64 id, report::Report& r, db::Query& q);
    // Readies the right-click menu for the current row (as the right mouse
    // button does before the menu pops up).
    void prepareMenu();

protected:
    ListSource listSource() const override;
    void onActivate() override;

private:
    bool mayAudit() const;
    ArApDocDialog* dialog();
    finance::ArApSide m_side;
    finance::ArApDocKind m_kind;
};

// The registered windows: each is its side and kind.
class TF_Yskdj : public ArApDocListForm {
    Q_OBJECT
public:
    explicit TF_Yskdj(QWidget* parent = nullptr);
};
class TF_Yfkdj : public ArApDocListForm {
    Q_OBJECT
public:
    explicit TF_Yfkdj(QWidget* parent = nullptr);
};
class TF_Ysksk : public ArApDocListForm {
    Q_OBJECT
public:
    explicit TF_Ysksk(QWidget* parent = nullptr);
};
class TF_Yfkfk : public ArApDocListForm {
    Q_OBJECT
public:
    explicit TF_Yfkfk(QWidget* parent = nullptr);
};
class TF_Yskdj_Sele : public ArApDocDialog {
    Q_OBJECT
public:
    explicit TF_Yskdj_Sele(QWidget* parent = nullptr);
};
class TF_Yfkdj_Sele : public ArApDocDialog {
    Q_OBJECT
public:
    explicit TF_Yfkdj_Sele(QWidget* parent = nullptr);
};
class TF_Ysksk_Sele : public ArApDocDialog {
    Q_OBJECT
public:
    explicit TF_Ysksk_Sele(QWidget* parent = nullptr);
};
class TF_Yfkfk_Sele : public ArApDocDialog {
    Q_OBJECT
public:
    explicit TF_Yfkfk_Sele(QWidget* parent = nullptr);
};

extern TF_Yskdj* F_Yskdj;
extern TF_Yfkdj* F_Yfkdj;
extern TF_Ysksk* F_Ysksk;
extern TF_Yfkfk* F_Yfkfk;
extern TF_Yskdj_Sele* F_Yskdj_Sele;
extern TF_Yfkdj_Sele* F_Yfkdj_Sele;
extern TF_Ysksk_Sele* F_Ysksk_Sele;
extern TF_Yfkfk_Sele* F_Yfkfk_Sele;
