/*
 * Works on return lines that the till services hold staged under m_returnNo; the grid is a view of
 * them that showLines reopens after each change. setPosxsd stages the lines of a sale and fills
 * m_source, the delete and quantity handlers alter those lines by id, and btnOkClick turns them
 * into a posted return. m_returnNo and m_source belong together: the refund and the save take
 * both, and FormActivate resets both for the next return. The quantity panel is a child frame
 * rather than a dialog of its own, so the key handlers ask whether it is shown before they act.
 */
#include "terminal/posxs_th.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/numberfield.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/lookups.h"
#include "services/core/svcdb.h"
#include "terminal/posticket.h"
#include "terminal/posxs_thimport.h"
#include "terminal/posxs_thje.h"
#include "terminal/tilllist.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TF_Posxs_Th* F_Posxs_Th = nullptr;
REGISTER_FORM(TF_Posxs_Th, F_Posxs_Th);

TF_Posxs_Th::TF_Posxs_Th(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Th"));
    setWindowTitle(QStringLiteral("退货"));
    qryLines = new db::Query(MainDb(), QStringLiteral("qryLines"), this);
    auto* v = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    btnImport = forms::MakeButton(this, QStringLiteral("btnImport"), QStringLiteral("查找(F8)"));
    btnDel = forms::MakeButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(F3)"));
    btnSl = forms::MakeButton(this, QStringLiteral("btnSl"), QStringLiteral("数量(F4)"));
    btnOk = forms::MakeButton(this, QStringLiteral("btnOk"), QStringLiteral("确定(F5)"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {btnImport, btnDel, btnSl, btnOk, btnExit}) bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);

    auto* head = new QGridLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    QFont bold = font();
    bold.setBold(true);
    gldjh->setFont(bold);
    txsdh = forms::MakeLineEdit(this, QStringLiteral("txsdh"), 16);
    txsdh->setToolTip(QStringLiteral("回车键确认"));
    forms::RefuseSearchKeyChars(txsdh);
    pos_xsrq = new QLabel(this);
    pos_xsrq->setObjectName(QStringLiteral("pos_xsrq"));
    hy_bh = new QLabel(this);
    hy_bh->setObjectName(QStringLiteral("hy_bh"));
    tspbh = forms::MakeLineEdit(this, QStringLiteral("tspbh"), 32);
    head->addWidget(new QLabel(QStringLiteral("退货单号："), this), 0, 0, Qt::AlignRight);
    head->addWidget(gldjh, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("销售单号(F6)："), this), 0, 2, Qt::AlignRight);
    head->addWidget(txsdh, 0, 3);
    head->addWidget(new QLabel(QStringLiteral("回车键确认"), this), 0, 4);
    head->addWidget(new QLabel(QStringLiteral("销售日期："), this), 1, 0, Qt::AlignRight);
    head->addWidget(pos_xsrq, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("会员编号："), this), 1, 2, Qt::AlignRight);
    head->addWidget(hy_bh, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("商品编号/名称/简码(F2)："), this), 2, 0, Qt::AlignRight);
    head->addWidget(tspbh, 2, 1, 1, 3);
    head->setColumnStretch(5, 1);
    v->addLayout(head);

    cxGrid = MakeTillGrid(this, QStringLiteral("cxGrid"));
    // The first entry of each column is a field name that ReturnGridSql has to supply. th_zhje
    // carries a quantity here, summed and formatted like th_sl, while the money is in th_zje; the
    // two names differ by one letter.
    AddTillColumns(cxGrid, {
                               {"g_sn", "商品编号", 80},    {"g_name", "商品名称", 170}, {"dw_name", "单位", 44},
                               {"gg_name", "规格型号", 80}, {"th_dj", "单价", 64},       {"th_zhje", "销售数量", 64},
                               {"th_sl", "退货数量", 64},   {"th_zje", "总金额", 76},    {"color_name", "批准文号", 110},
                               {"t_ph", "生产批号", 80},    {"t_scrq", "生产日期", 80},  {"t_yxq", "有效期至", 80},
                           });
    cxGrid->column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    for (const char* f : {"th_zhje", "th_sl", "th_zje"}) cxGrid->column(QLatin1String(f))->setFooterKind(ui::Summary::Sum);
    cxGrid->setFooterVisible(true);
    cxGrid->setQuery(qryLines);
    v->addWidget(cxGrid, 1);

    // The quantity panel, over the grid.
    pnlSl = new QFrame(this);
    // pnlSl is in no layout, so it floats over the grid and btnSlClick has to place it on each
    // opening.
    pnlSl->setObjectName(QStringLiteral("pnlSl"));
    pnlSl->setFrameShape(QFrame::Box);
    pnlSl->setAutoFillBackground(true);
    auto* pg = new QGridLayout(pnlSl);
    g_name = new QLabel(pnlSl);
    g_name->setObjectName(QStringLiteral("g_name"));
    ysl = new QLabel(pnlSl);
    ysl->setObjectName(QStringLiteral("ysl"));
    txsl = forms::MakeLineEdit(pnlSl, QStringLiteral("txsl"), 12);
    // The pattern also accepts unfinished input such as an empty text, "-" or ".", so btnOk2Click
    // still has to read the field through ReadNumberField.
    txsl->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), txsl));
    btnOk2 = forms::MakeButton(pnlSl, QStringLiteral("btnOk2"), QStringLiteral("确定(F7)"));
    btnExit2 = forms::MakeButton(pnlSl, QStringLiteral("btnExit2"), QStringLiteral("退出(Esc)"));
    pg->addWidget(new QLabel(QStringLiteral("商品名称："), pnlSl), 0, 0, Qt::AlignRight);
    pg->addWidget(g_name, 0, 1, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("原  数  量："), pnlSl), 1, 0, Qt::AlignRight);
    pg->addWidget(ysl, 1, 1, 1, 2);
    pg->addWidget(new QLabel(QStringLiteral("新  数  量："), pnlSl), 2, 0, Qt::AlignRight);
    pg->addWidget(txsl, 2, 1, 1, 2);
    pg->addWidget(btnOk2, 3, 1);
    pg->addWidget(btnExit2, 3, 2);
    pnlSl->resize(340, 150);
    pnlSl->hide();
    resize(960, 600);

    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnSl, &QPushButton::clicked, this, [this] { btnSlClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    connect(btnExit2, &QPushButton::clicked, this, [this] {
        pnlSl->hide();
        cxGrid->setFocus();
    });
    connect(txsdh, &QLineEdit::returnPressed, this, [this] { setPosxsd(); });
    connect(txsl, &QLineEdit::returnPressed, this, [this] { btnOk2Click(); });
    for (QLineEdit* e : {txsdh, txsl}) ui::keepEnter(e);
    // textChanged fires for changes made by code as well, so clearing a filled tspbh in
    // FormActivate also runs tspbhChange and drops the old filter.
    connect(tspbh, &QLineEdit::textChanged, this, [this] { tspbhChange(); });
}

