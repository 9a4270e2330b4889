/*
 * A query window over wallet payment records with one grid. The constructor builds the boxes and
 * gives the grid a source that turns them into a PaymentRecordFilter; the preset dates, the key
 * box, the search button and F2 lead to btnSearchClick, which reopens the grid. Showing the window
 * resets the dates and the wallet and searches at once. Deleting goes through the service and then
 * searches again, so the grid is read back from the database rather than edited in place.
 */
#include "reports/wxcx.h"

#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/askdefault.h"
#include "reports/statscommon.h"
#include "services/core/formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>

TF_Wxcx* F_Wxcx = nullptr;
REGISTER_FORM(TF_Wxcx, F_Wxcx);

namespace {
using WxKind = forms::QueryFormBase::Kind;
}

TF_Wxcx::TF_Wxcx(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Wxcx"), QStringLiteral("微信支付宝业务查询"), QSize(1000, 620)) {
    addToolbar({{"btnDelete", QStringLiteral("删除"), nullptr, [this] { btnDeleteClick(); }},
                {"btnPrint", QStringLiteral("打印"), nullptr, [this] { btnPrintClick(); }},
                {"btnExport", QStringLiteral("导出"), nullptr, [this] { exportView(qRecords, QStringLiteral("微信支付宝业务查询")); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    auto* row = reports_ui::PeriodRow(this, period.from, period.to, period.presets);
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearchClick(); });
    row->addLayout(captioned(QStringLiteral("单号/操作员："), tkey), 1);
    comZffs = makeCombo(QStringLiteral("comZffs"), 90);
    comZffs->addItems({QStringLiteral("全部"), QStringLiteral("微信支付"), QStringLiteral("支付宝支付")});
    row->addLayout(captioned(QStringLiteral("支付方式："), comZffs));
    row->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(row);
    qRecords = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                       {{"gl_djh", QStringLiteral("单据号"), 110},
                        {"auth_code", QStringLiteral("授权码"), 130},
                        {"je", QStringLiteral("交易额"), 70, WxKind::Amount, true},
                        {"trade_type", QStringLiteral("交易类型"), 130},
                        {"wx_flag", QStringLiteral("业务类型"), 55},
                        {"mch_create_ip", QStringLiteral("操作员IP"), 95},
                        {"wx_time", QStringLiteral("时间"), 148},
                        {"a_name", QStringLiteral("操作员"), 60},
                        {"err_msg", QStringLiteral("提示信息"), 90},
                        {"transaction_id", QStringLiteral("机器订单号"), 140},
                        {"out_transaction_id", QStringLiteral("第三方订单号"), 140}},
                       QStringLiteral("gl_djh"));
    // The filter is built inside the lambda, so a run reads the boxes as they stand then and not
    // as they stood at construction.
    qRecords->setSource([this] { return (reports::PaymentRecords(recordFilter())); });
    setCurrentView(qRecords);
    setF2Action([this] { btnSearchClick(); });
}

reports::PaymentRecordFilter TF_Wxcx::recordFilter() const {
    reports::PaymentRecordFilter f;
    f.period = reports_ui::PeriodOf(period.from, period.to);
    f.keyword = searchText(tkey);
    // The combo's position is the enum value, so the items added in the constructor must keep the
    // order of WalletKind. An empty selection, index -1, is bounded to 0, the entry for all.
    f.wallet = static_cast<reports::WalletKind>(qBound(0, comZffs->currentIndex(), 2));
    return f;
}

void TF_Wxcx::onActivate() {
    resetPeriod(period);
    comZffs->setCurrentIndex(0);
    btnSearchClick();
}

void TF_Wxcx::btnSearchClick() { qRecords->open(); }

void TF_Wxcx::btnDeleteClick() {
    if (!qRecords->hasRows()) return;
    // The id is not a grid column, so it is read from the query's current row. It is taken before
    // the question, which fixes the record to be deleted while the dialog is open.
    const qint64 id = qRecords->query()->field(QStringLiteral("id")).asInteger();
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除该信息吗！"))) return;
    const Outcome o = reports::DeletePaymentRecord(id);
    if (!o.ok()) ShowOutcome(o);
    // Runs after a failed deletion too, so the grid shows what is really stored.
    btnSearchClick();
}

void TF_Wxcx::btnPrintClick() {
    const reports::Period p = reports_ui::PeriodOf(period.from, period.to);
    // Captions pair with fields by position and an empty one keeps the field's own: the second
    // renames je and the fourth wx_time. Moving a field means moving its caption as well.
    printView(qRecords, QStringLiteral("微信支付宝付款信息表"), {QStringLiteral("查询日期：") + p.from + QStringLiteral(" 至 ") + p.to},
              {"gl_djh", "je", "trade_type", "wx_time", "a_name", "transaction_id", "auth_code"},
              {QString(), QStringLiteral("发生金额"), QString(), QStringLiteral("发生时间")}, {},
              QStringLiteral("金额合计：[SUM(<frxDBDataset1.\"je\">)]"), AmountFooterFormat());
}

#include "moc_wxcx.cpp"
