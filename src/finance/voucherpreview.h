// The preview of a printed voucher (report\xjyhd.fr3 of the cash and bank
// vouchers, report\fyd.fr3 of the expenses and income) filled from what the
// finance services give (services/finance/voucherprint.h).
#pragma once

#include "services/finance/voucherprint.h"

class QWidget;

namespace finance {

// Loads the template from the folder report beside the program, sets the
// voucher's variables and shows the preview; a template that cannot be read
// is told.
void PreviewVoucher(const QString& templateFile, const VoucherPrint& v, QWidget* parent);

}  // namespace finance
