/*
 * Loads the template, fills in the voucher's values, then previews; a failed load ends it before
 * either step.
 */
#include "finance/voucherpreview.h"

#include "forms/docpreview.h"

namespace finance {

void PreviewVoucher(const QString& templateFile, const VoucherPrint& v, QWidget* parent) {
    report::Report r;
    if (!forms::LoadShippedTemplate(r, templateFile)) return;
    SetVoucherVariables(r, v);
    r.showPreview(parent);
}

}  // namespace finance
