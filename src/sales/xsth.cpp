/*
 * Runs the customer return window: entering a return, taking back a whole sale, and listing
 * returns that await audit. Most of its behaviour is data: customerReturn() fills a DocumentKind
 * with captions, rights, columns and callbacks, and the base form works from the single instance
 * CustomerReturnKind() keeps. The overrides supply what differs in code, namely saving, print
 * variables and the pending query. m_source links two of these steps: takeWholeSale sets it to the
 * original sale, and saveEntry writes it into the header.
 */
#include "sales/xsth.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "sales/modidatexs.h"
#include "sales/saleskinds.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/documents/purchaseline.h"
#include "services/sales/salereturn.h"
#include "platform/os/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

using namespace documents;

TF_Xsth* F_Xsth = nullptr;
REGISTER_FORM(TF_Xsth, F_Xsth);

namespace {

using S = ui::Summary;

Right returnRight(const char* module, int position) { return SalesRight(module, position); }

// The lines of a return as its grids show them (read-only: lines change
// through the picker and the line editor only).
Columns returnLineColumns(bool pending) {
    // One builder for two grids, so shared columns stay alike. The pending grid adds cost price
    // and total cost, which need the cost price right; the entry grid shows unit and specification
    // instead. Columns appear in the order they are appended, so moving a block moves it on
    // screen.
    Columns c = SalesLineColumnsHead(pending);
    if (pending)
        c << Column{QStringLiteral("th_cbj"), QStringLiteral("成本价"), 70, Format::Price, Shown::CostPrice};
    else
        c << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44}
          << Column{QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80};
    c << Column{QStringLiteral("th_lsj"), QStringLiteral("零售价"), 70, Format::Price, Shown::RetailPrice}
      << Column{QStringLiteral("th_dj"), QStringLiteral("单价"), 70, Format::Price, Shown::SalePrice}
      << Column{QStringLiteral("th_dzl"), QStringLiteral("打折率"), 56, Format::Rate, Shown::SaleDiscount}
      << Column{QStringLiteral("th_sl"), QStringLiteral("数量"), 60, Format::Qty, Shown::Always, {}, S::Sum};
    if (pending)
        c << Column{QStringLiteral("th_zcb"), QStringLiteral("总成本"), 80, Format::Amount, Shown::CostPrice, {}, S::Sum};
    // Amount and tax are totalled in the pending grid only, whereas quantity and total amount are
    // totalled in both.
    c << Column{QStringLiteral("th_je"), QStringLiteral("金额"), 80, Format::Amount, Shown::SaleTax, {},
                pending ? S::Sum : S::None}
      << Column{QStringLiteral("th_tax"), QStringLiteral("税率"), 56, Format::Rate, Shown::SaleTax}
      << Column{QStringLiteral("th_taxdj"), QStringLiteral("含税单价"), 70, Format::Price, Shown::SaleTax}
      << Column{QStringLiteral("th_taxje"), QStringLiteral("税额"), 70, Format::Amount, Shown::SaleTax, {},
                pending ? S::Sum : S::None}
      << Column{QStringLiteral("th_zje"), QStringLiteral("总金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum};
    // The tail differs as well: pending lines name the operator, entry lines show the approval
    // number and the manufacturer.
    if (pending) {
        c << Column{QStringLiteral("t_ph"), QStringLiteral("生产批号"), 80}
          << Column{QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80}
          << Column{QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70}
          << Column{QStringLiteral("a_name"), QStringLiteral("操作员"), 60};
    } else {
        c << Column{QStringLiteral("color_name"), QStringLiteral("批准文号"), 100}
          << Column{QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80}
          << Column{QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80}
          << Column{QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110}
          << Column{QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70};
    }
    c << Column{QStringLiteral("th_bz"), QStringLiteral("备注"), 100};
    return c;
}

// "审核全部": each return as saved.
Outcome returnAuditAsSaved(qint64 id) { return AuditSavedReturn(id); }

// A line of the entry or of the pending return, a new staged line or a
// staged line: the return line editor.
bool returnEditLine(DocTarget& t, LineEditMode m, qint64 id, const QString& goods) {
    return ui::ensureForm(F_Xsth_Sele)->edit(t, m, id, goods);
}

// Called once, by CustomerReturnKind(), so a plain value set here is fixed for the rest of the
// run. Whatever may change later, such as a right or a setting, is therefore given as a function
// that is read when asked.
DocumentKind customerReturn() {
    DocumentKind k;
    k.code = QStringLiteral("XT");
    k.caption = QStringLiteral("顾客退货");
    k.entryTab = QStringLiteral("销售退货");
    k.pendingTab = QStringLiteral("待审核退货单");
    // Runs ahead of the party settings below so that those have the last word, such as the add
    // caption cleared further down.
    DescribeCustomerParty(k);
    k.warehouseCaption = QStringLiteral("收货仓库：");
    k.dateCaption = QStringLiteral("收货日期：");
    k.texts.partyCaption = QStringLiteral("客户名称：");
    k.freightFields = false;
    k.invoiceFields = true;
    k.warehouseFollowsLines = true;
    k.partyFollowsLines = true;  // the customer and warehouse stay while the return has lines
    k.partyBeforeGoods = true;   // the picker offers the customer's goods
    // The customer panel offers only "修改(F9)", with qtcz 3.
    k.partyAddCaption.clear();
    k.editParties = returnRight("qtcz", 3);
    k.barcodeEntry = false;
    k.printKind = QStringLiteral("xsth");
    k.printLines = QStringLiteral("XT");
    // Looked up at each use: the configured template name if there is one, otherwise xsth.fr3.
    k.templateName = [] { return CustomerReturnTemplateName.isEmpty() ? QStringLiteral("xsth.fr3") : CustomerReturnTemplateName; };
    // A Right with no module and position 0 rests on its function alone, here the user's right to
    // see sale prices.
    k.viewAmounts = Right{{}, 0, [] { return MayViewSalePrice; }};
    k.paidFollowsDue = [] { return cs_xsje == QLatin1String("0"); };
    k.addGoods = returnRight("xsgl", 2);
    // Refuses for everyone: a return cannot create new goods.
    k.addNewGoods = Right{{}, 0, [] { return false; }};
    k.addPendingGoods = returnRight("xsgl", 2);
    k.audit = returnRight("xsgl", 8);
    k.deletePending = returnRight("xsgl", 2);
    k.changeDate = Right{{}, 0, [] { return MayChangeDocDate; }};
    k.lineColumns = returnLineColumns(false);
    k.pendingLineColumns = returnLineColumns(true);
    // The field names have to match the query in openPendingList. wfje is not a stored column but
    // the difference computed there, and the customer, warehouse and handler names come from its
    // joins.
    k.pendingColumns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110, Format::Text, Shown::Always, {}, S::Count},
        {QStringLiteral("th_xsrq"), QStringLiteral("开单日期"), 80},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("th_yfje"), QStringLiteral("应付金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("th_sfje"), QStringLiteral("实付金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 80, Format::Amount, Shown::SalePrice, {}, S::Sum},
        {QStringLiteral("th_kmmc"), QStringLiteral("结算方式"), 70},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 60},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 60},
        {QStringLiteral("th_note"), QStringLiteral("备注"), 120},
    };
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n退货单”面板中，进行修改及审核操作！");
    k.texts.pendingNote = QStringLiteral(
        "说明：“待审核”的退货单不会使库存变化，不影响帐务，且允许修改。“已审核”的单据会影响帐务，且不允许修改。");
    k.texts.listReportTitle = QStringLiteral("销售退货待审核单据清单");
    k.texts.dueCaption = QStringLiteral("应收金额：");
    k.texts.paidCaption = QStringLiteral("实收金额：");
    k.texts.addCaption = QStringLiteral("添加商品(F2)");
    k.texts.accountCaption = QStringLiteral("同时选择付款账户：");
    k.texts.headerWarehouseCaption = QStringLiteral("出货仓库：");
    k.texts.menuAdd = QStringLiteral("增加商品(&W)");
    k.texts.menuModify = QStringLiteral("修改商品(&X)");
    k.texts.menuDelete = QStringLiteral("删除商品(&Y)");
    k.texts.menuModifyFirst = true;
    k.texts.menuPrint = QStringLiteral("打印单据(&Z)");
    k.texts.menuPrintItem = QStringLiteral("打印单据(&Y)");
    k.texts.menuPreview = QStringLiteral("预览单据(&Z)");
    k.texts.listMenu = {{ListAction::Audit, QStringLiteral("审核单据(&W)")},
                        {ListAction::View, QStringLiteral("查看单据(&X)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Y)")},
                        {ListAction::Export, QStringLiteral("导出Excel表(&E)")},
                        {ListAction::ChangeDate, QStringLiteral("更改日期(&Z)")}};
    k.auditSaved = returnAuditAsSaved;
    k.pickGoods = [](DocTarget& t) { return ui::ensureForm(F_Xsth_Add)->pick(t, nullptr); };
    k.editLine = returnEditLine;
    // Asks for confirmation through the check dialog, unlike returnAuditAsSaved above, which
    // audits by id without a question.
    k.confirmAudit = [](const DocTarget& t) { return ui::ensureForm(F_Xsth_Check)->confirm(t); };
    // Calls CustomerReturnKind() instead of using k, which is a local that is gone by the time the
    // callback runs. The call must stay inside the lambda: made directly here, it would re-enter
    // the static that is still being built.
    k.changeHeader = [](DocTarget& t) { return ui::ensureForm(F_ModiDateXs)->change(CustomerReturnKind(), t); };
    k.deleteDocument = [](const DocTarget& t) { return DeletePendingReturn(t.headerId); };
    // Passes the header id along with the line id, and hands back through gone what the service
    // reports.
    k.deletePendingLine = [](const DocTarget& t, qint64 lineId, bool* gone) {
        return DeletePendingReturnLine(t.headerId, lineId, gone);
    };
    return k;
}