void TF_Posxs_Th::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// Starts an empty return. The new number is taken before the fields are cleared, because clearing
// tspbh can run showLines, which queries by m_returnNo. With m_source emptied, btnOkClick refuses
// to post until setPosxsd has loaded a sale. m_posted is left alone, so postedNo still answers
// after the reset that follows a save.
void TF_Posxs_Th::FormActivate() {
    m_source = {};
    m_returnNo = till::NewReturnNumber();
    gldjh->setText(m_returnNo);
    for (QLineEdit* e : {txsdh, tspbh}) e->clear();
    pos_xsrq->clear();
    hy_bh->clear();
    pnlSl->hide();
    showLines();
    for (const char* f : {"th_zhje", "th_sl"}) {
        ApplyQtyFormatToColumn(cxGrid->column(QLatin1String(f)));
        ApplyQtyFormatToFooter(cxGrid->column(QLatin1String(f)));
    }
    ApplyPriceFormatToColumn(cxGrid->column(QStringLiteral("th_dj")));
    ApplyPriceFormatToColumn(cxGrid->column(QStringLiteral("th_zje")));
    ApplyAmountFormatToFooter(cxGrid->column(QStringLiteral("th_zje")));
    txsdh->setFocus();
}

void TF_Posxs_Th::showLines() {
    const qint64 id = currentLineId();
    qryLines->close();
    qryLines->open(till::ReturnGridSql(), till::ReturnGridParams(m_returnNo));
    if (id > 0 && qryLines->locate(QStringLiteral("id"), id)) cxGrid->setCurrentRow(qryLines->recNo());
}

