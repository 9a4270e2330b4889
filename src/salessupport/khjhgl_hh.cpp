/*
 * Takes back goods a customer has borrowed. returnFrom has the lending service prepare scratch
 * lines from a borrow source and shows them in a modal window; lines are changed in a second
 * dialog or deleted, and each change goes to the scratch rows first, after which the list is read
 * again. OK has the service save the lines as a return, and the number it gives back replaces the
 * one shown. The line dialog works out rent, refund and rent beyond the deposit while the operator
 * types, but leaves the judgement of the figures to the service.
 */
#include "salessupport/khjhgl_hh.h"

#include "salessupport/lendingform.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/documents/printvars.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <tuple>

TF_Khjhgl_Hh* F_Khjhgl_Hh = nullptr;
TF_Khjhgl_Hh_Sele* F_Khjhgl_Hh_Sele = nullptr;
REGISTER_FORM(TF_Khjhgl_Hh, F_Khjhgl_Hh);
REGISTER_FORM(TF_Khjhgl_Hh_Sele, F_Khjhgl_Hh_Sele);

namespace {

// One format for the date that is printed and the date that is saved.
const QString kHhDate = QStringLiteral("yyyy-MM-dd");


// What a field holds while the user types (0 while it holds no figure).
double hhValue(const QLineEdit* e) { return ui::FieldFigure(e, {6, true, true, false}).value_or(0.0); }

}  // namespace

// ---------------------------------------------------------------- the return window

