/*
 * Builds, lays out, formats and checks the till's amount fields, so that the dialogs using them
 * share one rule for decimals. PaymentDecimals is that rule: both the text written into a field
 * and the check of what was typed go by it.
 */
#include "terminal/tenderfields.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/posting/stockledger.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

QLineEdit* MakeTenderEdit(QWidget* parent, const char* name, const QFont& font, int maxLength, int minWidth,
                          bool negative) {
    QLineEdit* e = forms::MakeLineEdit(parent, QLatin1String(name), maxLength);
    e->setFont(font);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(minWidth);
    const QString pattern = negative ? QStringLiteral("-?[0-9]*\\.?[0-9]*") : QStringLiteral("[0-9]*\\.?[0-9]*");
    // The pattern lets an empty text or a single point through, so the fields still need
    // CheckTenderTexts before their amounts are used.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

int PaymentDecimals() {
    bool ok = false;
    const int d = cs_posfkws.trimmed().toInt(&ok);
    // A number outside the range falls back to 2 as well: "0" gives 0 and "6" gives 6, but "7" and
    // "-1" give 2.
    return ok && d >= 0 && d <= 6 ? d : 2;
}

QString TenderAmountText(double v) {
    const int d = PaymentDecimals();
    // Format 'f' with the same count keeps trailing zeros and never writes an exponent: at 2
    // decimals 65.996 becomes "66.00".
    return QString::number(RoundToDecimals(v, d), 'f', d);
}

int AddTenderRows(QGridLayout* g, int row, const std::function<QLabel*(const QString&)>& caption,
                  const TenderEdits& edits) {
    const struct {
        const char* left;
        QLineEdit* leftEdit;
        const char* right;
        QLineEdit* rightEdit;
    } rows[] = {{"现金金额：", edits.cash, "储值卡：", edits.stored},
                {"银行卡：", edits.bank, "医保卡：", edits.medical},
                {"微信：", edits.wechat, "支付宝：", edits.alipay}};
    // Uses three grid rows: starting at row 1 it fills 1, 2 and 3 and returns 4, where the refund
    // dialog puts its note.
    for (const auto& r : rows) {
        g->addWidget(caption(QString::fromUtf8(r.left)), row, 0);
        g->addWidget(r.leftEdit, row, 1);
        g->addWidget(caption(QString::fromUtf8(r.right)), row, 2);
        g->addWidget(r.rightEdit, row++, 3);
    }
    return row;
}

bool CheckTenderTexts(const TenderEdits& edits) {
    const std::pair<QLineEdit*, const char*> fields[] = {{edits.cash, "现金金额"}, {edits.stored, "储值卡"},
                                                         {edits.bank, "银行卡"},   {edits.medical, "医保卡"},
                                                         {edits.wechat, "微信"},   {edits.alipay, "支付宝"}};
    for (const auto& [e, name] : fields) {
        double v = 0;
        // A field that is null or disabled is skipped, such as stored value without a member. The
        // number read is not kept; callers read the fields again.
        if (e && e->isEnabled() && !ui::ReadNumberField(e, QString::fromUtf8(name), PaymentDecimals(), false, &v)) return false;
    }
    return true;
}
