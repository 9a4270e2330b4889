// The till sales of a period to pick the one a return takes goods back
// from "POS销售信息", with the lines of the chosen sale.
#pragma once

#include "forms/formregistry.h"
#include "terminal/tilllist.h"

class QLineEdit;
class QPushButton;

class TF_Posxs_ThImport : public TillTicketsDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Posxs_ThImport(QWidget* parent = nullptr);

    QLineEdit* tkey;
    QPushButton* btnSearch;
    QPushButton* btn_OK3;
    QPushButton* btn_Export;
    QPushButton* btnExit;

    void FormActivate();
    void btnSearchClick();
    void setLines();
    void btn_OK3Click();
    void btn_ExportClick();

    void setFormArgs(const forms::FormArgs&) override {}
    // The chosen sale's number (invalid when none was chosen).
    QVariant formResult() const override { return m_chosen.isEmpty() ? QVariant() : QVariant(m_chosen); }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void okPressed() override { btn_OK3Click(); }
    void addPressed() override { btnSearchClick(); }

private:
    QString m_chosen;
};

extern TF_Posxs_ThImport* F_Posxs_ThImport;
