// The line dialog of a second-step document (goods receipt, goods issue;
// services/documents/stockstep.h): the source line being taken (goods,
// unit, lot, dates, what was bought or sold and what is taken so far, the
// stock of the document's warehouse) and what this document takes of it:
// the quantity and the delivery date. Opened with the document and the
// line: a source line to stage (its key), a staged row, or a line of the
// document. Confirming writes through the step's services; a refused
// quantity (0, below 0, more than the bound) keeps the dialog open. An
// issue taking more than the shelf holds asks first (cs_kc on: stock may go
// negative) or is refused; either way the dialog closes without writing
// when it does not go ahead.
//
// A kind's dialog is a StepLineEditor with its texts (StepEditorTexts).
#pragma once

#include "documents/dockind.h"
#include "platform/ui/basedialog.h"

struct StockStep;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace documents {

struct StepEditorTexts {
    QString caption;        // "商品信息(商品入库)"
    QString sourceCaption;  // "进货单号："
    QString qtyCaption;     // "进货数量："
    QString doneCaption;    // "已入库数："
    QString takeCaption;    // "入库数量："
};

class StepLineEditor : public ui::BaseDialog {
    Q_OBJECT
public:
    StepLineEditor(QWidget* parent, const StockStep& step, const StepEditorTexts& texts, const QString& objectName);

    // AddStaged: `lineId` is the source line's key (id2); EditStaged: the
    // staged row; EditLine: the document's line (entry or pending by the
    // target). True when a line was written.
    bool edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gbz = nullptr;
    QLabel* tgldjh = nullptr;  // the source document's number
    QLabel* tph = nullptr;
    QLabel* tscrq = nullptr;
    QLabel* tyxq = nullptr;
    QLineEdit* tjhsl = nullptr;  // bought / sold, read-only
    QLineEdit* trksl = nullptr;  // taken so far, read-only
    QDateEdit* tjhrq = nullptr;  // delivery date
    QLineEdit* tsl = nullptr;    // quantity taken now
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the dialog for the line (tests call it).
    void FormActivate();
    // "确定(F5)": true when the line was written.
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;

private:
    const StockStep& m_step;
    QLabel* m_takeCaption = nullptr;  // the quantity's caption
    DocTarget m_target;
    LineEditMode m_mode = LineEditMode::AddStaged;
    qint64 m_lineId = 0;
    qint64 m_id2 = 0;
    double m_factor = 1;
    bool m_written = false;
};

}  // namespace documents