// Gives 0 when no row is current or the query is closed or empty; callers take 0 as "no line",
// which relies on real ids being above 0.
qint64 TF_Posxs_Th::currentLineId() const {
    const int row = cxGrid->currentRow();
    if (row < 0 || !qryLines->active() || qryLines->recordCount() == 0) return 0;
    return qryLines->value(row, QStringLiteral("id")).toLongLong();
}

// Loads the sale whose number stands in txsdh, whether it was typed or put there by
// btnImportClick. A refused number empties the field and m_source but keeps m_returnNo.
void TF_Posxs_Th::setPosxsd() {
    const QString sale = SanitizeInput(txsdh->text().trimmed());
    const till::StagedReturn s = till::StageSaleReturn(sale, m_returnNo);
    if (!s.outcome.ok()) {
        ui::Info(s.outcome.text());
        m_source = {};
        txsdh->clear();
        pos_xsrq->clear();
        hy_bh->clear();
        txsdh->setFocus();
        showLines();
        return;
    }
    m_source = s.source;
    // The staging call hands back the return number its lines are under; it has to be taken over
    // before showLines, or the grid would query the number passed in.
    m_returnNo = s.returnNo;
    gldjh->setText(m_returnNo);
    txsdh->setText(m_source.saleNo);
    pos_xsrq->setText(m_source.date);
    hy_bh->setText(m_source.memberNo);
    showLines();
    // showLines may have put the cursor back on an earlier line, so a newly loaded sale is moved
    // to its first row explicitly.
    if (qryLines->recordCount() > 0) cxGrid->setCurrentRow(0);
    cxGrid->setFocus();
}