TF_Khjhgl_Hh::TF_Khjhgl_Hh(QWidget* parent) : ui::BaseDialog(parent), m_lines(nullptr, QStringLiteral("Q_Khjhsptmp")) {
    // Customer, warehouse, number and handlers are filled by returnFrom at each use; here the
    // controls are only built and wired.
    setObjectName(QStringLiteral("TF_Khjhgl_Hh"));
    setWindowTitle(QStringLiteral("新增还货"));
    auto* root = new QVBoxLayout(this);
    root->addLayout(lendingform::TitleRow(this, QStringLiteral("客户还货"), QStringLiteral("单号："), &lblNo));

    auto* fields = new QGridLayout;
    lblKh = new QLabel(this);
    lblKh->setObjectName(QStringLiteral("lblKh"));
    lblCk = new QLabel(this);
    lblCk->setObjectName(QStringLiteral("lblCk"));
    dateHh = new QDateEdit(this);
    dateHh->setObjectName(QStringLiteral("dateHh"));
    ui::SetupDocumentDateEdit(dateHh);
    fields->addWidget(new QLabel(QStringLiteral("客户名称："), this), 0, 0);
    fields->addWidget(lblKh, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("收货仓库："), this), 0, 2);
    fields->addWidget(lblCk, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("还货日期："), this), 0, 4);
    fields->addWidget(dateHh, 0, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    root->addLayout(fields);

    root->addWidget(new QLabel(QStringLiteral("该客户的未归还商品l列表："), this));
    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // Field names are plain ASCII, while the captions are UTF-8 bytes and need fromUtf8. Read as
    // Latin-1, a caption of four Chinese characters would turn into twelve wrong ones.
    auto col = [this](const char* field, const char* caption, int width) {
        return cxGrid1->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
    };
    col("g_sn", "商品编号", 80)->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    col("g_name", "商品名称", 130);
    col("dw_name", "单位", 40);
    col("gg_name", "规格型号", 70);
    col("color_name", "颜色", 60);
    // Goods lent and goods coming back are formatted alike, so that the cells and the sums below
    // them can be compared.
    for (const auto& [field, caption] : {std::pair{"jh_sl", "借货数量"}, std::pair{"jh_hhsl", "还货数量"}}) {
        ui::GridColumn* c = col(field, caption, 60);
        ApplyQtyFormatToColumn(c);
        c->setFooterKind(ui::Summary::Sum);
        ApplyQtyFormatToFooter(c);
    }
    ApplyPriceFormatToColumn(col("jh_zj", "租金", 60));
    ui::GridColumn* days = col("jh_ts", "天数", 50);
    ApplyQtyFormatToColumn(days);
    days->setFooterKind(ui::Summary::Sum);
    for (const auto& [field, caption] : {std::pair{"jh_zzj", "租金合计"}, std::pair{"jh_yj", "押金"}, std::pair{"jh_thyj", "退回押金"}}) {
        ui::GridColumn* c = col(field, caption, 70);
        ApplyPriceFormatToColumn(c);
        c->setFooterKind(ui::Summary::Sum);
        ApplyAmountFormatToFooter(c);
    }
    col("jh_kmmc", "付款账户", 70);
    col("g_sccs", "生产厂商", 100);
    col("t_ph", "批号", 70);
    col("t_yxq", "有效期", 70);
    col("t_scrq", "生产日期", 70);
    cxGrid1->setFooterVisible(true);
    cxGrid1->setPagedReading(false);
    // The grid shows m_lines itself, so its row numbers are record positions there. The buttons
    // use them to move the query, and reopen uses recNo to move the grid.
    cxGrid1->setQuery(&m_lines);
    root->addWidget(cxGrid1, 1);

    auto* bottom = new QGridLayout;
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 100);
    bottom->addWidget(new QLabel(QStringLiteral("经  办  人："), this), 0, 0);
    bottom->addWidget(comUser, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("备        注："), this), 0, 2);
    bottom->addWidget(tnote, 0, 3);
    bottom->setColumnStretch(3, 1);
    root->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    btnModi = forms::MakeButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = forms::MakeButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    for (QPushButton* b : {btnModi, btnDel, btnPrin}) buttons->addWidget(b);
    buttons->addStretch();
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    root->addLayout(buttons);
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // The row number of the signal is dropped, because btnModiClick goes by the grid's current
    // row.
    connect(cxGrid1, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    connect(dateHh, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    resize(960, 560);
}

// Runs one return from start to end and tells whether it was saved. When the service refuses the
// source, its outcome is shown and the window does not open. m_start is kept as a member because
// printing needs the customer code later.
bool TF_Khjhgl_Hh::returnFrom(const lending::ReturnSource& source) {
    m_saved = false;
    m_start = lending::StartBorrowReturn(source, os::Clock::now());
    if (!m_start.outcome.ok()) {
        ShowOutcome(m_start.outcome);
        return false;
    }
    {
        // setDate would otherwise run dateChanged while m_shownDate still holds the date of the
        // last use, and a new number would be looked up for nothing. The block ends with this
        // scope, so the operator's own changes are noticed.
        const QSignalBlocker quiet(dateHh);
        dateHh->setDate(os::Clock::today());
    }
    // Goes with the number from m_start set below; dateChanged compares against it.
    m_shownDate = lendingform::Today();
    FillEmployeeCombo(comUser, QStringLiteral("u_xs"));
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    tnote->clear();
    lblNo->setText(m_start.number);
    lblKh->setText(m_start.customerName);
    lblCk->setText(m_start.warehouseName);
    reopen();
    ui::showModal(this);
    // Needed for a cancelled window; after a save btnOKClick has closed the query already.
    m_lines.close();
    return m_saved;
}

// Until the return is saved this is only the number proposed for the chosen date. btnOKClick puts
// the saved number into the label, so it is final once returnFrom has returned true.
QString TF_Khjhgl_Hh::number() const { return lblNo->text(); }

// Reads the scratch lines afresh. With an id above 0 the grid is put back on that line, if it is
// still there; without one no line is looked for.
void TF_Khjhgl_Hh::reopen(qint64 focusId) {
    const salessupport::Statement s = lending::ReturnScratchLines();
    m_lines.setConnection(MainDb());
    m_lines.open(s.sql, s.params);
    if (focusId > 0 && m_lines.locate(QStringLiteral("id"), focusId)) cxGrid1->setCurrentRow(m_lines.recNo());
}

// A date equal to the one shown is ignored, which spares the lookup. The number found is for
// display only: the save receives the date and reports the number it really used.
void TF_Khjhgl_Hh::dateChanged() {
    const QString date = lendingform::ChosenDate(dateHh);
    if (date == m_shownDate) return;
    m_shownDate = date;
    // The number the return of that date would take; the rent days stay.
    lblNo->setText(NextDocNoOverBoth(QStringLiteral("jxc_khjh"), QStringLiteral("jxc_khjhsp"), QStringLiteral("gl_djh"),
                                     QStringLiteral("HH"), date));
}

void TF_Khjhgl_Hh::btnModiClick() {
    if (!m_lines.active() || m_lines.isEmpty()) return;
    // The buttons act on the query's record, so it is first moved to the grid's row. With no
    // current row (-1) the query stays where it is.
    if (cxGrid1->currentRow() >= 0) m_lines.moveTo(cxGrid1->currentRow());
    // Kept in a variable because reopening replaces the rows; the same id then finds the edited
    // line again. If the editor was left without writing, the list is not read again.
    const qint64 id = m_lines.field(QStringLiteral("id")).asInteger();
    if (ui::ensureForm(F_Khjhgl_Hh_Sele)->edit(id)) reopen(id);
}

// Removes one prepared line from the return after a confirmation. The list is read again even
// after a refusal, so it shows the scratch rows as they stand.
void TF_Khjhgl_Hh::btnDelClick() {
    if (!m_lines.active() || m_lines.isEmpty()) return;
    if (cxGrid1->currentRow() >= 0) m_lines.moveTo(cxGrid1->currentRow());
    if (!ui::Ask(QStringLiteral("您确认要删除选中的信息吗？"))) return;
    const Outcome o = lending::DeleteReturnLine(m_lines.field(QStringLiteral("id")).asInteger());
    if (!o.ok()) ShowOutcome(o);
    reopen();
}

// Prints the return as it stands in the window, before it is saved; the number shown is not among
// the variables set here.
void TF_Khjhgl_Hh::btnPrinClick() {
    if (!m_lines.active() || m_lines.isEmpty()) return;
    report::Report r;
    // Loading the template may throw. The text of the exception is shown and the printing ends
    // before a variable is set.
    try {
        r.loadFromFile(ReportTemplatePath(QStringLiteral("khjh.fr3")));
    } catch (const std::exception& e) {
        ui::Warn(QString::fromUtf8(e.what()));
        return;
    }
    SetCompanyPrintVariables(r);
    r.setVariable(QStringLiteral("djName"), QStringLiteral("还货"));
    r.setVariable(QStringLiteral("ckName"), lblCk->text());
    r.setVariable(QStringLiteral("jhDate"), dateHh->date().toString(kHhDate));
    r.setVariable(QStringLiteral("Note"), tnote->text().trimmed());
    r.setVariable(QStringLiteral("uName"), comUser->currentText());
    r.setVariable(QStringLiteral("khName"), lblKh->text());
    // Contact, telephone and address are not held by the window and are read by the customer code.
    // If no row is found, value() yields default values and the preview still opens.
    const db::ResultSet k = MainDb()->select(
        QStringLiteral("select kh_lxr, kh_tele, kh_address from jxc_khxx where kh_sn=? order by id limit 1"), {m_start.customer});
    const db::Row row = k.rows.value(0);
    r.setVariable(QStringLiteral("khLxr"), db::valueText(row.value(0)));
    r.setVariable(QStringLiteral("khTele"), db::valueText(row.value(1)));
    r.setVariable(QStringLiteral("khAddress"), db::valueText(row.value(2)));
    // The report reads the same query as the grid, so it lists exactly the lines on screen.
    r.setDataset(QStringLiteral("frxDBDataset1"), &m_lines);
    r.showPreview(this);
}

// Saves the scratch lines as one return. An empty list is turned down before the question is
// asked, and the window closes only when the service has accepted the return.
bool TF_Khjhgl_Hh::btnOKClick() {
    if (!m_lines.active() || m_lines.isEmpty()) {
        ui::Info(QStringLiteral("单据表中没有数据，不能保存！"));
        return false;
    }
    if (!ui::Ask(QStringLiteral("数据保存后不能再修改，是否确认保存！"))) return false;
    QString no;
    // Only the date, the handler's code and the note are passed, as the lines already lie in the
    // scratch rows. The number is received in no.
    const Outcome o = lending::SaveBorrowReturn(
        {dateHh->date().toString(kHhDate), CurrentComboCode(comUser, QString()), tnote->text()}, &no);
    if (!o.ok()) {
        ShowOutcome(o);
        // The list is read again so that the operator goes on from the lines as they are after the
        // refused save.
        reopen();
        return false;
    }
    // Has to be set before the window closes, because callers read the number from this label.
    lblNo->setText(no);
    m_saved = true;
    m_lines.close();
    accept();
    return true;
}

// ---------------------------------------------------------------- its line editor

TF_Khjhgl_Hh_Sele::TF_Khjhgl_Hh_Sele(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_Khjhgl_Hh_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品借货)"));
    auto* root = new QVBoxLayout(this);
    QGroupBox* info = lendingform::GoodsInfoBox(
        this,
        {{"商品编号：", &gsn},   {"商品名称：", &gname},        {"规格型号：", &ggname}, {"单        位：", &dwname},
         {"生产厂商：", &gsccs}, {"颜        色：", &colorname}, {"借货数量：", &jhsl},   {"备        注：", &gbz},
         {"生产批号：", &tph},   {"生产日期：", &tscrq},        {"有效期至：", &tyxq}},
        140);
    root->addWidget(info);

    auto* g = new QGridLayout;
    // Makes the numeric fields alike, right-aligned and with the same limit. Inside the
    // constructor the name hides the method edit.
    auto edit = [this](const char* name) {
        QLineEdit* e = forms::MakeLineEdit(this, QString::fromLatin1(name), 12);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    tsl = edit("tsl");
    tzj = edit("tzj");
    tts = edit("tts");
    tzzj = edit("tzzj");
    tqcyj = edit("tqcyj");
    tyyyj = edit("tyyyj");
    tkyyj = edit("tkyyj");
    tthyj = edit("tthyj");
    tlszj = edit("tlszj");
    tmax = edit("tmax");
    // These three are shown for information: the opening and used deposit come from the service,
    // the rent beyond the deposit is worked out here. The usable deposit stays open to typing.
    tqcyj->setReadOnly(true);
    tyyyj->setReadOnly(true);
    tlszj->setReadOnly(true);
    tmax->setVisible(false);
    comKmmc = new QComboBox(this);
    comKmmc->setObjectName(QStringLiteral("comKmmc"));
    const std::pair<const char*, QWidget*> inputs[] = {{"数量：", tsl},         {"每天租金：", tzj},  {"租借天数：", tts},
                                                       {"租金合计：", tzzj},    {"期初押金：", tqcyj}, {"已用押金：", tyyyj},
                                                       {"可用押金：", tkyyj},   {"退回押金：", tthyj}, {"收款账户：", comKmmc},
                                                       {"另收租金：", tlszj}};
    int r = 0;
    // Lays the inputs out three to a row, each as a caption and a field. Entry 4, the opening
    // deposit, goes to row 4 / 3 = 1 and columns (4 % 3) * 2 = 2 and 3. The ten entries end in row
    // 3; more than twelve would run into row 4, which holds the note below.
    for (const auto& [caption, w] : inputs) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), r / 3, (r % 3) * 2);
        g->addWidget(w, r / 3, (r % 3) * 2 + 1);
        ++r;
    }
    g->addWidget(forms::MakeNote(this, QStringLiteral("单位数量的租金")), 4, 0, 1, 4);
    // The most that may come back, kept out of sight.
    auto* maxCaption = new QLabel(QStringLiteral("最大数量："), this);
    maxCaption->setVisible(false);
    g->addWidget(maxCaption, 4, 4);
    g->addWidget(tmax, 4, 5);
    root->addLayout(g);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // textChanged also fires on setText, so m_filling keeps edit from starting calculations. Only
    // the quantity recomputes total and refund; the loop below makes the total and the usable
    // deposit refresh the rent beyond the deposit.
    connect(tsl, &QLineEdit::textChanged, this, [this] {
        if (!m_filling) quantityChanged();
    });
    for (QLineEdit* e : {tzzj, tkyyj})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_filling) showRentBeyondDeposit();
        });
}

