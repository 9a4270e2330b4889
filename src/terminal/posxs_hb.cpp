/*
 * Closes a cashier's shift and shows earlier handovers, on two tabs of one dialog. FormActivate
 * sets the shift's times and calls btnJbtjClick, which has the service compute the totals, keeps
 * them in m_totals and writes them to the labels registered by name in the totals map. btnOKClick
 * builds the record from those totals and the amount handed in, and prints and closes after the
 * save succeeded. The history tab runs its query through qryHb when it is opened or searched. Both
 * tabs print through prinJbxp, which needs nothing but the id of a saved handover.
 */
#include "terminal/posxs_hb.h"
#include "forms/progressrun.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberfield.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/svcdb.h"
#include "terminal/tilllist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Posxs_Hb* F_Posxs_Hb = nullptr;
REGISTER_FORM(TF_Posxs_Hb, F_Posxs_Hb);

namespace {

// Serves both as the combo entry and as the mark that btnSearch1Click compares with, so the two
// uses must keep the same text.
const QString kHbAllOperators = QStringLiteral("所有操作员");
// One format for the time fields, for reading the start passed in and for the times given to the
// service. A start in another format does not parse, and FormActivate then falls back to midnight.
const QString kHbTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString hbText(double v) { return svc::shortNumber(v, 6); }

}  // namespace