// The search is set first and the query then reopened to apply it. The text is trimmed and
// upper-cased, so " ab1 " searches for "AB1".
void TF_Posxs_Th::tspbhChange() {
    qryLines->setSearch({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn"), QStringLiteral("gg_name")},
                        tspbh->text().trimmed().toUpper());
    showLines();
}

void TF_Posxs_Th::btnDelClick() {
    const qint64 id = currentLineId();
    if (id == 0) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    // The outcome is shown and the list reloaded whether or not the deletion succeeded, so the
    // grid follows what is really staged.
    ShowOutcome(till::DeleteReturnLine(m_returnNo, id));
    showLines();
}

void TF_Posxs_Th::btnSlClick() {
    const int row = cxGrid->currentRow();
    // A line id other than 0 also proves that row is not negative, so the value calls below can
    // use it.
    if (currentLineId() == 0) return;
    g_name->setText(qryLines->value(row, QStringLiteral("g_name")).toString());
    ysl->setText(svc::shortNumber(qryLines->value(row, QStringLiteral("th_sl")).toDouble(), 6));
    txsl->setText(ysl->text());
    // Centred at each opening because the dialog can be resized: at 960 by 600 the 340 by 150
    // panel goes to (960 - 340) / 2 = 310 and (600 - 150) / 2 = 225.
    pnlSl->move((width() - pnlSl->width()) / 2, (height() - pnlSl->height()) / 2);
    pnlSl->show();
    pnlSl->raise();
    txsl->setFocus();
    txsl->selectAll();
}

// Reached from the button, from Enter in txsl and from F7. A refused quantity leaves the panel
// open with the text selected for retyping; only an accepted one closes it and reloads the lines.
void TF_Posxs_Th::btnOk2Click() {
    if (pnlSl->isHidden()) return;
    double qty = 0;
    if (!ui::ReadNumberField(txsl, QStringLiteral("新数量"), QtyDecimals, true, &qty)) return;
    const Outcome o = till::SetReturnQuantity(m_returnNo, currentLineId(), qty);
    if (!o.ok()) {
        ShowOutcome(o);
        txsl->setFocus();
        txsl->selectAll();
        return;
    }
    pnlSl->hide();
    showLines();
    cxGrid->setFocus();
}

// The picker hands its sale number back through `chosen`, which stays invalid when it was closed
// without a choice; the return in progress is then untouched.
void TF_Posxs_Th::btnImportClick() {
    QVariant chosen;
    forms::OpenForm(QStringLiteral("TF_Posxs_ThImport"), QStringLiteral("POS销售信息"), {}, {}, &chosen);
    if (!chosen.isValid()) return;
    txsdh->setText(chosen.toString());
    setPosxsd();
}

bool TF_Posxs_Th::btnOkClick() {
    // The lines are counted by return number and not by the grid's rows, since the search in tspbh
    // can narrow the grid to none while lines are still staged.
    if (till::ReturnLineCount(m_returnNo) == 0 || !m_source.loaded()) return false;
    const double refund = till::ReturnRefund(m_returnNo, m_source);
    TF_Posxs_Thje* d = ui::ensureForm(F_Posxs_Thje);
    // The refund dialog is kept in F_Posxs_Thje and reused, so prepare has to run before each
    // showing: it clears the confirmation and the amounts of the previous refund.
    d->prepare(refund, m_source.hasMember());
    ui::showModal(d);
    if (!d->confirmed()) return false;  // the lines stay staged
    const till::SavedReturn r = till::SaveReturn(m_returnNo, m_source, d->tenders());
    // After a disk failure at the commit the message says whether the file,
    // read again, holds the return; only then it counts as posted.
    if (!r.outcome.ok()) ShowOutcome(r.outcome);
    // `saved` decides, not the outcome: a return can be reported with a message and still count as
    // posted, and then it goes on to the ticket. When it is not saved the staged lines and their
    // number stay for another try.
    if (!r.saved) {
        showLines();
        return false;
    }
    // The posted number comes from the save result, not from m_returnNo, and the ticket is printed
    // under that same number.
    m_posted = r.returnNo;
    // After the commit: the ticket, then a fresh return.
    if (d->printTicket()) {
        report::Report rep;
        PrintPosTicket(rep, r.returnNo, 1);
    }
    FormActivate();
    return true;
}

// Closes one layer at a time: with the quantity panel open only the panel goes, and the next
// cancel reaches reject.
void TF_Posxs_Th::cancelPressed() {
    if (pnlSl->isVisible()) {
        pnlSl->hide();
        cxGrid->setFocus();
        return;
    }
    reject();
}

void TF_Posxs_Th::reject() {
    if (till::ReturnLineCount(m_returnNo) > 0) {
        // Enter stays in the return: neither refunds nor throws the lines away.
        const int a = ui::AskCancelDefaultCancel(QStringLiteral("列表中有退货商品，是否退货？"));
        if (a == ui::IDCANCEL) return;
        if (a == ui::IDYES) {
            // A refund that was called off or not saved keeps the dialog open with its lines.
            // After a successful one FormActivate has already begun an empty return, so closing
            // can go on.
            if (!btnOkClick()) return;
        } else {
            // Staged lines outlive the grid's query, so answering no has to discard them by number
            // before the dialog closes.
            till::DiscardReturn(m_returnNo);
        }
    }
    qryLines->close();
    ui::BaseDialog::reject();
}

void TF_Posxs_Th::addPressed() {
    if (pnlSl->isHidden()) tspbh->setFocus();
}


// While the panel is shown, F2 to F6 and F8 are swallowed so that no line can be deleted, reloaded
// or posted under a half-entered quantity. Otherwise F3, F4, F6 and F8 are handled here and other
// keys, F2 and F5 among them, go to the base dialog.
void TF_Posxs_Th::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    if (pnlSl->isVisible()) {
        // Only the panel's keys act while it is shown.
        if (k == Qt::Key_F7) btnOk2Click();
        else if (k == Qt::Key_Escape) cancelPressed();
        else if (k != Qt::Key_F5 && k != Qt::Key_F2 && k != Qt::Key_F3 && k != Qt::Key_F4 && k != Qt::Key_F6 &&
                 k != Qt::Key_F8)
            ui::BaseDialog::keyPressEvent(e);
        return;
    }
    switch (k) {
        case Qt::Key_F3: btnDelClick(); return;
        case Qt::Key_F4: btnSlClick(); return;
        case Qt::Key_F6: txsdh->setFocus(); txsdh->selectAll(); return;
        case Qt::Key_F8: btnImportClick(); return;
        default: ui::BaseDialog::keyPressEvent(e);
    }
}

#include "moc_posxs_th.cpp"
