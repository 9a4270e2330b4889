// The contract register: the list TF_Htgl ("合同管理") of supplier or
// customer contracts, the dialog TF_Htgl_Sele ("合同设置") that adds or
// changes a contract with its attachment, the viewer TF_Htgl_Chakan
// ("合同查看") that opens an attachment after asking, and the FTP settings
// TF_Htgl_Ftp ("FTP参数"). Saving, deleting and fetching attachments go
// through the contract services (services/masterdata/contracts.h): a failed copy,
// upload or download is told and records nothing.
#pragma once

#include "forms/editform.h"
#include "forms/formregistry.h"
#include "forms/listform.h"
#include "masterdata/boxdialog.h"
#include "services/masterdata/partners.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTextEdit;

namespace masterdata {
class PartyPicker;
}

class TF_Htgl : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Htgl(QWidget* parent = nullptr);
    QDateEdit* tdate11 = nullptr;
    QDateEdit* tdate12 = nullptr;
    QLineEdit* tkey = nullptr;
    QComboBox* comType = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnView = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnFtp = nullptr;
    QPushButton* btnExit = nullptr;

    // The contracts listed: supplier ("0") or customer ("1").
    QString contractType() const;
    void btnSearchClick() { reopen(); }
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnViewClick();

protected:
    ListSource listSource() const override;
    void onActivate() override;
};

class TF_Htgl_Sele : public EditFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Htgl_Sele(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QComboBox* comUser = nullptr;
    QDateEdit* tdate = nullptr;
    QLineEdit* tpath = nullptr;
    QPushButton* btnPath = nullptr;
    QLineEdit* tghsname = nullptr;
    QPushButton* btnGhs = nullptr;
    QTextEdit* tnote = nullptr;
    QLabel* LFujian = nullptr;
    masterdata::PartyPicker* partyPicker = nullptr;

    // Before opening: the contract type ("0" supplier, "1" customer) and,
    // for a document's own contract, its party (fixed) and handler.
    void setContractType(const QString& dialogType);
    void presetParty(const QString& code, const QString& name, const QString& handlerName);
    // The code of the contract last saved.
    QString savedCode() const { return m_savedCode; }
    QString partyCode() const { return m_partyCode; }
    // The party chosen in the panel.
    void choseParty(const QString& code, const QString& name);

    // Opened by a document through the registry: mode "modi" with the
    // contract's code, or "cgddadd" (a purchase receipt's new supplier
    // contract) / "spddadd" (a sale's new customer contract); the result is
    // the code of the contract saved.
    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_savedCode.isEmpty() ? QVariant() : QVariant(m_savedCode); }

protected:
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override;

private:
    QString m_type = QStringLiteral("0");
    QString m_partyCode;
    QString m_presetCode, m_presetName, m_presetHandler;
    QString m_savedCode;
};

class TF_Htgl_Chakan : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Htgl_Chakan(QWidget* parent = nullptr);
    QLabel* lParty = nullptr;
    QLabel* lUser = nullptr;
    QLabel* lDate = nullptr;
    QLabel* lName = nullptr;
    QLabel* lFujian = nullptr;
    QTextEdit* tnote = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the contract of `code`: load() fills the labels, view() also
    // shows the viewer modally; opened through the registry, the key is the
    // contract's code.
    void load(const QString& code);
    void view(const QString& code);
    void setFormArgs(const forms::FormArgs& args) override { load(args.key.toString()); }
    // Fetches the attachment (from the FTP server when it holds it) and,
    // after asking, opens it with the desktop's viewer; a failure is told.
    void openAttachment();
    QString code() const { return m_code; }

private:
    QString m_code;
};

class TF_Htgl_Ftp : public masterdata::BoxDialog {
    Q_OBJECT
public:
    explicit TF_Htgl_Ftp(QWidget* parent = nullptr);
    QLineEdit* tip = nullptr;
    QLineEdit* tuser = nullptr;
    QLineEdit* tpwd = nullptr;
    QLineEdit* tport = nullptr;
    QLineEdit* tfolder = nullptr;

    // Shows the stored settings ("21" when no port is stored) and saves them
    // when confirmed.
    void edit();

protected:
    void okPressed() override;
};

extern TF_Htgl* F_Htgl;
extern TF_Htgl_Sele* F_Htgl_Sele;
extern TF_Htgl_Chakan* F_Htgl_Chakan;
extern TF_Htgl_Ftp* F_Htgl_Ftp;
