/*
 * Lists till cash documents for a period and cashier, and adds new ones through a modal entry
 * dialog. The list's source callback turns the filter fields into a query, and btnSearchClick
 * reopens it. For a new document the list form passes the direction as mode "r" or "c", shows the
 * dialog and searches again if a saved number comes back. The dialog prepares itself when shown,
 * so its arguments must be set first.
 */
#include "terminal/posxs_crk.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/terminal/handover.h"
#include "terminal/tenderfields.h"
#include "services/terminal/tillcash.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Posxs_Crk* F_Posxs_Crk = nullptr;
TF_Posxs_Crk_Add* F_Posxs_Crk_Add = nullptr;
REGISTER_FORM(TF_Posxs_Crk, F_Posxs_Crk);
REGISTER_FORM(TF_Posxs_Crk_Add, F_Posxs_Crk_Add);

namespace {
using CrkKind = forms::QueryFormBase::Kind;
}

TF_Posxs_Crk::TF_Posxs_Crk(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Posxs_Crk"), QStringLiteral("POS 出入款管理"), QSize(860, 560)) {
    addToolbar({{"btnRk", QStringLiteral("入款"), nullptr, [this] { addDocument(till::CashMove::In); }},
                {"btnCk", QStringLiteral("出款"), nullptr, [this] { addDocument(till::CashMove::Out); }},
                {"btnPrint", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { exportView(qList, QStringLiteral("POS出入款")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    auto* row = forms::PeriodRow(period.from, period.to, period.presets, QStringLiteral("查询日期："), QStringLiteral("至："));
    comSyy = makeCombo(QStringLiteral("comSyy"));
    row->addLayout(captioned(QStringLiteral("收银员："), comSyy));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }}));
    row->addStretch();
    rootLayout()->addLayout(row);
    qList = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                    {{"gl_djh", QStringLiteral("单据号"), 120},
                     {"crk_rq", QStringLiteral("开单日期"), 140},
                     {"rkje", QStringLiteral("入款金额"), 90, CrkKind::Amount, true},
                     {"ckje", QStringLiteral("出款金额"), 90, CrkKind::Amount, true},
                     {"djlx", QStringLiteral("单据类型"), 80},
                     {"a_name", QStringLiteral("收银员"), 80},
                     {"a_name2", QStringLiteral("操作员"), 80}},
                    QStringLiteral("gl_djh"));
    // The callback reads the dates and the cashier when it is called, not here, so it can be
    // installed before onActivate has given those fields their values.
    qList->setSource([this] {
        till::TillCashFilter f;
        f.from = period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
        f.to = period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
        f.cashier = CurrentComboName(comSyy);
        return (till::TillCashList(f));
    });
    setCurrentView(qList);
    setF2Action([this] { btnSearchClick(); });
}

// The period and the cashier list are set up before the search because the list's source reads
// both. An empty cashier list gets index -1, meaning no selection.
void TF_Posxs_Crk::onActivate() {
    resetPeriod(period);
    FillOperatorCombo(comSyy, QStringLiteral("所有收银员"));
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    btnSearchClick();
}

void TF_Posxs_Crk::btnSearchClick() { qList->open(); }

// setFormArgs comes before showModal because the show event runs FormActivate, which takes title
// and number from the direction. After a cancel formResult is invalid, so the list is not queried
// again.
void TF_Posxs_Crk::addDocument(till::CashMove kind) {
    TF_Posxs_Crk_Add* d = ui::ensureForm(F_Posxs_Crk_Add);
    d->setFormArgs({kind == till::CashMove::In ? QStringLiteral("r") : QStringLiteral("c"), {}});
    ui::showModal(d);
    if (d->formResult().isValid()) btnSearchClick();
}

void TF_Posxs_Crk::btnPrintClick() {
    printTemplate(qList, QStringLiteral("poscrk.fr3"), QStringLiteral("poscrk"),
                    {{QStringLiteral("date1"), period.from->date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("date2"), period.to->date().toString(QStringLiteral("yyyy-MM-dd"))}});
}

// ------------------------------------------------------------ entry dialog

