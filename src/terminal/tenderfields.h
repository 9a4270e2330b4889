// The amount fields of the six tenders the till pays and refunds over (cash,
// stored value, bank card, medical card, WeChat, Alipay), as the checkout
// and the refund dialog lay them out.
#pragma once

#include <functional>

class QFont;
class QGridLayout;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// An amount field: right-aligned in `font`, at least `minWidth` wide, taking
// digits with one point (and a leading minus where `negative`).
QLineEdit* MakeTenderEdit(QWidget* parent, const char* name, const QFont& font, int maxLength, int minWidth,
                          bool negative);

// The decimals of money at the till: the payment decimals cs_posfkws (0 to
// 6; 2 when the setting is not a number).
int PaymentDecimals();

// A tender's amount as its field shows it: rounded to the payment decimals
// and written with all of them ("66.00", "0.00").
QString TenderAmountText(double v);

struct TenderEdits {
    QLineEdit* cash;
    QLineEdit* stored;
    QLineEdit* bank;
    QLineEdit* medical;
    QLineEdit* wechat;
    QLineEdit* alipay;
};

// Every tender's text read as every number field is (ui::ReadNumberField)
// at the payment decimals
// under its caption ("现金金额" ...); false at the first refused one.
bool CheckTenderTexts(const TenderEdits& edits);

// The tenders in three rows of two from `row` on, in columns 0 to 3:
// "现金金额：" "储值卡：" / "银行卡：" "医保卡：" / "微信：" "支付宝：", each
// caption made by `caption`. The row after them.
int AddTenderRows(QGridLayout* g, int row, const std::function<QLabel*(const QString&)>& caption,
                  const TenderEdits& edits);
