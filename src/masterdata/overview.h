// The overviews of one supplier (TF_GhsZhgl, "供货商管理"), one customer
// (TF_Khzhgl, "客户管理") or one salesman (TF_Ywygl, "业务员管理"): a
// chooser panel opened by typing in the key box, the chosen party's
// particulars and money figures, its audited documents with their lines
// (each previewed with its template), and a page with its remark and its
// dated contact log. The three share one form, PartyOverviewForm, told by a
// description; the log dialogs share ContactLogEditor.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "services/masterdata/partners.h"

#include <QVector>

class QComboBox;
class QDateEdit;
class QMenu;
class QLabel;
class QTabWidget;
class QTextEdit;

namespace forms {
class PickerPanel;
}

// One log entry dialog: the date, the note and, for the contact logs, our
// employee who made the contact. The opener names the owner (supplier,
// customer or employee) before opening it.
class ContactLogEditor : public EditFormBase {
    Q_OBJECT
public:
    QDateEdit* tdate = nullptr;
    QComboBox* comUser = nullptr;  // none in the salesman's diary
    QTextEdit* tnote = nullptr;

    ContactLog log() const { return m_log; }
    void setOwner(const QString& code) { m_owner = code; }

protected:
    ContactLogEditor(QWidget* parent, ContactLog log, const QString& objectName, const QString& title);
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override;

private:
    ContactLog m_log;
    QString m_owner;
};

class PartyOverviewForm : public ListFormBase {
    Q_OBJECT
public:
    enum class Who { Supplier, Customer, Salesman };

    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnRegister = nullptr;
    QPushButton* btnAccounts = nullptr;
    QPushButton* btnExit = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTextEdit* tnote = nullptr;
    QPushButton* btnSaveNote = nullptr;
    ui::DataGrid* cxGridLog = nullptr;
    QPushButton* btnLogAdd = nullptr;
    QPushButton* btnLogModi = nullptr;
    QPushButton* btnLogDel = nullptr;
    forms::PickerPanel* chooser = nullptr;
    // The values of the information panel, in the order of their captions.
    QVector<QLabel*> info;

    Who who() const { return m_who; }
    // The party confirmed last ("" before one is).
    QString partyCode() const { return m_code; }
    db::Query* logQuery() const { return &m_log; }

    // Confirms a party: its particulars, its documents, the first page.
    void chooseParty(const QString& code);
    // "查看单据": previews the current document.
    void viewDocument();
    void btnSaveNoteClick();
    void btnLogAddClick();
    void btnLogModiClick();
    void btnLogDelClick();
    // Opens the log and the remark of the confirmed party.
    void openLogPage();

protected:
    struct Spec {
        Who who;
        QString formName, title, keyCaption;
        QString registerCaption, registerForm, registerFormCaption;
        QString accountsCaption;
        QString pageDocs, pageLog;
        QStringList infoCaptions;
        QString deleteQuestion;
    };
    PartyOverviewForm(QWidget* parent, const Spec& spec);
    ListSource listSource() const override;
    void onActivate() override;
    // What the accounts button opens (the statement or performance forms).
    virtual void openAccounts() = 0;
    // The log dialogs.
    virtual ContactLogEditor* logEditor(bool modify) = 0;
    // Opens a form of another library with the party's code and reopens
    // the chooser's list after it.
    void openWithParty(const QString& form, const QString& caption);

private:
    void showFigures();
    void applyRights();
    ContactLog logKind() const;
    Spec m_spec;
    Who m_who;
    QString m_code;
    mutable db::Query m_log;
};

class TF_GhsZhgl : public PartyOverviewForm {
    Q_OBJECT
public:
    explicit TF_GhsZhgl(QWidget* parent = nullptr);

protected:
    void openAccounts() override;
    ContactLogEditor* logEditor(bool modify) override;
};

class TF_Khzhgl : public PartyOverviewForm {
    Q_OBJECT
public:
    explicit TF_Khzhgl(QWidget* parent = nullptr);

protected:
    void openAccounts() override;
    ContactLogEditor* logEditor(bool modify) override;
};

class TF_Ywygl : public PartyOverviewForm {
    Q_OBJECT
public:
    explicit TF_Ywygl(QWidget* parent = nullptr);
    QMenu* PopupMenu2 = nullptr;

protected:
    void openAccounts() override;
    ContactLogEditor* logEditor(bool modify) override;
};

class TF_Ghslx_Add : public ContactLogEditor {
    Q_OBJECT
public:
    explicit TF_Ghslx_Add(QWidget* parent = nullptr);
};

class TF_Ghslx_Modi : public ContactLogEditor {
    Q_OBJECT
public:
    explicit TF_Ghslx_Modi(QWidget* parent = nullptr);
};

class TF_Khlx_Add : public ContactLogEditor {
    Q_OBJECT
public:
    explicit TF_Khlx_Add(QWidget* parent = nullptr);
};

class TF_Khlx_Modi : public ContactLogEditor {
    Q_OBJECT
public:
    explicit TF_Khlx_Modi(QWidget* parent = nullptr);
};

class TF_Ywyrz_Add : public ContactLogEditor {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Add(QWidget* parent = nullptr);
};

class TF_Ywyrz_Modi : public ContactLogEditor {
    Q_OBJECT
public:
    explicit TF_Ywyrz_Modi(QWidget* parent = nullptr);
};

extern TF_GhsZhgl* F_GhsZhgl;
extern TF_Khzhgl* F_Khzhgl;
extern TF_Ywygl* F_Ywygl;
extern TF_Ghslx_Add* F_Ghslx_Add;
extern TF_Ghslx_Modi* F_Ghslx_Modi;
extern TF_Khlx_Add* F_Khlx_Add;
extern TF_Khlx_Modi* F_Khlx_Modi;
extern TF_Ywyrz_Add* F_Ywyrz_Add;
extern TF_Ywyrz_Modi* F_Ywyrz_Modi;
