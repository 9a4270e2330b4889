// The picker of a second-step document (goods receipt, goods issue;
// services/documents/stockstep.h): the kit's picker listing, instead of
// goods, the open lines of the audited source documents (purchase receipts,
// sales) of the document's warehouse and party (all of them, or those of
// the class chosen in the tree). A picked line is staged with the kind's
// line dialog; one source line is taken once per document. The whole-source
// button ("整单入库", "整单出库") takes every open line of the focused line's
// source document at once (entry page only, while the document and the
// picked list are empty); an issue above the shelf stops it (cs_kc off) or
// asks first (on), and the picker closes when it does not go ahead.
#pragma once

#include "documents/goodspicker.h"

struct StockStep;

namespace documents {

// The family of a second-step picker: the open source lines (goods, unit,
// the source's and the step's quantities, the source number under
// `sourceNoCaption`, the maker) and the picked rows (quantity, batch,
// expiry, counted under the goods' name), searched by the goods' codes and
// names; no new goods, no boxes, no menu.
PickerFamily StepPickerFamily(const StockStep& step, const QString& caption, const QString& sourceNoCaption);

class StepPicker : public GoodsPicker {
    Q_OBJECT
public:
    StepPicker(QWidget* parent, const DocumentKind& kind, const StockStep& step, const PickerFamily& family,
               const QString& wholeCaption, const QString& objectName);

    QPushButton* btnZdrk = nullptr;  // 整单入库 / 整单出库

    void btnSeleClick() override;
    void quickAdd() override;
    void btnZdrkClick();

protected:
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(DocTarget& target) override;
    void pickedReopened() override;

private:
    // The focused source line's key (0 without one, or when it is taken
    // already: then said).
    qint64 lineToAdd();
    const StockStep& m_step;
};

}  // namespace documents