// Shows one scratch line and returns true when it was changed. The line is read before anything
// else, so one that cannot be read returns false without opening the dialog.
bool TF_Khjhgl_Hh_Sele::edit(qint64 scratchId) {
    lending::ReturnLineInfo i;
    if (!lending::ReadReturnLine(scratchId, &i)) return false;
    m_id = scratchId;
    m_written = false;
    // Without this flag the fields would be calculated from a mix of this line and the last one.
    // It also means that the stored total and refund appear as stored, not worked out again.
    m_filling = true;
    FillCodedCombo(comKmmc, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
    comKmmc->setCurrentIndex(qMax(0, comKmmc->findText(i.line.account)));
    lendingform::ShowGoods(i.goods, {gsn, gname, ggname, dwname, gsccs, colorname, gbz});
    // Amounts get two places, so 12.5 shows as 12.50; quantity and days keep the text they are
    // stored with.
    const auto money = [](double v) { return QString::number(v, 'f', 2); };
    jhsl->setText(db::valueText(QVariant(i.lent)));
    tph->setText(i.batch);
    tscrq->setText(i.production);
    tyxq->setText(i.expiry);
    tsl->setText(i.line.qty);
    tzj->setText(money(db::toNumber(i.line.rent)));
    tts->setText(i.line.days);
    tzzj->setText(money(db::toNumber(i.line.total)));
    tthyj->setText(money(db::toNumber(i.line.refund)));
    tqcyj->setText(money(i.deposit));
    tyyyj->setText(money(i.usedDeposit));
    tkyyj->setText(money(i.usable));
    tmax->setText(db::valueText(QVariant(i.maxQty)));
    m_filling = false;
    // Run once by hand, because the signals were ignored during filling and the field would still
    // show the last line's figure.
    showRentBeyondDeposit();
    tsl->selectAll();
    tsl->setFocus();
    ui::showModal(this);
    return m_written;
}

// Total is days times quantity times daily rent, and the refund is what the usable deposit leaves
// over, never below 0. With 10 days, 3 pieces and rent 2.00 the total is 60.00: a usable deposit
// of 100.00 gives a refund of 40.00, one of 50.00 gives 0.00. A cleared quantity counts as 0, so
// the whole usable deposit is refunded.
void TF_Khjhgl_Hh_Sele::quantityChanged() {
    const double total = hhValue(tts) * hhValue(tsl) * hhValue(tzj);
    tzzj->setText(QString::number(total, 'f', 2));
    tthyj->setText(QString::number(qMax(0.0, hhValue(tkyyj) - total), 'f', 2));
    showRentBeyondDeposit();
}

// Reads both fields and not a passed total, so it also fits a total or usable deposit typed by
// hand. A total of 60.00 against 50.00 usable leaves 10.00 to collect; with 100.00 usable it shows
// 0.00.
void TF_Khjhgl_Hh_Sele::showRentBeyondDeposit() {
    tlszj->setText(QString::number(qMax(0.0, hhValue(tzzj) - hhValue(tkyyj)), 'f', 2));
}

bool TF_Khjhgl_Hh_Sele::btnOKClick() {
    // Each figure as typed, refused naming its field; what the figures say
    // together is the service's.
    const std::tuple<QLineEdit*, const char*, numbers::FigureRule> typed[] = {
        {tsl, "数量", lending::QuantityFigure()},   {tzj, "每天租金", lending::MoneyFigure()},
        {tts, "租借天数", {QtyDecimals, true, true, true}}, {tzzj, "租金合计", lending::MoneyFigure()},
        {tkyyj, "可用押金", lending::MoneyFigure()}, {tthyj, "退回押金", lending::MoneyFigure()}};
    double v = 0, qty = 0;
    // Stops at the first field that fails its rule. v is overwritten on each pass, so the quantity
    // is set aside for the question about unusual amounts.
    for (const auto& [e, caption, rule] : typed) {
        if (!ui::ReadNumberField(e, QString::fromUtf8(caption), rule, &v)) return false;
        if (e == tsl) qty = v;
    }
    if (!forms::UnusualQuantityConfirmed(qty)) {
        tsl->setFocus();
        return false;
    }
    // The values are matched by position and nearly all are texts of figures, so two in the wrong
    // order would still compile. The rent beyond the deposit is left out, as it follows from total
    // and usable deposit.
    const Outcome o = lending::ChangeReturnLine(m_id, {tsl->text(), tzj->text(), tts->text(), tzzj->text(), tkyyj->text(),
                                                      tthyj->text(), comKmmc->currentText()});
    if (!o.ok()) {
        ShowOutcome(o);
        tsl->setFocus();
        return false;
    }
    // Tells edit, and through it the return window, that the list has to be read again.
    m_written = true;
    accept();
    return true;
}

#include "moc_khjhgl_hh.cpp"
