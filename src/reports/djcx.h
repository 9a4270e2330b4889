// The document query ("单据查询"): every audited stock document of a period,
// searched by number, reference number or note, with the lines of the
// current one and its reprint; and the batch query ("商品批号查询") of the
// stock ledger by number, batch number or expiry.
#pragma once

#include "forms/queryform.h"

class QLabel;
class QLineEdit;

class TF_Djcx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Djcx(QWidget* parent = nullptr);

    Period period;
    QLineEdit* tkey = nullptr;
    forms::QueryView* Q_Djcx1 = nullptr;  // the documents
    forms::QueryView* Q_Djcx2 = nullptr;  // the current document's lines
    QLabel* lblLines = nullptr;

    void btnSearch3Click();
    void showLines();
    // "查看单据": the current document previewed (a till's sale as its
    // ticket); nothing on an empty list or for a gift redemption.
    void btnChakan2Click();

protected:
    void onActivate() override;
};

class TF_Spcx : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spcx(QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;
    forms::QueryView* Q_Spbzq = nullptr;

    // Runs the search; an empty text runs nothing.
    void btnSearch2Click();

protected:
    void onActivate() override;
};

extern TF_Djcx* F_Djcx;
extern TF_Spcx* F_Spcx;
