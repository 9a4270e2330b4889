#include "terminal/tenderfields.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/moneyrange.h"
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
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

int PaymentDecimals() {
    bool ok = false;
    const int d = cs_posfkws.trimmed().toInt(&ok);
    return ok && d >= 0 && d <= 6 ? d : 2;
}

QString TenderAmountText(double v) {
    const int d = PaymentDecimals();
    return QString::number(RoundToDecimals(v, d), 'f', d);
}

bool ReadTillNumber(QLineEdit* e, const QString& caption, int decimals, bool negative, double* out) {
    QString name = caption;
    name.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QStringLiteral("："));
    const QString text = e->text().trimmed();
    const QRegularExpression plain(QStringLiteral("^%1[0-9]{1,12}(\\.[0-9]*)?$")
                                       .arg(negative ? QStringLiteral("-?") : QString()));
    QString refusal;
    if (!plain.match(text).hasMatch()) {
        refusal = QStringLiteral("“") + name + QStringLiteral("”必须是数字，请重新输入！");
    } else {
        const int point = text.indexOf(QLatin1Char('.'));
        const QString fraction = point < 0 ? QString() : text.mid(point + 1);
        int places = int(fraction.size());
        while (places > 0 && fraction.at(places - 1) == QLatin1Char('0')) --places;  // "2.500" has one
        if (places > decimals)
            refusal = QStringLiteral("“") + name + QStringLiteral("”最多只能有") + QString::number(decimals) +
                      QStringLiteral("位小数，请重新输入！");
        else if (!money::InRange(text.toDouble()))
            refusal = QStringLiteral("“") + name + QStringLiteral("”超出允许的范围，请重新输入！");
    }
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        e->setFocus();
        e->selectAll();
        return false;
    }
    *out = text.toDouble();
    return true;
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
        if (e && e->isEnabled() && !ReadTillNumber(e, QString::fromUtf8(name), PaymentDecimals(), false, &v)) return false;
    }
    return true;
}
