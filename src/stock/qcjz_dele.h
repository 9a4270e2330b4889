// Bulk deletion of opening stock ("批量删除期初建账商品"): the opening stock of
// the goods items whose batch rows are selected in the opening-stock window
// is removed from its warehouse, except goods items that already have
// business there, each of which gets a line in the result box.
#pragma once

#include "forms/tooldialog.h"

#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

class TF_Qcjz_Dele : public forms::ToolDialogBase {
    Q_OBJECT
public:
    explicit TF_Qcjz_Dele(QWidget* parent = nullptr);

    QLabel* lNum = nullptr;          // the number of selected batch rows
    QPlainTextEdit* tnote = nullptr;  // one line per goods item refused

    // Opens the dialog for the goods codes of the selected batch rows (a
    // code once per row) in the warehouse; true when anything was deleted.
    static bool Run(const QString& warehouse, const QStringList& goodsOfRows);
    void prepare(const QString& warehouse, const QStringList& goodsOfRows);
    // "确认删除(F5)": asks, deletes, lists the refused goods and tells the
    // count; the dialog stays open to be read.
    void btnDeleClick();
    int deleted() const { return m_deleted; }

protected:
    void okPressed() override { btnDeleClick(); }

private:
    QString m_warehouse;
    QStringList m_goods;
    int m_deleted = 0;
};

extern TF_Qcjz_Dele* F_Qcjz_Dele;