TF_Posxs_Hb::TF_Posxs_Hb(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Hb"));
    setWindowTitle(QStringLiteral("交班小票"));
    auto* root = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    root->addWidget(pages);

    // ------------------------------------------------ the current shift
    auto* now = new QWidget(pages);
    auto* v = new QVBoxLayout(now);
    auto* head = new QHBoxLayout;
    tbegin = new QDateTimeEdit(now);
    tbegin->setObjectName(QStringLiteral("tbegin"));
    tend = new QDateTimeEdit(now);
    tend->setObjectName(QStringLiteral("tend"));
    for (QDateTimeEdit* e : {tbegin, tend}) {
        e->setDisplayFormat(kHbTime);
        e->setCalendarPopup(true);
    }
    a_name = new QLabel(now);
    a_name->setObjectName(QStringLiteral("a_name"));
    head->addWidget(new QLabel(QStringLiteral("当班时间："), now));
    head->addWidget(tbegin);
    head->addWidget(new QLabel(QStringLiteral("至"), now));
    head->addWidget(tend);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("收  银  员："), now));
    head->addWidget(a_name);
    head->addStretch();
    v->addLayout(head);

    QFont bold = font();
    bold.setBold(true);
    // Builds a titled box of caption and value pairs, and enters each value label in the totals
    // map under its field name, where btnJbtjClick finds it. A pair takes two grid columns: with 4
    // pairs to a row, the sixth (i = 5) lands in row 1, its caption in column 2 and its value in
    // column 3.
    auto group = [&](const QString& title, const QVector<QPair<const char*, QString>>& rows, int columns) {
        auto* box = new QGroupBox(title, now);
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(10);
        for (int i = 0; i < rows.size(); ++i) {
            auto* value = new QLabel(QStringLiteral("0"), box);
            value->setObjectName(QLatin1String(rows[i].first));
            value->setFont(bold);
            value->setMinimumWidth(90);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            totals.insert(QLatin1String(rows[i].first), value);
            g->addWidget(new QLabel(rows[i].second, box), i / columns, (i % columns) * 2, Qt::AlignRight);
            g->addWidget(value, i / columns, (i % columns) * 2 + 1);
        }
        return box;
    };
    v->addWidget(group(QStringLiteral("销售信息"),
                       {{"jb_xsje", QStringLiteral("销售金额：")},
                        {"jb_xjje", QStringLiteral("现金金额：")},
                        {"jb_czkje", QStringLiteral("储值卡额：")},
                        {"jb_yhkje", QStringLiteral("信用卡额：")},
                        {"jb_djqje", QStringLiteral("医保卡额：")},
                        {"jb_wxje", QStringLiteral("微信金额：")},
                        {"jb_zfbje", QStringLiteral("支付宝：")},
                        {"jb_mlje", QStringLiteral("抹零金额：")},
                        {"jb_zlje", QStringLiteral("找零金额：")},
                        {"jb_thje", QStringLiteral("退货金额：")}},
                       4));
    v->addWidget(group(QStringLiteral("会员充值："),
                       {{"jb_xfje", QStringLiteral("充值金额：")},
                        {"jb_xjje2", QStringLiteral("现金金额：")},
                        {"jb_yhkje2", QStringLiteral("信用卡额：")},
                        {"jb_wxje2", QStringLiteral("微信金额：")},
                        {"jb_zfbje2", QStringLiteral("支付宝：")},
                        {"jb_zlje2", QStringLiteral("找零金额：")}},
                       4));
    auto* pay = group(QStringLiteral("交款情况"),
                      {{"jb_rkje", QStringLiteral("入款金额：")},
                       {"jb_ckje", QStringLiteral("已出款额：")},
                       {"jb_yjje", QStringLiteral("应交款额：")},
                       {"expectedCash", QStringLiteral("应有现金：")}},
                      4);
    // The lookup relies on the group above having registered jb_yjje; an unknown name would give a
    // null pointer.
    totals.value(QStringLiteral("jb_yjje"))->setStyleSheet(QStringLiteral("color: red;"));
    // The cast holds because the group lambda gives its box a QGridLayout. The four pairs fill row
    // 0, columns 0 to 7, so the amount handed in and the note go to row 1, where the note spans
    // columns 3 to 7.
    auto* pg = static_cast<QGridLayout*>(pay->layout());
    tsjje = forms::MakeLineEdit(pay, QStringLiteral("tsjje"), 10);
    tsjje->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tnote = forms::MakeLineEdit(pay, QStringLiteral("tnote"), 64);
    pg->addWidget(new QLabel(QStringLiteral("实交款额："), pay), 1, 0, Qt::AlignRight);
    pg->addWidget(tsjje, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("备注："), pay), 1, 2, Qt::AlignRight);
    pg->addWidget(tnote, 1, 3, 1, 5);
    v->addWidget(pay);
    v->addStretch();
    auto* bar = new QHBoxLayout;
    chkPrin = new QCheckBox(QStringLiteral("打印交班小票(F4)"), now);
    chkPrin->setObjectName(QStringLiteral("chkPrin"));
    btnJbtj = forms::MakeButton(now, QStringLiteral("btnJbtj"), QStringLiteral("重新统计(F3)"), 110);
    btnOK = forms::MakeButton(now, QStringLiteral("btnOK"), QStringLiteral("确定交班(F5)"), 110);
    btnExit = forms::MakeButton(now, QStringLiteral("btnExit"), QStringLiteral("取消交班(Esc)"), 110);
    bar->addWidget(chkPrin);
    bar->addStretch();
    for (QPushButton* b : {btnJbtj, btnOK, btnExit}) bar->addWidget(b);
    v->addLayout(bar);
    pages->addTab(now, QStringLiteral("当前交班信息"));

    // ------------------------------------------------ earlier handovers
    auto* hist = new QWidget(pages);
    auto* hv = new QVBoxLayout(hist);
    auto* search = new QHBoxLayout;
    AddTillPeriod(hist, search, QStringLiteral("交班时间："), tdate1, tdate2);
    comCzy = new QComboBox(hist);
    comCzy->setObjectName(QStringLiteral("comCzy"));
    comCzy->setMinimumWidth(110);
    btnSearch1 = forms::MakeButton(hist, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    btn_ChaKan = forms::MakeButton(hist, QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"));
    btn_Export = forms::MakeButton(hist, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Exit = forms::MakeButton(hist, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    search->addWidget(new QLabel(QStringLiteral("操作员："), hist));
    search->addWidget(comCzy);
    search->addWidget(btnSearch1);
    search->addStretch();
    for (QPushButton* b : {btn_ChaKan, btn_Export, btn_Exit}) search->addWidget(b);
    hv->addLayout(search);
    // The dialog owns the query, which lives as long as the grid that shows it. Searches close and
    // reopen this one object instead of creating new ones.
    qryHb = new db::Query(MainDb(), QStringLiteral("qryHb"), this);
    cxGrid = MakeTillGrid(hist, QStringLiteral("cxGrid"));
    // addBand returns the number of the new band. The column table below stores these numbers, so
    // the bands have to exist before it is built.
    const int shift = cxGrid->addBand(QStringLiteral("交班时间"));
    const int sales = cxGrid->addBand(QStringLiteral("销售信息"));
    const int topUp = cxGrid->addBand(QStringLiteral("会员充值情况"));
    const int pay2 = cxGrid->addBand(QStringLiteral("交款情况"));
    const struct {
        const char* field;
        const char* caption;
        int width;
        int band;
    } cols[] = {
        {"jb_begintime", "开始时间", 140, shift}, {"jb_endtime", "结束时间", 140, shift}, {"a_name", "操作员", 70, shift},
        {"jb_note", "备注", 100, shift},          {"jb_xsje", "销售金额", 80, sales},    {"jb_xjje", "现金", 70, sales},
        {"jb_czkje", "储值卡", 70, sales},        {"jb_yhkje", "信用卡", 70, sales},     {"jb_djqje", "医保卡", 70, sales},
        {"jb_wxje", "微信", 70, sales},           {"jb_zfbje", "支付宝", 70, sales},     {"jb_mlje", "抹零", 60, sales},
        {"jb_zlje", "找零", 60, sales},           {"jb_thje", "退货", 70, sales},        {"jb_xfje", "充值金额", 80, topUp},
        {"jb_xjje2", "现金", 70, topUp},          {"jb_yhkje2", "信用卡", 70, topUp},    {"jb_wxje2", "微信", 70, topUp},
        {"jb_zfbje2", "支付宝", 70, topUp},       {"jb_zlje2", "找零", 60, topUp},       {"jb_rkje", "入款", 70, pay2},
        {"jb_ckje", "出款", 70, pay2},            {"jb_yjje", "应交款额", 80, pay2},     {"jb_sjje", "实交款额", 80, pay2},
    };
    // The captions are Chinese and are decoded as UTF-8, while the field names are plain ASCII and
    // can go through QLatin1String.
    for (const auto& c : cols) {
        ui::GridColumn* col = cxGrid->addColumn(QLatin1String(c.field), QString::fromUtf8(c.caption), c.width);
        col->setBand(c.band);
    }
    cxGrid->column(QStringLiteral("jb_begintime"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    cxGrid->setFooterVisible(true);
    cxGrid->setQuery(qryHb);
    hv->addWidget(cxGrid, 1);
    pages->addTab(hist, QStringLiteral("历次交班记录"));
    resize(900, 600);

    connect(btnJbtj, &QPushButton::clicked, this, [this] { btnJbtjClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    connect(btn_Exit, &QPushButton::clicked, this, [this] { reject(); });
    // Opening the history tab runs the search, so handovers saved since the last visit are
    // included. Going back to the first tab does not count the shift again.
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) btnSearch1Click();
    });
}

// Keeps the start of the shift as text; FormActivate parses it when the dialog is shown.
void TF_Posxs_Hb::setFormArgs(const forms::FormArgs& args) { m_start = args.key.toString(); }

void TF_Posxs_Hb::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// Prepares a showing. The times are set before btnJbtjClick, which reads them, and the operator
// list is filled before a search can use it.
void TF_Posxs_Hb::FormActivate() {
    m_confirmed = false;
    pages->setCurrentIndex(0);
    a_name->setText(CurrentOperatorName);
    const QDateTime start = QDateTime::fromString(m_start, kHbTime);
    // Without a readable start the shift is counted from midnight today.
    tbegin->setDateTime(start.isValid() ? start : QDateTime(os::Clock::today(), QTime(0, 0)));
    tend->setDateTime(os::Clock::now());
    tnote->clear();
    // The history period runs from the first day of the current month to today, so on the 1st both
    // fields hold the same date.
    tdate1->setDate(QDate(os::Clock::today().year(), os::Clock::today().month(), 1));
    tdate2->setDate(os::Clock::today());
    btnJbtjClick();
    comCzy->clear();
    const QStringList ops = till::HandoverOperators();
    // The entry for all operators is offered to the administrator role alone. It is added first
    // and so stands at index 0.
    if (CurrentRoleCode == kAdminRoleCode) comCzy->addItem(kHbAllOperators);
    comCzy->addItems(ops);
    // findText gives -1 when the operator has no entry in the list; max turns that into 0, the
    // first entry.
    comCzy->setCurrentIndex(std::max(0, comCzy->findText(CurrentOperatorName)));
    for (const QString& f : {QStringLiteral("jb_xsje"), QStringLiteral("jb_yjje"), QStringLiteral("jb_sjje")})
        ApplyPriceFormatToColumn(cxGrid->column(f));
}

// Counts the shift of the current operator between the two times shown. The result is kept whole
// in m_totals, so the save uses the computed numbers and not the text of the labels.
void TF_Posxs_Hb::btnJbtjClick() {
    m_totals = till::ComputeHandoverTotals(CurrentOperatorName, tbegin->dateTime().toString(kHbTime),
                                           tend->dateTime().toString(kHbTime));
    const till::HandoverTotals& t = m_totals;
    const QPair<const char*, double> shown[] = {
        {"jb_xsje", t.sales},     {"jb_xjje", t.cash},         {"jb_czkje", t.stored},     {"jb_yhkje", t.bank},
        {"jb_djqje", t.medical},  {"jb_wxje", t.wechat},       {"jb_zfbje", t.alipay},     {"jb_mlje", t.roundOff},
        {"jb_zlje", t.change},    {"jb_thje", t.returns},      {"jb_rkje", t.cashIn},      {"jb_ckje", t.cashOut},
        {"jb_xfje", t.topUp},     {"jb_xjje2", t.topUpCash},   {"jb_yhkje2", t.topUpBank}, {"jb_wxje2", t.topUpWechat},
        {"jb_zfbje2", t.topUpAlipay}, {"jb_zlje2", t.topUpChange}, {"jb_yjje", t.due()},
        {"expectedCash", t.expectedCash()},
    };
    // Each name in the table needs a label made in the constructor. One added here without a label
    // there would make value() return a null pointer, and setText would crash.
    for (const auto& s : shown) totals.value(QLatin1String(s.first))->setText(hbText(s.second));
    // The amount due is proposed as the amount handed in and selected for overtyping. A new count
    // replaces a sum already typed.
    tsjje->setText(svc::shortNumber(t.due(), 2));
    tsjje->setFocus();
    tsjje->selectAll();
}

// The amount is read before the question is asked, so an unreadable number ends the attempt
// without a confirmation. Nothing is stored until the cashier has agreed.
void TF_Posxs_Hb::btnOKClick() {
    double handedIn = 0;
    if (!ui::ReadNumberField(tsjje, QStringLiteral("实交款额"), 2, true, &handedIn)) return;
    if (!ui::Ask(QStringLiteral("您确认要换班吗？"))) return;
    till::HandoverRecord r;
    r.start = tbegin->dateTime().toString(kHbTime);
    r.end = tend->dateTime().toString(kHbTime);
    r.cashier = CurrentOperatorName;
    // The record takes the totals of the last count instead of computing them again, so it holds
    // the figures the cashier had on screen when confirming.
    r.totals = m_totals;
    r.handedIn = handedIn;
    r.note = tnote->text().trimmed();
    const till::SavedHandover s = till::SaveHandover(r);
    // After a failed save the dialog stays open with the amount and the note as typed, and
    // m_confirmed stays false.
    if (!s.outcome.ok()) {
        ShowOutcome(s.outcome);
        return;
    }
    m_savedId = s.id;
    m_confirmed = true;
    // The ticket is prepared from the saved id, so it has to follow the save. A printing problem
    // reported by prinJbxp does not undo the handover, and the dialog still closes. The ticket can
    // be printed later from the history tab.
    if (chkPrin->isChecked()) prinJbxp(s.id);
    accept();
}

// Prints the ticket of a saved handover, for the one just confirmed as well as for one picked from
// the history. If it cannot be prepared, the outcome is shown and neither preview nor print
// starts.
void TF_Posxs_Hb::prinJbxp(qint64 id) {
    report::Report r;
    const Outcome o = till::PrepareHandoverTicket(r, id);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    if (till::PreviewTickets())
        r.showPreview(this);
    else
        r.print(false, 1);
}

void TF_Posxs_Hb::btnSearch1Click() {
    // An empty operator stands for all of them. It goes both into the building of the SQL and into
    // the parameters, and the two must agree.
    const QString op = comCzy->currentText() == kHbAllOperators ? QString() : comCzy->currentText();
    qryHb->close();
    qryHb->open(till::HandoverHistorySql(op),
                till::HandoverHistoryParams(os::dateText(tdate1->date()), os::dateText(tdate2->date()), op));
}

void TF_Posxs_Hb::btn_ChaKanClick() {
    const int row = cxGrid->currentRow();
    // Without a current row or any records there is no id to read, so the call ends quietly.
    if (row < 0 || qryHb->recordCount() == 0) return;
    prinJbxp(qryHb->value(row, QStringLiteral("id")).toLongLong());
}

void TF_Posxs_Hb::btn_ExportClick() {
    // An empty list ends before the file name is asked for. An empty path, as when the file dialog
    // is cancelled, writes nothing.
    if (qryHb->recordCount() == 0) return;
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                QStringLiteral("历次交班记录.xlsx"), QStringLiteral("xlsx"));
    if (!path.isEmpty()) forms::ExportGrid(this, cxGrid, path, QStringLiteral("历次交班记录"));
}

// Confirming works on the first tab alone, so the key pressed while looking at the history does
// not start a handover. addPressed limits the search to the second tab in the same way.
void TF_Posxs_Hb::okPressed() {
    if (pages->currentIndex() == 0) btnOKClick();
}

void TF_Posxs_Hb::addPressed() {
    if (pages->currentIndex() == 1) btnSearch1Click();
}

void TF_Posxs_Hb::keyPressEvent(QKeyEvent* e) {
    // F3 and F4 belong to the current shift. On the history tab they go on to the base class, so
    // neither the totals nor the print option changes out of sight.
    if (e->key() == Qt::Key_F3 && pages->currentIndex() == 0) {
        btnJbtjClick();
        return;
    }
    if (e->key() == Qt::Key_F4 && pages->currentIndex() == 0) {
        chkPrin->toggle();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

#include "moc_posxs_hb.cpp"