// Uses the current setting for amount decimals at each call: with 2 places, 12.5 becomes "12.50".
QString returnAmountText(double v) { return QString::number(v, 'f', CurrentLineDecimals().amount); }

}  // namespace

const DocumentKind& CustomerReturnKind() {
    // Built on first use and kept to the end of the program, so references handed to forms and to
    // the registrar's callers stay valid. The registrar below stores just the function, so
    // start-up does not build the kind.
    static const DocumentKind k = customerReturn();
    return k;
}

// Queries of other subsystems print returns by their number.
static const documents::KindRegistrar customerReturnKindRegistrar(QStringLiteral("XT"), &CustomerReturnKind);

TF_Xsth::TF_Xsth(QWidget* parent)
    : ReturnDocumentForm(parent, CustomerReturnKind(), QStringLiteral("TF_Xsth"), QStringLiteral("整单退货(F7)"), 100) {
    // The controls a return does not use are hidden and not deleted, because they belong to the
    // base form and its code can still refer to them.
    QGridLayout* g = bottomGrid();
    // The rest of a return is always booked to the customer's account.
    lblJsfs = new QLabel(QStringLiteral("余款记入应收帐款"), cxTab1);
    lblJsfs->setObjectName(QStringLiteral("lblJsfs"));
    lblJsfs->setStyleSheet(QStringLiteral("color: blue;"));
    comJsfs->hide();
    g->addWidget(lblJsfs, 0, 4);
    btnAddNew->hide();
    btnPz->hide();
    btn_Lxdy->hide();  // returns are printed one by one
    lblNote->setStyleSheet(QStringLiteral("color: blue;"));
    // The customer panel is the kit's party panel, with the customers' type
    // and region and the order choice.
    pnlKh = pnlParty;
    pnlKh->showTypeColumn();
    pnlKh->addOrderChoice();
}

