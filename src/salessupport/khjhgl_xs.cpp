/*
 * Sells the goods still out on one borrow line to the customer who holds them. sell() loads the
 * line into m_start, fills the fields from it and runs the dialog modally. While it is open,
 * signals keep dependent amounts in step: the price drives the amounts due and paid, the rent-free
 * tick drives the deduction and the extra rent, and the deduction drives the refund. btnOKClick()
 * checks the figures, asks for confirmation and hands them to lending::ConvertBorrowToSale.
 * Quantity and days come from m_start throughout, so it must be filled before a recalculating
 * method runs.
 */
#include "salessupport/khjhgl_xs.h"

#include "salessupport/lendingform.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Khjhgl_Xs* F_Khjhgl_Xs = nullptr;
REGISTER_FORM(TF_Khjhgl_Xs, F_Khjhgl_Xs);

namespace {
const QString kXsDate = QStringLiteral("yyyy-MM-dd");
// Amounts enter the fields with two decimals, and btnOKClick() later sends the field text itself,
// not an unrounded value.
QString xsMoney(double v) { return FormatFloat(QStringLiteral("0.00"), v); }
}  // namespace

TF_Khjhgl_Xs::TF_Khjhgl_Xs(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Khjhgl_Xs"));
    setWindowTitle(QStringLiteral("新增借货转销售"));
    auto* root = new QVBoxLayout(this);
    root->addLayout(lendingform::TitleRow(this, QStringLiteral("借货转销售"), QStringLiteral("单号"), &lblNo));

    // Created on the dialog, such a label is reparented to the group box once it is added to that
    // box's grid.
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(110);
        return l;
    };
    auto* top = new QGroupBox(this);
    auto* tg = new QGridLayout(top);
    lblKh = label("lblKh");
    lblCk = label("lblCk");
    dateXs = new QDateEdit(top);
    dateXs->setObjectName(QStringLiteral("dateXs"));
    ui::SetupDocumentDateEdit(dateXs);
    comUser = new QComboBox(top);
    comUser->setObjectName(QStringLiteral("comUser"));
    tnote = forms::MakeLineEdit(top, QStringLiteral("tnote"), 100);
    tg->addWidget(new QLabel(QStringLiteral("客户名称："), top), 0, 0);
    tg->addWidget(lblKh, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("收货仓库："), top), 0, 2);
    tg->addWidget(lblCk, 0, 3);
    tg->addWidget(new QLabel(QStringLiteral("还货日期："), top), 0, 4);
    tg->addWidget(dateXs, 0, 5);
    tg->addWidget(new QLabel(QStringLiteral("经  办  人："), top), 1, 0);
    tg->addWidget(comUser, 1, 1);
    tg->addWidget(new QLabel(QStringLiteral("备        注："), top), 1, 2);
    tg->addWidget(tnote, 1, 3, 1, 3);
    root->addWidget(top);

    auto* mid = new QGroupBox(this);
    auto* mg = new QGridLayout(mid);
    lblGsn = label("lblGsn");
    lblGname = label("lblGname");
    lblJhrq = label("lblJhrq");
    lblJhsl = label("lblJhsl");
    lblJhdj = label("lblJhdj");
    lblXssl = label("lblXssl");
    lblTs = label("lblTs");
    lblPh = label("lblPh");
    lblScrq = label("lblScrq");
    lblYxq = label("lblYxq");
    auto edit = [mid](const char* name, bool readOnly) {
        QLineEdit* e = forms::MakeLineEdit(mid, QString::fromLatin1(name), 12);
        e->setAlignment(Qt::AlignRight);
        e->setReadOnly(readOnly);
        return e;
    };
    tdj = edit("tdj", false);
    tyfje = edit("tyfje", true);
    tsfje = edit("tsfje", false);
    tlsj = edit("tlsj", true);
    tkcyj = edit("tkcyj", false);
    tlszj = edit("tlszj", false);
    tthyj = edit("tthyj", true);
    tzj = edit("tzj", true);
    tkyyj = edit("tkyyj", true);
    chkMzj = new QCheckBox(QStringLiteral("免收租金"), mid);
    chkMzj->setObjectName(QStringLiteral("chkMzj"));
    comKmmc = new QComboBox(mid);
    comKmmc->setObjectName(QStringLiteral("comKmmc"));
    comJsfs = new QComboBox(mid);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    // The order here is the order on screen, three captioned cells a row: entry 7 (counted from 0)
    // goes to row 2, columns 2 and 3.
    const std::pair<const char*, QWidget*> cells[] = {
        {"商品编号：", lblGsn},  {"商品名称：", lblGname}, {"借货日期：", lblJhrq},
        {"借货数量：", lblJhsl}, {"借货单据：", lblJhdj},  {"销售数量：", lblXssl},
        {"销售单价：", tdj},     {"应付金额：", tyfje},    {"实付金额：", tsfje},
        {"零售价：", tlsj},      {"收款账户：", comKmmc},  {"结算方式：", comJsfs},
        {"单位租金：", tzj},     {"借用天数：", lblTs},    {"可用押金：", tkyyj},
        {"扣除押金：", tkcyj},   {"另收租金：", tlszj},    {"退回押金：", tthyj},
        {"生产批号：", lblPh},   {"生产日期：", lblScrq},  {"有效期至：", lblYxq}};
    int r = 0;
    for (const auto& [caption, w] : cells) {
        auto* c = new QLabel(QString::fromUtf8(caption), mid);
        // sell() finds this caption by its object name to hide it together with the field, and
        // uses the result unchecked, so the name must stay the same in both places.
        if (w == tlsj) c->setObjectName(QStringLiteral("capLsj"));
        mg->addWidget(c, r / 3, (r % 3) * 2);
        mg->addWidget(w, r / 3, (r % 3) * 2 + 1);
        ++r;
    }
    // After the 21 cells r is 21, which puts the tick box at the start of row 7 and the note in
    // row 8.
    mg->addWidget(chkMzj, r / 3, (r % 3) * 2, 1, 2);
    mg->addWidget(forms::MakeNote(mid, QStringLiteral("转销售时当前的借货商品须全部销售，\r(销售数量等于尚未还货的数量)")),
                  r / 3 + 1, 0, 1, 6);
    root->addWidget(mid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // textEdited fires for typing only, so sell() has to call priceChanged() itself after it sets
    // the price.
    connect(tdj, &QLineEdit::textEdited, this, [this] { priceChanged(); });
    connect(chkMzj, &QCheckBox::toggled, this, [this] { freeRentToggled(); });
    // textChanged also fires when code sets the text. freeRentToggled() relies on this: it writes
    // the deduction and the refund follows.
    connect(tkcyj, &QLineEdit::textChanged, this, [this] { deductionChanged(); });
    connect(dateXs, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    resize(860, 460);
}

bool TF_Khjhgl_Xs::sell(qint64 borrowLineId) {
    // Cleared on each opening, so that a cancelled dialog does not report the save of an earlier
    // run.
    m_saved = false;
    m_line = borrowLineId;
    m_start = lending::StartConversion(borrowLineId, os::Clock::now());
    if (!m_start.outcome.ok()) {
        ShowOutcome(m_start.outcome);
        return false;
    }
    {
        // Blocked because the handlers would otherwise run on fields not yet filled: the date
        // would fetch a number and the tick would recalculate the rent. Both results are set
        // explicitly further down.
        const QSignalBlocker a(dateXs), b(chkMzj);
        dateXs->setDate(os::Clock::today());
        chkMzj->setChecked(true);
    }
    m_shownDate = lendingform::Today();
    FillEmployeeCombo(comUser, QStringLiteral("u_xs"));
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    tnote->clear();
    // A preview for today's date; after the save btnOKClick() replaces it with the number the sale
    // really got.
    lblNo->setText(NextDocNoOverBoth(QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"),
                                     QStringLiteral("XS"), m_shownDate));
    lblKh->setText(m_start.customerName);
    lblCk->setText(m_start.warehouseName);
    lblGsn->setText(m_start.goods);
    lblGname->setText(m_start.goodsName);
    lblJhrq->setText(m_start.borrowDate);
    lblJhsl->setText(db::valueText(QVariant(m_start.lent)));
    lblJhdj->setText(m_start.borrowNo);
    lblXssl->setText(db::valueText(QVariant(m_start.soldQty)));
    lblTs->setText(QString::number(m_start.days));
    lblPh->setText(m_start.batch);
    lblScrq->setText(m_start.production);
    lblYxq->setText(m_start.expiry);
    tdj->setText(xsMoney(m_start.price));
    tlsj->setText(xsMoney(m_start.retail));
    tlsj->setVisible(IsTrue(cs_lsj));
    findChild<QLabel*>(QStringLiteral("capLsj"))->setVisible(IsTrue(cs_lsj));
    priceChanged();
    tzj->setText(xsMoney(m_start.rent));
    tkyyj->setText(xsMoney(m_start.availableDeposit));
    // Matches the ticked rent-free box set above: no deduction and no extra rent.
    tkcyj->setText(xsMoney(0));
    tlszj->setText(xsMoney(0));
    // Called directly because setText emits no textChanged when the field already held 0.00, and
    // the refund would then still show the previous line's deposit.
    deductionChanged();
    FillCodedCombo(comKmmc, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
    if (comKmmc->count() > 0) comKmmc->setCurrentIndex(0);
    FillSettlementCombo(comJsfs, QStringLiteral("xs"));
    // The configured index is held within the list: with three entries a setting of 7 selects the
    // last, index 2, and a negative one selects the first.
    comJsfs->setCurrentIndex(qBound(0, cs_activatets.toInt(), comJsfs->count() - 1));
    tdj->setFocus();
    ui::showModal(this);
    return m_saved;
}

// Refills both amounts from the price, so a paid amount typed earlier is overwritten; 3 pieces at
// 12.50 give 37.50 in each. A price that cannot be read counts as 0 while typing and is only
// refused on saving.
void TF_Khjhgl_Xs::priceChanged() {
    const double price = ui::FieldFigure(tdj, lending::MoneyFigure()).value_or(0.0);
    const QString due = xsMoney(m_start.soldQty * price);
    tyfje->setText(due);
    tsfje->setText(due);
}

// Splits the rent between the deposit and the customer. With 3 pieces at 2.00 a day for 10 days
// the rent is 60.00; a usable deposit of 50.00 gives a deduction of 50.00 and 10.00 extra, and the
// refund drops to 0.00. Ticking the box sets both parts back to 0.00.
void TF_Khjhgl_Xs::freeRentToggled() {
    // The rent of the days so far: out of the deposit still held as far as
    // it goes, the rest with the sale.
    const double rent = chkMzj->isChecked() ? 0.0 : m_start.soldQty * m_start.rent * m_start.days;
    const double deducted = qMin(rent, m_start.availableDeposit);
    tkcyj->setText(xsMoney(deducted));
    tlszj->setText(xsMoney(rent - deducted));
}

// The refund is what the deduction leaves of the usable deposit, never below zero: 50.00 less
// 20.00 gives 30.00, while a deduction of 80.00 gives 0.00.
void TF_Khjhgl_Xs::deductionChanged() {
    const double deducted = ui::FieldFigure(tkcyj, lending::MoneyFigure()).value_or(0.0);
    tthyj->setText(xsMoney(qMax(0.0, m_start.availableDeposit - deducted)));
}

void TF_Khjhgl_Xs::dateChanged() {
    const QString date = lendingform::ChosenDate(dateXs);
    // A refused future date comes back as today, which may be the date already shown; the number
    // is then left alone.
    if (date == m_shownDate) return;
    m_shownDate = date;
    lblNo->setText(NextDocNoOverBoth(QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"),
                                     QStringLiteral("XS"), date));
}

bool TF_Khjhgl_Xs::btnOKClick() {
    double v = 0;
    // Only the validity of the four fields matters here; the value read into v is dropped and the
    // texts are passed on below. The first bad field ends the save before the question is asked.
    for (const auto& [e, caption] : {std::pair{tdj, "销售单价"}, std::pair{tsfje, "实付金额"}, std::pair{tkcyj, "扣除押金"},
                                     std::pair{tlszj, "另收租金"}})
        if (!ui::ReadNumberField(e, QString::fromUtf8(caption), lending::MoneyFigure(), &v)) return false;
    if (!ui::Ask(QStringLiteral("数据保存后不能再修改，是否确认保存！"))) return false;
    lending::Conversion c;
    c.borrowLineId = m_line;
    c.soldQty = m_start.soldQty;
    c.date = dateXs->date().toString(kXsDate);
    c.handler = CurrentComboCode(comUser, QString());
    c.note = tnote->text();
    c.account = comKmmc->currentText();
    c.price = tdj->text();
    c.paid = tsfje->text();
    c.deducted = tkcyj->text();
    c.extraRent = tlszj->text();
    c.days = m_start.days;
    c.settlement = qMax(0, comJsfs->currentIndex());
    const lending::ConversionResult r = lending::ConvertBorrowToSale(c);
    // On failure the dialog stays open with its entries, so the user can correct them and try
    // again.
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        return false;
    }
    lblNo->setText(r.saleNo);
    // Set before accept(), since sell() returns this flag as soon as the modal run ends.
    m_saved = true;
    accept();
    return true;
}

#include "moc_khjhgl_xs.cpp"
