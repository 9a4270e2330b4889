// Walk-in drug sales at the clinic counter: TF_Mzxs ("开药售药") enters a
// sale (the buyer, drug lines picked from the goods panel and entered in
// TF_Mzxs_Sele, payment) and saves it paid and handed out in one step; its
// second tab lists the saved sales, from which TF_Mzxs_Fy hands chosen lines
// out again and TF_Mzxs_Th takes them back (key: the sale's number; answer
// "ok"). The rules are services/clinic/walkin.h.
#pragma once

#include "clinic/clinicquery.h"
#include "clinic/mzzd_sele.h"
#include "platform/db/db.h"

namespace forms {
class PickerPanel;
}
namespace ui {
class DataGrid;
}

class TF_Mzxs : public ClinicQueryForm {
    Q_OBJECT
public:
    explicit TF_Mzxs(QWidget* parent = nullptr);
    // ---- the entry
    QLabel* lDjh = nullptr;
    QLineEdit* tname = nullptr;
    QComboBox* comSex = nullptr;
    QLineEdit* ttele = nullptr;
    QLineEdit* tysje = nullptr;
    QLineEdit* tnote = nullptr;
    QComboBox* comZffs = nullptr;
    QLineEdit* tgoods = nullptr;
    QPushButton* btnGoods = nullptr;
    ui::DataGrid* cxGrid = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDele = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    forms::PickerPanel* pnlGoods = nullptr;
    // ---- the query
    QComboBox* comOrder = nullptr;
    Period period;
    QLineEdit* tkey = nullptr;
    forms::QueryView* sales = nullptr;
    QLabel* lKhmc = nullptr;  // the current sale's customer
    forms::QueryView* saleLines = nullptr;

    QString number() const { return m_number; }
    db::Query* entryLines() { return &m_lines; }
    // A new sale: its number, the fields cleared.
    void newSale();
    void goodsPicked(const QString& goods);
    void btnModiClick();
    void btnDeleClick();
    // "保存(F5)": the checks and questions, then the save; a new sale after it.
    bool btnSaveClick();
    void btnSearchClick() { sales->open(); }
    void btnPrinClick();
    void btnFyClick();
    void btnThClick();

    // Closing: a sale with lines entered asks whether to save it first.
    void reject() override;

protected:
    void onActivate() override;
    void okPressed() override;

private:
    void openEntryLines();
    void showSaleLines();
    QString m_number;
    db::Query m_lines;
};

class TF_Mzxs_Sele : public DrugLineDialog {
    Q_OBJECT
public:
    explicit TF_Mzxs_Sele(QWidget* parent = nullptr);
    // The number the last new line went under (another operator's lines
    // under the proposed one send the sale to a fresh number).
    QString settledNumber() const { return m_settled; }

protected:
    Outcome save(const clinic::DrugLineInput& line, qint64* id) override;

private:
    QString m_settled;
};

// The two dialogs of a saved sale: the buyer above its lines.
class WalkInDialog : public clinic_ui::TickDialog {
    Q_OBJECT
protected:
    WalkInDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& heading);
    void showLabels() override;
};

class TF_Mzxs_Fy : public WalkInDialog {
    Q_OBJECT
public:
    explicit TF_Mzxs_Fy(QWidget* parent = nullptr);

protected:
    clinic::Statement lines() const override;
    Checks checks(const QStringList& ids) const override;
    Outcome save(const QStringList& ids) override;
    QString savedMessage() const override { return QStringLiteral("药品发放完成！"); }
};

class TF_Mzxs_Th : public WalkInDialog {
    Q_OBJECT
public:
    explicit TF_Mzxs_Th(QWidget* parent = nullptr);

protected:
    clinic::Statement lines() const override;
    Outcome save(const QStringList& ids) override;
    QString savedMessage() const override { return QStringLiteral("药品撤回完成！"); }
};

extern TF_Mzxs* F_Mzxs;
extern TF_Mzxs_Sele* F_Mzxs_Sele;
extern TF_Mzxs_Fy* F_Mzxs_Fy;
extern TF_Mzxs_Th* F_Mzxs_Th;