// Returns true only when a sale was really taken into the entry. F7 calls it directly, so the
// enabled state of the button is checked here too.
bool TF_Xsth::btnZdthClick() {
    if (!btnZdth->isEnabled()) return false;
    if (comCk->count() == 0) {
        ui::Info(QStringLiteral("请添加仓库信息！"));
        return false;
    }
    // takeWholeSale replaces the header and loads its own lines, so an entry that already has
    // lines must be saved first.
    if (entryLines()->active() && !entryLines()->isEmpty()) {
        ui::Info(QStringLiteral("请先保存本次的退货单据！"));
        return false;
    }
    if (tghs->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("请选择客户！"));
        return false;
    }
    // Stops with a message when the sales query is already open, before the same query is opened
    // below to choose from.
    if (sourceQueryOpen(QStringLiteral("TF_Xsdjcx"),
                        QStringLiteral("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！")))
        return false;
    QVariant chosen;
    // Opens the query in its "xsth" mode. If it closes without a choice, chosen stays empty and
    // the entry is left alone.
    forms::OpenForm(QStringLiteral("TF_Xsdjcx"), QStringLiteral("销售退货查询"), {}, {QStringLiteral("xsth"), {}}, &chosen);
    return !chosen.toString().isEmpty() && takeWholeSale(chosen.toString());
}

