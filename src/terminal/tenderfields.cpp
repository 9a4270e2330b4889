#include "terminal/tenderfields.h"

#include "forms/listform_tools.h"
#include "services/core/context.h"
#include "services/posting/stockledger.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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

QString TenderAmountText(double v) {
    return QString::number(RoundToDecimals(v, PriceDecimals), 'f', PriceDecimals);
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
