/*
 * Builds the counter-sale window and its dialogs. On the entry tab the lines live in the database
 * under m_number from the moment they are entered: the goods panel hands a key to goodsPicked,
 * TF_Mzxs_Sele stores the line, and openEntryLines rereads the list and the total. Saving closes
 * the number and newSale starts the next one, so m_number has to be set before the lines are
 * opened. The query tab lists sales with the lines of the current one, and opens TF_Mzxs_Fy or
 * TF_Mzxs_Th on the selected number.
 */
#include "clinic/mzxs.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "services/clinic/dispensing.h"
#include "forms/pickerpanel.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/walkin.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

// These start null; the code below reaches the dialogs through ui::ensureForm and not by
// dereferencing the pointers directly.
TF_Mzxs* F_Mzxs = nullptr;
TF_Mzxs_Sele* F_Mzxs_Sele = nullptr;
TF_Mzxs_Fy* F_Mzxs_Fy = nullptr;
TF_Mzxs_Th* F_Mzxs_Th = nullptr;
REGISTER_FORM(TF_Mzxs, F_Mzxs);
REGISTER_FORM(TF_Mzxs_Sele, F_Mzxs_Sele);
REGISTER_FORM(TF_Mzxs_Fy, F_Mzxs_Fy);
REGISTER_FORM(TF_Mzxs_Th, F_Mzxs_Th);

using forms::MakeButton;
using forms::MakeLineEdit;