bool TF_Xsth::takeWholeSale(const QString& saleNo) {
    // A whole return is taken back today: its number is one of today's
    // (the entry holds no lines yet).
    const QString today = os::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    // The number on screen is kept when the entry is already dated today; with an earlier date,
    // say yesterday's, a new number is proposed for today.
    QString no = dateText() == today ? number() : ProposeDocNo(kind().code, today);
    ReturnedSale src;
    // Receives the number by pointer and may settle on another one, so no is what counts from here
    // on. The header fields are filled only after this succeeds, and a refusal leaves them as they
    // were.
    const Outcome o = PrepareWholeSaleReturn(saleNo, &no, today, &src);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    showEntryDate(os::Clock::today());
    cxPage->setCurrentIndex(0);
    // The customer is set before the handler is selected, because partyChanged refills comUser and
    // jumps to its first entry; the other way round the sale's handler could be lost.
    setParty(src.customer, src.customerName);
    // A warehouse or handler that is no longer in its list leaves the current selection standing.
    if (const int i = FindComboItemByCode(comCk, src.warehouse); i >= 0) comCk->setCurrentIndex(i);
    if (const int i = FindComboItemByCode(comUser, src.handler); i >= 0) comUser->setCurrentIndex(i);
    if (comKmmc->count() > 0) comKmmc->setCurrentIndex(0);
    tnote->setText(src.note);
    tfpno->setText(src.invoiceNo);
    // Up to 12 significant digits without trailing zeros, so 100 shows as "100" and not "100.00".
    tfpje->setText(QString::number(src.invoiceAmount, 'g', 12));
    // Remembered for saveEntry, which stores it as the source of the return; resetExtras drops it.
    m_source = src.sale;
    openGridViewData(no);
    // The sale's own amounts until the lines change.
    tyfje->setText(returnAmountText(src.due));
    tsfje->setText(returnAmountText(src.paid));
    return true;
}

// The base resets first and this window's adjustments follow, so anything the base shows again is
// hidden once more. The print button is decided anew each time from the current right to see sale
// prices.
void TF_Xsth::resetExtras() {
    ReturnDocumentForm::resetExtras();
    tfpje->setText(QStringLiteral("0"));
    m_source.clear();
    pnlKh->hidePanel();
    comJsfs->hide();
    tsn2->hide();
    btn_Prin->setVisible(MayViewSalePrice);
}

