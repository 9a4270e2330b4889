// Goods reminders and today's events: the reminder dialog (add and modify),
// the today's-events window with its five pages, the reminder list, and the
// check at program start that opens the window when a reminder is due.
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "shell/office/reminders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

class QFrame;
class QHBoxLayout;

namespace report {
class Report;
}
namespace ui {
class DataGrid;
class NumberEdit;
class PeriodPresetButton;
}  // namespace ui

// ------------------------------------------------------------ the dialog
// "添加商品提醒" / "修改商品提醒". Adding takes the goods of the hand-over
// slot SelectedGoodsCode; modifying keeps the reminder's goods.
class ReminderDialog : public EditFormBase {
    Q_OBJECT
public:
    QRadioButton* rbKcbj;  // "库存报警提醒"
    QRadioButton* rbGqtx;  // "商品过期提醒"
    ui::NumberEdit* tTs;   // days before expiry
    QComboBox* comDx;      // "提醒对象"
    QComboBox* comFs;      // "提醒方式"
    QStackedWidget* pnlKind;
    QDateEdit* dtpSj;             // once
    QCheckBox* chkWeek[7];        // "周一" .. "周日"
    QComboBox* comDay;            // "01" .. "31"

    // The reminder as the controls show it.
    reminders::Reminder reminder() const;
    void btnOKClick();

protected:
    ReminderDialog(QWidget* parent, const QString& objectName, const QString& title);
    void okPressed() override { btnOKClick(); }
    void fillRecipients();
    void showReminder(const reminders::Reminder& r);
    virtual void save() = 0;
};

class TF_Sjtxgl_Add : public ReminderDialog {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Add(QWidget* parent = nullptr);
    // The id of the reminder saved last (0 before the first).
    qint64 savedId() const { return m_saved; }

protected:
    void onActivate() override;
    void save() override;

private:
    qint64 m_saved = 0;
};

class TF_Sjtxgl_Modi : public ReminderDialog {
    Q_OBJECT
public:
    explicit TF_Sjtxgl_Modi(QWidget* parent = nullptr);
    // The reminder the dialog loads when it opens.
    void setReminderId(qint64 id) { m_id = id; }
    qint64 reminderId() const { return m_id; }

protected:
    void onActivate() override;
    void save() override;

private:
    qint64 m_id = 0;
};

// Opens the add or modify dialog; true when it saved.
bool AddReminder(QWidget* parent);
bool ModifyReminder(QWidget* parent, qint64 id);

// -------------------------------------------------- today's events window
class TF_Sjtx : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Sjtx(QWidget* parent = nullptr);
    ~TF_Sjtx() override;

    enum Page { PageReminders, PageStock, PageExpiry, PageReceivables, PageSuppliers };

    QTabWidget* PageControl1;
    // Goods reminders.
    QLineEdit* tSptx;
    QDateEdit* dtpSptx1;
    QDateEdit* dtpSptx2;
    ui::PeriodPresetButton* btnSptxDate;
    ui::DataGrid* gridSptx;
    // Stock alarm.
    QComboBox* comCk1;
    QLineEdit* tKcbj;
    ui::DataGrid* gridKcbj;
    // Expiring batches.
    QComboBox* comCk2;
    QLineEdit* tGqts;  // days
    QLineEdit* tGqtx;
    ui::DataGrid* gridGqtx;
    // Receivables.
    QLineEdit* tKh;
    QPushButton* btnAllKh;  // "查询全部客户"
    ui::DataGrid* gridSktx;
    QFrame* pnlKh;  // the customer picker
    ui::DataGrid* gridKh;
    QPushButton* btnKhOK;
    QPushButton* btnKhExit;
    // Supplier licences.
    QLineEdit* tGhsts;  // days
    QLineEdit* tGhs;
    ui::DataGrid* gridGhs;
    // Footer and buttons.
    QLabel* lblSptx;  // "商品提醒："
    QLabel* lblKcbj;  // "库存提醒："
    QLabel* lblGqtx;  // "过期提醒："
    QLabel* lblQk;    // "欠款提醒："
    QCheckBox* chkNoShow;  // "程序启动时不再弹出本窗口"
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnExport;
    QPushButton* btnPrint;
    QPushButton* btnExit;

    // The page queries (the names of the shared queries they stand for).
    db::Query Q_Sjtx3, Q_Sjtx2, Q_Spbzq, Q_Sjtx1, Q_Zmhz, Q_Khxx;

    void FormActivate();
    void FormClose();
    void searchReminders();
    void searchStock();
    void searchExpiry();
    void searchReceivables();
    void searchSuppliers();
    // The search of the active page (F2; not on the supplier page).
    void searchActivePage();
    void pageChanged(int page);
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnExportClick();
    void btnPrintClick();
    // The customer picker.
    void openCustomerPicker();
    void takeCustomer();
    void closeCustomerPicker();
    void btnAllKhClick();
    // The report of the active page, filled (pages 1 to 3); false when the
    // page prints nothing.
    bool prepareReport(report::Report& r);
    // The customer taken from the picker (its code), "" for all.
    QString customerCode() const { return m_customerCode; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override;
    void cancelPressed() override;
    void addPressed() override { searchActivePage(); }

private:
    // A caption, a search field and its button, added to the page's row.
    QLineEdit* addSearch(QHBoxLayout* row, QWidget* page, const QString& caption, const char* fieldName,
                         const char* buttonName, const QString& buttonCaption, void (TF_Sjtx::*search)());
    QWidget* makeRemindersPage();
    QWidget* makeStockPage();
    QWidget* makeExpiryPage();
    QWidget* makeReceivablesPage();
    QWidget* makeSuppliersPage();
    void fillWarehouses(QComboBox* combo);
    void updateButtons();
    static int days(const QLineEdit* field);
    bool m_filling = false;
    QString m_customerCode;
};

// ------------------------------------------------------------ the list
class TF_Sjtxgl2 : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Sjtxgl2(QWidget* parent = nullptr);

    QLineEdit* tSearch;
    Period period;
    QPushButton* btnSearch;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnPrint;
    QPushButton* btnExit;

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();
    bool prepareReport(report::Report& r);

protected:
    void reopenList() override;
};

// The check at program start (the main window's start timer runs it).
void RunStartupReminderCheck();

extern TF_Sjtxgl_Add* F_Sjtxgl_Add;
extern TF_Sjtxgl_Modi* F_Sjtxgl_Modi;
extern TF_Sjtx* F_Sjtx;
extern TF_Sjtxgl2* F_Sjtxgl2;