// Sets up widgets and wiring without reading any sale. The payment accounts, goods list, period
// and sale number are filled in by onActivate, and m_lines gets its connection in openEntryLines.
TF_Mzxs::TF_Mzxs(QWidget* parent)
    : ClinicQueryForm(parent, QStringLiteral("F_Mzxs"), QStringLiteral("开药售药")), m_lines(nullptr, QStringLiteral("Q_Mzxs")) {
    // ------------------------------------------------------------ the entry
    Page& entry = addPage(QStringLiteral("tabEntry"), QStringLiteral("开药售药"), Criteria{QString()}, {});
    QWidget* w = entry.widget;
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("开药售药"), w);
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(new QLabel(QStringLiteral("单号"), w));
    lDjh = new QLabel(w);
    lDjh->setObjectName(QStringLiteral("lDjh"));
    lDjh->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    head->addWidget(lDjh);
    entry.layout->addLayout(head);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    tname = MakeLineEdit(w, QStringLiteral("tname"), 32);
    g->addWidget(clinic_ui::Caption(QStringLiteral("患者姓名："), w), 0, 0);
    g->addWidget(tname, 0, 1);
    comSex = clinic_ui::ChoiceBox(w, QStringLiteral("comSex"), {QStringLiteral("男"), QStringLiteral("女")});
    g->addWidget(clinic_ui::Caption(QStringLiteral("性别："), w), 0, 2);
    g->addWidget(comSex, 0, 3);
    ttele = MakeLineEdit(w, QStringLiteral("ttele"), 32);
    g->addWidget(clinic_ui::Caption(QStringLiteral("手机号码："), w), 0, 4);
    g->addWidget(ttele, 0, 5);
    tysje = MakeLineEdit(w, QStringLiteral("tysje"), 16);
    // Read-only because openEntryLines computes the amount from the stored lines. SaveWalkIn isn't
    // passed this text either.
    tysje->setReadOnly(true);
    tysje->setAlignment(Qt::AlignRight);
    QLabel* ysjeCaption = clinic_ui::Caption(QStringLiteral("应收金额："), w);
    g->addWidget(ysjeCaption, 1, 0);
    g->addWidget(tysje, 1, 1);
    tnote = MakeLineEdit(w, QStringLiteral("tnote"), 200);
    g->addWidget(clinic_ui::Caption(QStringLiteral("备注："), w), 1, 2);
    g->addWidget(tnote, 1, 3);
    comZffs = new QComboBox(w);
    comZffs->setObjectName(QStringLiteral("comZffs"));
    g->addWidget(clinic_ui::Caption(QStringLiteral("支付方式："), w), 1, 4);
    g->addWidget(comZffs, 1, 5);
    tgoods = MakeLineEdit(w, QStringLiteral("tgoods"), 32);
    forms::RefuseSearchKeyChars(tgoods);
    g->addWidget(clinic_ui::Caption(QStringLiteral("药品名称或简码："), w), 2, 0);
    auto* goodsRow = new QHBoxLayout;
    goodsRow->addWidget(tgoods, 1);
    btnGoods = new QPushButton(QStringLiteral("…"), w);
    btnGoods->setObjectName(QStringLiteral("btnGoods"));
    btnGoods->setFixedWidth(28);
    // Qt can let Enter press an auto-default button in a dialog; without this, Enter in a text
    // field could open the goods panel.
    btnGoods->setAutoDefault(false);
    goodsRow->addWidget(btnGoods);
    g->addLayout(goodsRow, 2, 1, 1, 3);
    // Captions sit in columns 0, 2 and 4, so spare width goes to the input columns only. The goods
    // box in row 2 spans columns 1 to 3.
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    entry.layout->addLayout(g);
    // The right to see sale prices hides the total together with its caption here, at
    // construction. The price columns of the entry grid are handled in onActivate instead, each
    // time the form is activated.
    ysjeCaption->setVisible(MayViewSalePrice);
    tysje->setVisible(MayViewSalePrice);
    cxGrid = new ui::DataGrid(w);
    cxGrid->setObjectName(QStringLiteral("cxGrid1"));
    // Every column is read-only: a line is changed through TF_Mzxs_Sele, not in the cell. The
    // captions are plain char literals, so they need fromUtf8; fromLatin1 would garble the Chinese
    // and serves only the ASCII field names.
    for (const auto& [field, caption, width] :
         {std::tuple{"g_name", "商品名称", 140}, std::tuple{"gg_name", "规格型号", 80}, std::tuple{"t_dcyl", "单次用量", 60},
          std::tuple{"t_yf", "用法", 60}, std::tuple{"t_pl", "频次", 70}, std::tuple{"ls_dj", "单价", 70},
          std::tuple{"ls_sl", "数量", 50}, std::tuple{"ls_zje", "总金额", 70}, std::tuple{"dw_name", "单位", 40},
          std::tuple{"t_fk", "付款状态", 64}, std::tuple{"color_name", "批准文号", 110}, std::tuple{"g_sn", "商品编号", 80},
          std::tuple{"ls_bz", "备注", 80}})
        cxGrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width)->setReadOnly(true);
    for (const char* money : {"ls_dj", "ls_zje"})
        cxGrid->column(QString::fromLatin1(money))->setDisplayFormat(PriceDisplayFormat());
    cxGrid->column(QStringLiteral("ls_sl"))->setDisplayFormat(QtyDisplayFormat());
    // The quoted part of the format is literal text, so with three lines the footer reads "记录数：3".
    cxGrid->column(QStringLiteral("g_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    cxGrid->setFooterVisible(true);
    entry.layout->addWidget(cxGrid, 1);
    auto* bar = new QHBoxLayout;
    btnModi = MakeButton(w, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDele = MakeButton(w, QStringLiteral("btnDele"), QStringLiteral("删除"));
    btnSave = MakeButton(w, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = MakeButton(w, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    bar->addWidget(btnModi);
    bar->addWidget(btnDele);
    bar->addStretch(1);
    bar->addWidget(btnSave);
    bar->addWidget(btnExit);
    entry.layout->addLayout(bar);
    pnlGoods = clinic_ui::GoodsPanel(this, tgoods);
    // Only the first string of the signal, the key of the goods, is passed on.
    connect(pnlGoods, &forms::PickerPanel::picked, this, [this](const QString& key, const QString&) { goodsPicked(key); });
    connect(btnGoods, &QPushButton::clicked, this, [this] { pnlGoods->popup(); });
    connect(btnModi, &QPushButton::clicked, this, [this] { btnModiClick(); });
    connect(btnDele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // Leaving goes through reject, so this button asks about an unsaved sale just as closing the
    // window does.
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    // The row number is dropped because btnModiClick works on the current record of m_lines.
    connect(cxGrid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });

    // ------------------------------------------------------------ the query
    Criteria c;
    c.periodCaption = QStringLiteral("查询时间：");
    c.keywordCaption = QStringLiteral("单据号/患者姓名/手机/备注：");
    c.keywordName = QStringLiteral("tkey");
    c.searchName = QStringLiteral("btnSearch");
    Page& q = addPage(QStringLiteral("tabQuery"), QStringLiteral("开药售药查询"), c, [this] { btnSearchClick(); });
    // The members keep pointers to the widgets addPage made from the criteria, since the source of
    // the list reads them later.
    period = q.period;
    tkey = q.keyword;
    comOrder = clinic_ui::ChoiceBox(q.widget, QStringLiteral("comOrder"), {QStringLiteral("顺序"), QStringLiteral("倒序")});
    q.criteria->insertLayout(0, captioned(QStringLiteral("日期排列："), comOrder));
    // The activated signal fires for a choice made by the user, not for setCurrentIndex, so
    // onActivate can preset the order without starting a search.
    connect(comOrder, &QComboBox::activated, this, [this] { btnSearchClick(); });
    sales = addMaster(q, QStringLiteral("cxGrid2"),
                      {{"gl_djh", QStringLiteral("单据号"), 110},
                       {"ls_xsrq", QStringLiteral("开单日期"), 130},
                       {"ls_xm", QStringLiteral("患者姓名"), 80},
                       {"ls_sex", QStringLiteral("性别"), 40},
                       {"ls_tele", QStringLiteral("患者手机"), 100},
                       {"ls_yfje", QStringLiteral("应收金额"), 80, Kind::Amount},
                       {"ls_sfje", QStringLiteral("实收金额"), 80, Kind::Amount},
                       {"ls_kmmc", QStringLiteral("付款方式"), 70},
                       {"a_name", QStringLiteral("操作员"), 60},
                       {"ls_note", QStringLiteral("备注"), 120}},
                      QStringLiteral("gl_djh"));
    clinic_ui::ShowSalePrices(sales->grid(), {"ls_yfje", "ls_sfje"});
    sales->setLayoutName(QStringLiteral("mzxs2"));
    // The lambda reads the criteria when it is called, so a search uses what the fields hold at
    // that moment. Index 1 of comOrder is "倒序" and is passed as true; "顺序", index 0, gives false.
    sales->setSource([this] {
        return clinic::WalkInSales(
            {period.from->date(), period.to->date(), tkey->text(), comOrder->currentIndex() == 1});
    });
    addPopupMenu(sales, {{"N_Prin", QStringLiteral("查看单据(&X)"), [this] { btnPrinClick(); }},
                         {"N_Fy", QStringLiteral("药品发药(&Y)"), [this] { btnFyClick(); }},
                         {"N_Th", QStringLiteral("药品撤回(&Z)"), [this] { btnThClick(); }},
                         {"N_Export", QStringLiteral("导出Excel表(&E)"), [this] { exportView(sales, QStringLiteral("开药售药")); }}});
    connect(sales->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnPrinClick(); });
    saleLines = addLines(q, QStringLiteral("客户名称："), QStringLiteral("cxGrid3"),
                         {{"g_name", QStringLiteral("商品名称"), 140},
                          {"gg_name", QStringLiteral("规格型号"), 80},
                          {"t_dcyl", QStringLiteral("单次用量"), 60},
                          {"t_yf", QStringLiteral("用法"), 60},
                          {"t_pl", QStringLiteral("频次"), 70},
                          {"ls_dj", QStringLiteral("单价"), 70, Kind::Price},
                          {"ls_sl", QStringLiteral("数量"), 50, Kind::Qty},
                          {"ls_zje", QStringLiteral("总金额"), 70, Kind::Amount},
                          {"dw_name", QStringLiteral("单位"), 40},
                          {"t_fk", QStringLiteral("付款状态"), 64},
                          {"t_fy", QStringLiteral("发药状态"), 64},
                          {"color_name", QStringLiteral("批准文号"), 110},
                          {"g_sn", QStringLiteral("商品编号"), 80},
                          {"ls_bz", QStringLiteral("备注"), 80}},
                         QStringLiteral("g_name"));
    clinic_ui::ShowSalePrices(saleLines->grid(), {"ls_dj", "ls_zje"});
    lKhmc = q.caption;
    // The lines are those of the sale current in the upper table, found by its number. The
    // function given to followMaster supplies the buyer's name for the caption above them.
    saleLines->setSource([this] { return clinic::WalkInLines(sales->value(QStringLiteral("gl_djh"))); });
    followMaster(q, [this] { return sales->value(QStringLiteral("ls_xm")); });
    addButtons(q, {{"btnPrin", QStringLiteral("查看单据"), nullptr, [this] { btnPrinClick(); }},
                   {"btnExit2", QStringLiteral("退出"), nullptr, [this] { reject(); }},
                   {"btnExport", QStringLiteral("导出"), nullptr, [this] { exportView(sales, QStringLiteral("开药售药")); }},
                   {"btnTh", QStringLiteral("药品撤回"), nullptr, [this] { btnThClick(); }},
                   {"btnFy", QStringLiteral("发药"), nullptr, [this] { btnFyClick(); }},
                   stretch()});
}

// Prepares the form for use. The payment box must be filled before newSale runs, because newSale
// selects its first entry; filled later, the box could be left without the intended choice.
void TF_Mzxs::onActivate() {
    pnlGoods->hidePanel();
    clinic_ui::FillAccountBox(comZffs, false);
    clinic_ui::LoadGoodsPanel(pnlGoods);
    resetPeriod(period, ui::PeriodPreset::ThisMonth);
    comOrder->setCurrentIndex(1);
    tkey->clear();
    clinic_ui::ShowSalePrices(cxGrid, {"ls_dj", "ls_zje"});
    newSale();
}

// Runs on activation and after each successful save. The number comes first, as openEntryLines at
// the end reads the lines and total that belong to it.
void TF_Mzxs::newSale() {
    m_number = clinic::WalkInNumberToStart();
    lDjh->setText(m_number);
    showFirstPage();
    tname->clear();
    ttele->clear();
    tnote->clear();
    tgoods->clear();
    comSex->setCurrentIndex(0);
    // With no accounts loaded the index is -1, no selection; otherwise the first account is
    // preset.
    comZffs->setCurrentIndex(comZffs->count() ? 0 : -1);
    openEntryLines();
    // The name field is on the first page, which is why showFirstPage comes before the focus is
    // set.
    tname->setFocus();
}

// Brings the entry tab in line with the database. It is called after a line is added, changed or
// deleted and for each new sale, so the list, the buttons and the total are refreshed together.
void TF_Mzxs::openEntryLines() {
    m_lines.setConnection(MainDb());
    const clinic::Statement s = clinic::WalkInEntryLines(m_number);
    OpenQuery(&m_lines, s.sql, s.params);
    // The grid is attached on the first call; later calls reopen the same query object, which the
    // grid already holds.
    if (cxGrid->query() != &m_lines) cxGrid->setQuery(&m_lines);
    const bool lines = !m_lines.isEmpty();
    // Without lines there is nothing to change or delete, so both buttons disappear. The double
    // click on the grid stays connected, so btnModiClick still checks for an empty list itself.
    btnModi->setVisible(lines);
    btnDele->setVisible(lines);
    // The total is asked for by sale number, not added up from the rows in the grid.
    tysje->setText(FormatFloat(PriceDisplayFormat(), clinic::WalkInAmount(m_number)));
}

// Adds a line for the picked goods. The search text is cleared first, so it is gone even if the
// dialog is cancelled; any answer other than "ok" leaves the list and the number as they are.
void TF_Mzxs::goodsPicked(const QString& goods) {
    tgoods->clear();
    TF_Mzxs_Sele* d = ui::ensureForm(F_Mzxs_Sele);
    if (d->addLine(m_number, goods) != QLatin1String("ok")) return;
    // Another operator's lines under the number moved this sale to a fresh one.
    if (!d->settledNumber().isEmpty() && d->settledNumber() != m_number) {
        // This must happen before openEntryLines. If the sale was shown as number A and the line
        // was stored under B, reading A again would show a list without the new line, and the
        // later save would go to A.
        m_number = d->settledNumber();
        lDjh->setText(m_number);
    }
    openEntryLines();
}

// Hands the id of the current line to the dialog and rereads the list only on "ok", since another
// answer reports no change.
void TF_Mzxs::btnModiClick() {
    if (m_lines.isEmpty()) return;
    if (ui::ensureForm(F_Mzxs_Sele)->changeLine(m_lines.field(QStringLiteral("id")).asInteger()) == QLatin1String("ok"))
        openEntryLines();
}

// The question defaults to No, so a stray Enter deletes nothing. The list is reread whatever the
// outcome, so it shows what is really stored.
void TF_Mzxs::btnDeleClick() {
    if (m_lines.isEmpty()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    ShowOutcome(clinic::DeleteWalkInLine(m_lines.field(QStringLiteral("id")).asInteger()));
    openEntryLines();
}

// Returns true only when the sale has been saved, which reject relies on to decide whether it may
// close. A check that doesn't pass ends it before anything is written here.
bool TF_Mzxs::btnSaveClick() {
    if (!PassChecks(clinic::CheckWalkInSave(m_number))) return false;
    QString saved;
    // Only the buyer, note and payment code travel with the number; the lines were stored one by
    // one as they were entered.
    const Outcome o = clinic::SaveWalkIn(
        {m_number, tname->text(), comSex->currentText(), ttele->text(), tnote->text(), CurrentComboCode(comZffs, QString())},
        &saved);
    // On failure newSale isn't called, so the fields keep their contents and the user can correct
    // them and save again.
    if (!o) {
        ShowOutcome(o);
        return false;
    }
    newSale();
    return true;
}

// Saves on the entry tab only; on the query tab it does nothing, so a sale in progress isn't saved
// while it is out of view.
void TF_Mzxs::okPressed() {
    if (currentPage() == 0) btnSaveClick();
}

// Closes at once when no lines are entered, even if the buyer's fields are filled. Otherwise
// Cancel keeps the form open, Yes closes it only if btnSaveClick succeeds, and No gives the sale
// up.
void TF_Mzxs::reject() {
    pnlGoods->hidePanel();
    if (!m_lines.isEmpty()) {
        const int answer = ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"));
        if (answer == ui::IDCANCEL) return;
        if (answer == ui::IDYES && !btnSaveClick()) return;
        // The lines are already in the database, so closing alone wouldn't undo them; the number
        // goes to DiscardWalkIn. Its outcome is shown, but the form closes either way.
        if (answer == ui::IDNO) ShowOutcome(clinic::DiscardWalkIn(m_number));
    }
    // After Yes, the save has run newSale and opened m_lines again for the next number, so the
    // query is closed here on every path that leaves the form.
    m_lines.close();
    ClinicQueryForm::reject();
}

void TF_Mzxs::btnPrinClick() {
    if (sales->hasRows())
        clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzxsd.fr3"), sales->value(QStringLiteral("gl_djh")),
                                         QStringLiteral("MZXS"), {});
}

void TF_Mzxs::btnFyClick() {
    if (!sales->hasRows()) return;
    // The number is taken before the dialog opens, so the list can be reopened on the same sale
    // afterwards.
    const QString no = sales->value(QStringLiteral("gl_djh"));
    // Asked before the dialog is opened: if the sale doesn't qualify, the user gets the reason
    // instead of a dialog.
    const Outcome none = clinic::CheckHandOut(no);
    if (!none) {
        ShowOutcome(none);
        return;
    }
    if (ui::ensureForm(F_Mzxs_Fy)->openWith({{}, no}) == QLatin1String("ok")) sales->open(QStringLiteral("gl_djh"), no);
}

// Takes the same course as btnFyClick, with its own check and dialog; the list is reloaded on the
// same sale only after "ok".
void TF_Mzxs::btnThClick() {
    if (!sales->hasRows()) return;
    const QString no = sales->value(QStringLiteral("gl_djh"));
    const Outcome none = clinic::CheckTakeBack(no);
    if (!none) {
        ShowOutcome(none);
        return;
    }
    if (ui::ensureForm(F_Mzxs_Th)->openWith({{}, no}) == QLatin1String("ok")) sales->open(QStringLiteral("gl_djh"), no);
}

// ================================================================ the dialogs

TF_Mzxs_Sele::TF_Mzxs_Sele(QWidget* parent)
    : DrugLineDialog(parent, QStringLiteral("F_Mzxs_Sele"), QStringLiteral("药品信息(开药售药)")) {}

// Passes m_settled along to receive the number the line was stored under. goodsPicked reads it
// through settledNumber right after addLine.
Outcome TF_Mzxs_Sele::save(const clinic::DrugLineInput& line, qint64* id) {
    return clinic::SaveWalkInLine(line, id, &m_settled);
}

// The names given to the panel are the keys showLabels writes to, so a name changed here has to be
// changed there as well.
WalkInDialog::WalkInDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& heading)
    : TickDialog(parent, objectName, title, heading,
                 new clinic_ui::InfoPanel(nullptr,
                                          {{"lName", QStringLiteral("姓名：")},
                                           {"lTele", QStringLiteral("手机：")},
                                           {"lSex", QStringLiteral("性别：")},
                                           {"lTime", QStringLiteral("就诊时间：")}},
                                          2)) {}

// Reads the buyer afresh by key(), the sale number handed to openWith, so both dialogs share this
// heading.
void WalkInDialog::showLabels() {
    const clinic::WalkInBuyer b = clinic::ReadWalkIn(key());
    labels->set(QStringLiteral("lName"), b.name);
    labels->set(QStringLiteral("lTele"), b.phone);
    labels->set(QStringLiteral("lSex"), b.sex);
    labels->set(QStringLiteral("lTime"), b.time);
}

TF_Mzxs_Fy::TF_Mzxs_Fy(QWidget* parent)
    : WalkInDialog(parent, QStringLiteral("F_Mzxs_Fy"), QStringLiteral("药品发放"), QStringLiteral("选择发放药品信息")) {}

clinic::Statement TF_Mzxs_Fy::lines() const { return clinic::HandOutLines(key()); }

// Stock is checked for the ticked lines only. TF_Mzxs_Th doesn't override checks, so taking back
// runs with whatever the base class provides.
Checks TF_Mzxs_Fy::checks(const QStringList& ids) const { return clinic::CheckDispensingStock(key(), ids); }

Outcome TF_Mzxs_Fy::save(const QStringList& ids) { return clinic::HandOut(key(), ids); }

TF_Mzxs_Th::TF_Mzxs_Th(QWidget* parent)
    : WalkInDialog(parent, QStringLiteral("F_Mzxs_Th"), QStringLiteral("药品撤回"), QStringLiteral("选择撤回药品信息")) {}

clinic::Statement TF_Mzxs_Th::lines() const { return clinic::TakeBackLines(key()); }

// Receives the ids of the ticked lines, so part of a sale can be taken back while its other lines
// stay as they are.
Outcome TF_Mzxs_Th::save(const QStringList& ids) { return clinic::TakeBack(key(), ids); }

#include "moc_mzxs.cpp"
