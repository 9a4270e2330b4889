// The goods sales statistics' dialogs: the first page's filter ("过滤":
// warehouse, document kind, salesperson and customer) and the supplier and
// customer pages' advanced query ("高级查询": region and partner type).
#pragma once

#include "platform/ui/basedialog.h"
#include "services/masterdata/partners.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace masterdata {
class PartyPicker;
}

// What the filter dialog was confirmed with.
struct SalesFilterChoice {
    QString warehouse;      // a warehouse code; "" every one ("-1" item)
    QString warehouseName;
    QString docKind;        // "xs", "xt" or ""
    QString handlerName;    // "" every salesperson
    QString customerCode;   // "" none picked
    QString customerName;
};

class TF_Spxstj_Cx : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Spxstj_Cx(QWidget* parent = nullptr);
    bool hasHandler() const { return m_withHandler; }
    QComboBox* comCk = nullptr;
    QComboBox* comDj = nullptr;
    QComboBox* comYg = nullptr;
    QLineEdit* tkh = nullptr;
    masterdata::PartyPicker* khPicker = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void FormActivate();
    SalesFilterChoice choice() const;

protected:
    // The salesman statistics' filter: its own name and captions, no salesperson.
    struct Captions {
        QString name, title, warehouse, kind, handler, customer;
    };
    TF_Spxstj_Cx(QWidget* parent, const Captions& captions, bool withHandler);
    void showEvent(QShowEvent* e) override;
    void okPressed() override;

private:
    QString m_customerCode;
    QString m_customerName;
    bool m_withHandler = true;
};

// The salesman statistics' filter ("查询"): warehouse, document kind and customer.
class TF_Ywyxstj_Cx : public TF_Spxstj_Cx {
    Q_OBJECT
public:
    explicit TF_Ywyxstj_Cx(QWidget* parent = nullptr);
};

// "高级查询" over suppliers or customers: region and partner type.
class PartyAdvancedQuery : public ui::BaseDialog {
    Q_OBJECT
public:
    QComboBox* comZone = nullptr;
    QComboBox* comType = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    void FormActivate();
    // The region's name ("" for "所有地区") and the type: suppliers' type
    // name, customers' type code ("" for "所有类型").
    QString region() const;
    QString partyType() const;

protected:
    PartyAdvancedQuery(QWidget* parent, const QString& name, PartyKind kind);
    void showEvent(QShowEvent* e) override;
    void okPressed() override { accept(); }

private:
    PartyKind m_kind;
};

class TF_Spxstj_Ghs : public PartyAdvancedQuery {
    Q_OBJECT
public:
    explicit TF_Spxstj_Ghs(QWidget* parent = nullptr);
};

class TF_Spxstj_Kh : public PartyAdvancedQuery {
    Q_OBJECT
public:
    explicit TF_Spxstj_Kh(QWidget* parent = nullptr);
};

// Shows the dialog: opening it drops the customer chosen before (also when
// it is then left); confirmed, its choice replaces `current`. True when
// confirmed.
bool AskSalesFilter(TF_Spxstj_Cx* dialog, SalesFilterChoice& current);
// The criteria in force from outside a page's own boxes, as a line that
// starts with `caption` ("" when none).
QString SalesFilterText(const QString& caption, const SalesFilterChoice& c);

extern TF_Spxstj_Cx* F_Spxstj_Cx;
extern TF_Ywyxstj_Cx* F_Ywyxstj_Cx;
extern TF_Spxstj_Ghs* F_Spxstj_Ghs;
extern TF_Spxstj_Kh* F_Spxstj_Kh;