// Applies only while cs_xsyh is "1"; otherwise the handler list and the selected handler do not
// depend on the customer.
void TF_Xsth::partyChanged() {
    if (cs_xsyh != QLatin1String("1")) return;
    // The customer's own salespeople first.
    FillSalesmanCombo(comUser, partyCode(), QStringLiteral("u_name"), QStringLiteral("u_sn"));
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

// Checks the invoice amount as a number; saveEntry parses the same field without looking at the
// parser's result and so relies on this.
bool TF_Xsth::checkExtras() { return FieldsAreAmounts({tfpje}); }

// Starts from the header fields the base fills and adds payment, invoice and source sale. m_source
// is cleared only on success, so a failed save can be tried again without losing the link to the
// sale. The number returned is the saved one, which need not be the one proposed on screen.
TF_Xsth::SaveResult TF_Xsth::saveEntry() {
    ReturnEntryHeader h;
    fillHeader(h);
    h.paid = paidAmount();
    h.invoiceNo = tfpno->text();
    ParseLineNumber(tfpje->text(), &h.invoiceAmount);
    h.sourceSale = m_source;
    const ReturnSaveResult r = SaveCustomerReturn(h);
    if (r.outcome.ok()) m_source.clear();
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

// Starts from the variables of DocumentForm, removes names that returns do not use and puts the kh
// ones in their place, so a template for returns must use the kh names.
QMap<QString, QString> TF_Xsth::entryPrintVariables() const {
    QMap<QString, QString> v = DocumentForm::entryPrintVariables();
    for (const char* k : {"ghsName", "ghsLxr", "ghsTele", "ghsAddress", "gldjh2", "xxyh", "xxyf", "xxsf", "aName"})
        v.remove(QLatin1String(k));
    // Should two customers share a code, the one with the lowest id is printed.
    const db::ResultSet c = MainDb()->select(
        QStringLiteral("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1"), {partyCode()});
    // With no customer row, three null values stand in, so the lookups below still work.
    const QVector<QVariant> row = c.rows.isEmpty() ? QVector<QVariant>(3) : c.rows.front();
    v[QStringLiteral("khName")] = tghs->text().trimmed();
    v[QStringLiteral("khLxr")] = db::valueText(row.value(0));
    v[QStringLiteral("khTele")] = db::valueText(row.value(1));
    v[QStringLiteral("khAddress")] = db::valueText(row.value(2));
    const double balance = db::toNumber(GetArApBalance(partyCode(), QStringLiteral("kh")));
    v[QStringLiteral("khqk")] = returnAmountText(balance);
    // The balance after this return: what the customer owes, less the value of the return, plus
    // what is paid out now. With a balance of 500, 120 due and 20 paid, khqk prints 500 and ljqkje
    // 500 - 120 + 20 = 400.
    v[QStringLiteral("ljqkje")] = returnAmountText(balance - db::toNumber(tyfje->text()) + paidAmount());
    return v;
}

void TF_Xsth::openPendingList(const QString& party, const QString& key, bool descending) {
    // Outer joins: a return whose customer, warehouse or handler row is gone
    // is still listed, with an empty name.
    QVariantList p;
    // A null status counts as 0, that is, still pending. wfje is due minus paid with nulls as 0:
    // 100 due and 30 paid leave 70. The text ends inside the where clause, so further conditions
    // can follow.
    QString sql = QStringLiteral(
        "select h.*, g.kh_name, c.ck_name, u.u_name, coalesce(h.th_yfje,0)-coalesce(h.th_sfje,0) wfje "
        "from jxc_xsthd h left join jxc_khxx g on g.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn where coalesce(h.th_status,0)=0");
    // Extends the statement and its parameter list together; a condition added by hand must keep
    // the placeholders and p in the same order.
    appendPendingFilters(sql, p, party, key, QStringLiteral("gl_djh"), QStringLiteral("th_note"),
                         {QStringLiteral("g.kh_name"), QStringLiteral("g.kh_jm"), QStringLiteral("h.kh_sn")});
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    // A single arg() call replaces each %1, so the direction applies to date, number and id alike.
    // The id settles the order of rows with equal date and number.
    sql += QStringLiteral(" order by h.th_xsrq%1, h.gl_djh%1, h.id%1").arg(dir);
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

// F7 takes back a whole sale on the entry tab only; on other tabs it goes to the base like any
// other key.
void TF_Xsth::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F7 && cxPage->currentIndex() == 0) {
        btnZdthClick();
        return;
    }
    DocumentForm::keyPressEvent(e);
}

#include "moc_xsth.cpp"
