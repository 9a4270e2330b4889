/*
 * Runs a modal choice among the six prices of one goods and hands the picked figure back to the
 * caller. choose() stores the goods code and opens the dialog; the show event then runs
 * FormActivate, which reads the levels and fills the boxes. A row's button and a double click both
 * end in pick, which records the level in m_chosen and accepts. A value of -1 there means nothing
 * was picked, and choose() turns that into false.
 */
#include "sales/price.h"

#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/posting/stockledger.h"
#include "services/sales/saleline.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Price* F_Price = nullptr;
REGISTER_FORM(TF_Price, F_Price);

namespace {
QString priceText(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TF_Price::TF_Price(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(priceText("TF_Price"));
    setWindowTitle(priceText("商品售价选择"));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* head = new QGridLayout;
    gsn = new QLabel(this);
    gsn->setObjectName(priceText("gsn"));
    gname = new QLabel(this);
    gname->setObjectName(priceText("gname"));
    head->addWidget(new QLabel(priceText("商品编号："), this), 0, 0);
    head->addWidget(gsn, 0, 1);
    head->addWidget(new QLabel(priceText("商品名称："), this), 1, 0);
    head->addWidget(gname, 1, 1);
    head->setColumnStretch(1, 1);
    left->addLayout(head);
    auto* rows = new QGridLayout;
    rows->addWidget(new QLabel(priceText("商品售价："), this), 0, 0, Qt::AlignTop);
    const char* captions[] = {"0.预设售价：", "1.一级批发价：", "2.二级批发价：",
                              "3.三级批发价：", "4.四级批发价：", "5.五级批发价："};
    // Row 0 goes without a suffix, so the boxes are named tspsj, tspsj1 to tspsj5, and the buttons
    // likewise.
    for (int i = 0; i < 6; ++i) {
        const QString suffix = i == 0 ? QString() : QString::number(i);
        rows->addWidget(new QLabel(priceText(captions[i]), this), i, 1, Qt::AlignRight);
        tspsj[i] = new QLineEdit(this);
        tspsj[i]->setObjectName(QStringLiteral("tspsj") + suffix);
        tspsj[i]->setReadOnly(true);
        tspsj[i]->setMinimumWidth(120);
        // QLineEdit has no double-click signal, so eventFilter watches each box.
        tspsj[i]->installEventFilter(this);
        rows->addWidget(tspsj[i], i, 2);
        btnSpsj[i] = forms::MakeButton(this, QStringLiteral("btnSpsj") + suffix, priceText("选择"), 56);
        rows->addWidget(btnSpsj[i], i, 3);
        connect(btnSpsj[i], &QPushButton::clicked, this, [this, i] { pick(i); });
    }
    left->addLayout(rows);
    left->addStretch();
    root->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    // Each carriage return becomes a line feed, so the double ones leave an empty line between the
    // parts of the hint.
    auto* hint = new QLabel(priceText("双击价格或点\r\r击对应的按钮\r\r选择价格").replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    hint->setObjectName(priceText("lblHint"));
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    right->addWidget(hint);
    right->addStretch();
    btnCancel = forms::MakeButton(this, priceText("btnCancel"), priceText("退出(Esc)"));
    right->addWidget(btnCancel);
    root->addLayout(right);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(430, 300);
}

bool TF_Price::choose(const QString& goods, const QString& goodsName, double* price) {
    m_goods = goods;
    gsn->setText(goods);
    gname->setText(goodsName);
    m_chosen = -1;
    ui::showModal(this);
    if (m_chosen < 0) return false;
    // price may be null when the caller needs the answer alone; a cancelled dialog leaves it
    // untouched.
    if (price) *price = m_levels[m_chosen];
    return true;
}

void TF_Price::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, as after minimizing, and must not
    // reload the prices.
    if (!e->spontaneous()) FormActivate();
}

void TF_Price::FormActivate() {
    m_chosen = -1;
    const PriceLevels l = ReadPriceLevels(m_goods);
    const int decimals = PriceDecimals;
    for (int i = 0; i < 6; ++i) {
        // choose() returns this figure as it was read; the box shows it rounded to PriceDecimals
        // places.
        m_levels[i] = l.price[i];
        tspsj[i]->setText(cs_hbfh + QString::number(l.price[i], 'f', decimals));
        ApplyPriceFormatToEdit(tspsj[i]);
    }
    btnSpsj[0]->setFocus();
}

void TF_Price::pick(int level) {
    if (level < 0 || level > 5) return;
    // A level without a price may still be chosen, but not without a word:
    // the line would sell at 0.
    static const char* const names[] = {"预设售价", "一级批发价", "二级批发价", "三级批发价", "四级批发价", "五级批发价"};
    // The comparison uses the shown precision: with two decimals, 0.004 rounds to 0 and is asked
    // about too. A No returns before m_chosen is set, so the dialog stays open for another pick.
    if (RoundToDecimals(m_levels[level], PriceDecimals) == 0 &&
        !ui::AskDefaultNo(priceText("商品的“") + priceText(names[level]) + priceText("”为0，选择后商品售价将为0，确定选择吗？")))
        return;
    m_chosen = level;
    accept();
}

bool TF_Price::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 6; ++i)
            if (o == tspsj[i]) {
                // Returning true keeps the double click from the box, which would otherwise select
                // a word.
                pick(i);
                return true;
            }
    return ui::BaseDialog::eventFilter(o, e);
}

#include "moc_price.cpp"