TF_Posxs_Crk_Add::TF_Posxs_Crk_Add(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Posxs_Crk_Add"));
    setWindowTitle(QStringLiteral("入款"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 12);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(10);
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    tje = forms::MakeLineEdit(this, QStringLiteral("tje"), 9);
    tje->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tje->setMinimumWidth(160);
    // Every part of the pattern is optional: "-12.50" fits and "1.234" does not, but an empty
    // field, "-" or "." also fit. The validator therefore only limits typing; btnOKClick still has
    // to parse the text and check the amount.
    tje->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]{0,2}")), tje));
    auto* amount = new QHBoxLayout;
    amount->addWidget(new QLabel(QStringLiteral("￥"), this));
    amount->addWidget(tje, 1);
    comSyy = new QComboBox(this);
    comSyy->setObjectName(QStringLiteral("comSyy"));
    comSyy->setMinimumWidth(160);
    g->addWidget(new QLabel(QStringLiteral("单据号："), this), 0, 0, Qt::AlignRight);
    g->addWidget(gldjh, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("金额："), this), 1, 0, Qt::AlignRight);
    g->addLayout(amount, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("收银员："), this), 2, 0, Qt::AlignRight);
    g->addWidget(comSyy, 2, 1);
    root->addLayout(g);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    root->addLayout(b);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Only "c" selects cash out; any other mode, an empty one included, means cash in. The direction
// stays set until the next call.
void TF_Posxs_Crk_Add::setFormArgs(const forms::FormArgs& args) {
    m_kind = args.mode == QLatin1String("c") ? till::CashMove::Out : till::CashMove::In;
}

void TF_Posxs_Crk_Add::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// Runs at each show event, as the dialog object can serve several documents. Clearing m_saved
// first keeps the number of an earlier save from being reported as the result of a dialog that is
// then cancelled.
void TF_Posxs_Crk_Add::FormActivate() {
    m_saved.clear();
    setWindowTitle(m_kind == till::CashMove::In ? QStringLiteral("入款") : QStringLiteral("出款"));
    // This number is only a preview for the operator. SaveCashMove is not given it and returns the
    // number really used, which may differ if another document was saved meanwhile.
    gldjh->setText(till::NextCashMoveNumber(m_kind));
    FillOperatorCombo(comSyy);
    comSyy->setCurrentIndex(comSyy->count() > 0 ? 0 : -1);
    // Without a cashier to choose there is nothing to save.
    btnOK->setEnabled(comSyy->count() > 0);
    tje->setText(QStringLiteral("0"));
    tje->setFocus();
    // With the "0" selected, the first key typed replaces it: typing 50 gives "50", not "050" or
    // "500".
    tje->selectAll();
}

// The steps run from cheapest to final: parse the field, check the amount, ask the operator, then
// write. Each refusal returns before the save and leaves the dialog open with its entries, so the
// operator can correct them and try again.
void TF_Posxs_Crk_Add::btnOKClick() {
    // okPressed calls this method directly, without going through the button, so the disabled
    // state has to be tested here too. The index test makes sure that a cashier name is there for
    // the save.
    if (!btnOK->isEnabled() || comSyy->currentIndex() < 0) return;
    double amount = 0;
    if (!ui::ReadNumberField(tje, QStringLiteral("金额"), PaymentDecimals(), true, &amount)) return;
    if (const Outcome o = till::CheckCashMoveAmount(amount); !o.ok()) {
        ShowOutcome(o);
        tje->setFocus();
        return;
    }
    const QString no = gldjh->text();
    const QString question = m_kind == till::CashMove::In
                                 ? QStringLiteral("您确认生成入款单吗 ") + no + QStringLiteral("？")
                                 : QStringLiteral("您确认生成出款单 ") + no + QStringLiteral(" 吗？");
    if (!ui::Ask(question)) return;
    const till::SavedCashMove s = till::SaveCashMove(m_kind, amount, comSyy->currentText());
    // On a failed save m_saved stays empty, so closing the dialog afterwards counts as no document
    // and the list form does not search again.
    if (!s.outcome.ok()) {
        ShowOutcome(s.outcome);
        return;
    }
    // The number returned by the save, not the one shown in the question, becomes the result;
    // formResult turns valid from here on.
    m_saved = s.number;
    gldjh->setText(s.number);
    accept();
}

#include "moc_posxs_crk.cpp"
