// The lending window "客户借货管理": the kit's document window for kind JH
// (a customer, one warehouse, a handler, no money; lines with quantity,
// batch, daily rent, deposit and account) with its entry page "客户借货" and
// pending page "待审核借货单", and a third page "借货查询" (BorrowQueryPage):
// the audited borrows or the returns ("还货查询"), as documents or lines, of
// a period and a customer, from which goods are given back (TF_Khjhgl_Hh),
// a loan is sold (TF_Khjhgl_Xs), documents are un-audited, previewed,
// listed on paper and exported.
#pragma once

#include "documents/docform.h"
#include "documents/docquery.h"

class QCheckBox;
class QComboBox;
namespace masterdata {
class PartyPicker;
}

// The kind's description (built once).
const documents::DocumentKind& BorrowKind();

class BorrowQueryPage : public documents::DocumentQueryForm {
    Q_OBJECT
public:
    BorrowQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save);

    QComboBox* comType = nullptr;  // 借货查询 / 还货查询
    QLineEdit* tKh = nullptr;      // the customer filter
    QPushButton* btnKh = nullptr;
    masterdata::PartyPicker* pnlKh = nullptr;
    QCheckBox* chkAllKh = nullptr;  // 查询全部客户
    QPushButton* btnHh = nullptr;   // 整单还货 / 客户还货
    QPushButton* btnXs = nullptr;   // 借转销售

    // Returns of borrowed goods are listed ("还货查询").
    bool returns() const;
    // The return button: the whole borrow (document list) or one line (line list).
    void btnHhClick();
    // "借转销售": the current line of the line list sold.
    void btnXsClick();

protected:
    forms::QuerySource documentsStatement(const Criteria& c) const override;
    forms::QuerySource documentLinesStatement(const QString& docNo) const override;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    forms::QuerySource detailStatement(const Criteria& c) const override;
    const documents::DocumentKind* kindOf(const QString& docNo) const override;
    void listPrintVariables(report::Report& r) const override;
    void onActivate() override;

private:
    static Views makeViews();
    // Captions, columns and buttons of the type and view shown.
    void applyTypeAndView();
    QString m_customer;  // the filter customer ("" every one)
};

class TF_Khjhgl : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_Khjhgl(QWidget* parent = nullptr);
    BorrowQueryPage* query = nullptr;

protected:
    SaveResult saveEntry() override;
    bool checkExtras() override;
    QMap<QString, QString> entryPrintVariables() const override;
    void openPendingList(const QString& party, const QString& key, bool descending) override;
    QString pendingLinesCaption() const override;
    void addPressed() override;
};

extern TF_Khjhgl* F_Khjhgl;
