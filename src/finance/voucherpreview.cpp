#include "finance/voucherpreview.h"

#include "platform/ui/msgbox.h"
#include "services/documents/printvars.h"

namespace finance {

void PreviewVoucher(const QString& templateFile, const VoucherPrint& v, QWidget* parent) {
    report::Report r;
    try {
        r.loadFromFile(ReportTemplatePath(templateFile));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + templateFile + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return;
    }
    SetVoucherVariables(r, v);
    r.showPreview(parent);
}

}  // namespace finance
