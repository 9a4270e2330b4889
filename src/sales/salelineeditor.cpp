/*
 * Edits one line of a sale, customer return, sales order or gift in a modal dialog, with the
 * differences taken from the EditorFamily flags. edit() stores the target and shows the dialog;
 * the show event runs FormActivate, which loads goods, panes and figures. After that the boxes
 * drive each other through r1 to r4: price, discount, tax rate, taxed price, quantity and total.
 * m_filling and m_editState hold back some of these reactions while code fills the boxes.
 * btnOKClick checks the figures and writes the line, and m_written tells edit() what to report.
 */
#include "sales/salelineeditor.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/figurefields.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/stockledger.h"
#include "services/documents/purchaseline.h"
#include "services/sales/returnline.h"
#include "services/sales/saleorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace documents {

namespace {

QString lineEditorText(const char* s) { return QString::fromUtf8(s); }

// Read-only text that can still be selected with the mouse and copied.
QLabel* info(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(110);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// A caption that goes with its field (shown and hidden together).
QLabel* caption(QWidget* parent, const char* text, QWidget* buddy) {
    auto* l = new QLabel(lineEditorText(text), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

// Labels are matched by buddy and not by position, so a field takes its caption and its unit sign
// along: tgsj has both a caption and the label 元. A field without a parent is just shown or
// hidden, since there is nowhere to search for labels.
void showWith(QWidget* field, bool on) {
    field->setVisible(on);
    if (!field->parentWidget()) return;
    for (QLabel* l : field->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == field) l->setVisible(on);
}

// The sales line's place of the kit's editor mode and line store.
SaleLineMode saleModeOf(LineEditMode mode, LineStore store) {
    // EditLine alone depends on the store: a line of a pending document gives EditPending, one in
    // another store EditEntry.
    switch (mode) {
    case LineEditMode::NewGoods: return SaleLineMode::AppendEntry;
    case LineEditMode::AddStaged: return SaleLineMode::AddStaged;
    case LineEditMode::EditStaged: return SaleLineMode::EditStaged;
    case LineEditMode::EditLine: break;
    }
    return store == LineStore::Pending ? SaleLineMode::EditPending : SaleLineMode::EditEntry;
}

}  // namespace

// openPanes pastes the table and column names into the history query as SQL text, so they must be
// plain identifiers. historyPrefix followed by sl, dj or zje gives the quantity, price and total
// columns, such as ls_sl.
EditorFamily SalesEditorFamily(const QString& caption) {
    EditorFamily f;
    f.caption = caption;
    f.historyLines = QStringLiteral("jxc_lsxssp");
    f.historyHeader = QStringLiteral("jxc_lsxsd");
    f.historyNumber = QStringLiteral("gl_djh");
    f.historyDate = QStringLiteral("ls_xsrq");
    f.historyStatus = QStringLiteral("ls_status");
    f.historyPrefix = QStringLiteral("ls_");
    f.historyCaption = QStringLiteral("客户消费该商品记录");
    f.historyLimit = 20;
    return f;
}

// All boxes are created for each family, even where it has no place for them, because
// FormActivate, input() and the rules use the members without null checks. gift, ret and orderLine
// then decide which boxes get a cell in the grid and which are hidden.
SaleLineEditor::SaleLineEditor(QWidget* parent, const DocumentKind& kind, const EditorFamily& family,
                               const QString& objectName)
    : ui::BaseDialog(parent), m_kind(kind), m_family(family), m_history(nullptr, QStringLiteral("Q_XsLs")),
      m_quotes(nullptr, QStringLiteral("Q_Khbj")), m_batches(nullptr, QStringLiteral("Q_Tkcpc")) {
    setObjectName(objectName);
    setWindowTitle(family.caption);
    const bool gift = family.giftLine;
    const bool ret = family.returnLine;
    const bool orderLine = family.salesOrderLine;
    auto* root = new QVBoxLayout(this);

    auto* goodsBox = new QGroupBox(lineEditorText("商品信息"), this);
    auto* goods = new QGridLayout(goodsBox);
    goods->setVerticalSpacing(2);
    const struct {
        const char* caption;
        QLabel** out;
        const char* name;
    } labels[] = {{"商品编号：", &gsn, "gsn"},           {"商品名称：", &gname, "gname"},
                  {"规格型号：", &ggname, "ggname"},     {"单        位：", &dwname, "dwname"},
                  {"生产厂商：", &gsccs, "gsccs"},       {"批准文号：", &colorname, "colorname"},
                  {"当前库存：", &gkc, "gkc"},           {"备        注：", &gbz, "gbz"}};
    int n = 0;
    // Two pairs per row: entry n goes to row n / 2, its caption in column 0 or 2 and its value
    // beside it. Entry 5, colorname, lands in row 2, columns 2 and 3.
    for (const auto& l : labels) {
        *l.out = info(goodsBox, l.name);
        goods->addWidget(caption(goodsBox, l.caption, *l.out), n / 2, (n % 2) * 2);
        goods->addWidget(*l.out, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    goods->setColumnStretch(1, 1);
    goods->setColumnStretch(3, 1);
    root->addWidget(goodsBox);

    auto* panel = new QWidget(this);
    auto* g = new QGridLayout(panel);
    // A field with its caption before it, in columns `col` and `col`+1.
    const auto field = [g, panel](int row, int col, const char* text, QWidget* w) {
        g->addWidget(caption(panel, text, w), row, col);
        g->addWidget(w, row, col + 1);
    };
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    tgsj = forms::MakeLineEdit(panel, lineEditorText("tgsj"), 20);
    btnSpsj = forms::MakeButton(panel, lineEditorText("btnSpsj"), lineEditorText("..."), 28);
    btnSpsj->setFixedWidth(30);
    btnSpsj->setToolTip(lineEditorText("选择商品售价"));
    auto* priceBox = new QHBoxLayout;
    priceBox->addWidget(tgsj, 1);
    priceBox->addWidget(btnSpsj);
    auto* yuan = new QLabel(lineEditorText("元"), panel);
    yuan->setBuddy(tgsj);
    priceBox->addWidget(yuan);
    tdzl = forms::MakeLineEdit(panel, lineEditorText("tdzl"), 6);
    tdzl->setToolTip(lineEditorText("1为不打折,0.8为打8折"));
    lzhj = info(panel, "lzhj");
    tsl = forms::MakeLineEdit(panel, lineEditorText("tsl"), 20);
    comDw = new QComboBox(panel);
    comDw->setObjectName(lineEditorText("comDw"));
    tzje = forms::MakeLineEdit(panel, lineEditorText("tzje"), 20);
    ttax = forms::MakeLineEdit(panel, lineEditorText("ttax"), 9);
    auto* percent = new QLabel(lineEditorText("%"), panel);
    percent->setBuddy(ttax);
    auto* taxBox = new QHBoxLayout;
    taxBox->addWidget(ttax, 1);
    taxBox->addWidget(percent);
    ttaxdj = forms::MakeLineEdit(panel, lineEditorText("ttaxdj"), 20);
    tlsj = forms::MakeLineEdit(panel, lineEditorText("tlsj"), 20);
    tlsj->setEnabled(false);
    tph = forms::MakeLineEdit(panel, lineEditorText("tph"), 32);
    tyxq = info(panel, "tyxq");
    tscrq = info(panel, "tscrq");
    tnote = forms::MakeLineEdit(panel, lineEditorText("tnote"), 64);
    tcbj = forms::MakeLineEdit(panel, lineEditorText("tcbj"), 20);
    // row advances for rows that are used, so a gift, which skips the price and tax rows, starts
    // with the quantity at the top.
    int row = 0;
    if (!gift) {
        g->addWidget(caption(panel, ret ? "退货单价：" : "参考售价：", tgsj), row, 0);
        g->addLayout(priceBox, row, 1);
        field(row, 2, "打折率：", tdzl);
        if (ret) {
            auto* hint = new QLabel(lineEditorText("1为不打折,0.8为打8折"), panel);
            hint->setBuddy(tdzl);
            hint->setStyleSheet(QStringLiteral("color: blue;"));
            g->addWidget(hint, row, 4, 1, 2);
        } else {
            field(row, 4, "折后价：", lzhj);
        }
        ++row;
    }
    field(row, 0, "数量：", tsl);
    field(row, 2, "单位：", comDw);
    if (!gift) {
        if (!ret) {
            field(row, 4, "总计：", tzje);
        }
        ++row;
        g->addWidget(caption(panel, "税率：", ttax), row, 0);
        g->addLayout(taxBox, row, 1);
        field(row, 2, ret ? "含税价：" : "含税单价：", ttaxdj);
        field(row, 4, "零售价：", tlsj);
    }
    ++row;
    field(row, 0, "产品批号：", tph);
    field(row, 2, "有效期至：", tyxq);
    field(row, 4, "生产日期：", tscrq);
    ++row;
    g->addWidget(caption(panel, "备注：", tnote), row, 0);
    g->addWidget(tnote, row, 1, 1, 3);
    if (!gift && !ret) {
        field(row, 4, "基本单位成本价：", tcbj);
    }
    ++row;
    // The buyer's registration and the pharmacist.
    txm = forms::MakeLineEdit(panel, lineEditorText("txm"), 16);
    tcardno = forms::MakeLineEdit(panel, lineEditorText("tcardno"), 32);
    tcfhm = forms::MakeLineEdit(panel, lineEditorText("tcfhm"), 32);
    tmobile = forms::MakeLineEdit(panel, lineEditorText("tmobile"), 32);
    taddr = forms::MakeLineEdit(panel, lineEditorText("taddr"), 32);
    chkYs = new QCheckBox(lineEditorText("启用药师审核"), panel);
    chkYs->setObjectName(lineEditorText("chkYs"));
    tyaoshi = forms::MakeLineEdit(panel, lineEditorText("tyaoshi"), 32);
    tyspwd = forms::MakeLineEdit(panel, lineEditorText("tyspwd"), 32);
    tyspwd->setEchoMode(QLineEdit::Password);
    // Boxes without a grid cell are still children of the panel and would be painted over its top
    // left corner, so each family hides its own leftovers.
    if (ret) {
        for (QWidget* w : std::initializer_list<QWidget*>{lzhj, tzje, tcbj, txm, tcardno, tcfhm, tmobile, taddr, chkYs,
                                                         tyaoshi, tyspwd})
            w->hide();
    } else if (orderLine) {
        for (QWidget* w : std::initializer_list<QWidget*>{txm, tcardno, tcfhm, tmobile, taddr, chkYs, tyaoshi, tyspwd})
            w->hide();
        // No pointer to this caption was kept in the loop above, so it is found again through its
        // buddy.
        for (QLabel* l : goodsBox->findChildren<QLabel*>())
            if (l->buddy() == colorname) l->setText(lineEditorText("农药登记证："));
    } else if (!gift) {
        field(row, 0, "购买人姓名：", txm);
        field(row, 2, "身份证号码：", tcardno);
        field(row, 4, "处方号码：", tcfhm);
        ++row;
        field(row, 0, "手机号码：", tmobile);
        field(row, 2, "住址：", taddr);
        g->addWidget(chkYs, row, 5);
        ++row;
        field(row, 0, "药师：", tyaoshi);
        field(row, 2, "密码：", tyspwd);
        // These lists stay empty for returns, orders and gifts. showRegistration then does nothing
        // there and cannot reveal a box that has no cell.
        m_registrationWidgets = {txm, tcardno, tcfhm, tmobile, taddr, chkYs};
        m_pharmacistWidgets = {tyaoshi, tyspwd};
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{tgsj, btnSpsj, yuan, tdzl, lzhj, tzje, ttax, percent, ttaxdj,
                                                         tlsj, tcbj, txm, tcardno, tcfhm, tmobile, taddr, chkYs,
                                                         tyaoshi, tyspwd})
            w->hide();
    }
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);
    root->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = forms::MakeButton(this, lineEditorText("btnOK"), lineEditorText("确定(F5)"));
    btnCancel = forms::MakeButton(this, lineEditorText("btnCancel"), lineEditorText("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(lineEditorText("cxPage"));
    historyGrid = new ui::DataGrid;
    historyGrid->setObjectName(lineEditorText("historyGrid"));
    historyGrid->setPagedReading(false);
    historyGrid->addColumn(family.historyDate, lineEditorText("销售日期"), 90);
    historyGrid->addColumn(family.historyNumber, lineEditorText("单据号"), 120);
    const QString hp = family.historyPrefix;
    ApplyPriceFormatToColumn(historyGrid->addColumn(hp + QStringLiteral("dj"), lineEditorText("销售单价"), 80));
    auto* hq = historyGrid->addColumn(hp + QStringLiteral("sl"), lineEditorText("数量"), 70);
    ApplyQtyFormatToColumn(hq);
    hq->setFooterKind(ui::Summary::Sum);
    ApplyPriceFormatToColumn(historyGrid->addColumn(hp + QStringLiteral("zje"), lineEditorText("总金额"), 90));
    historyGrid->setFooterVisible(true);
    historyGrid->setQuery(&m_history);
    // The order of the pages matters: openPanes and FormActivate address them by index, 0 for the
    // history, 1 for the quotations and 2 for the batches.
    cxPage->addTab(historyGrid, family.historyCaption);
    quoteGrid = new ui::DataGrid;
    quoteGrid->setObjectName(lineEditorText("quoteGrid"));
    quoteGrid->setPagedReading(false);
    quoteGrid->addColumn(QStringLiteral("kb_bjrq"), lineEditorText("报价日期"), 90);
    quoteGrid->addColumn(QStringLiteral("kb_bj"), lineEditorText("报价"), 80)->setDisplayFormat(lineEditorText("￥,0.00;￥-,0.00"));
    ApplyPriceFormatToColumn(quoteGrid->addColumn(QStringLiteral("g_jj"), lineEditorText("预设进价"), 80));
    quoteGrid->column(QStringLiteral("g_jj"))->setVisible(false);
    ApplyPriceFormatToColumn(quoteGrid->addColumn(QStringLiteral("g_sj"), lineEditorText("预设售价"), 80));
    quoteGrid->addColumn(QStringLiteral("u_name"), lineEditorText("报价人"), 70);
    quoteGrid->addColumn(QStringLiteral("kb_note"), lineEditorText("备注"), 160);
    quoteGrid->setQuery(&m_quotes);
    cxPage->addTab(quoteGrid, lineEditorText("报价记录"));
    auto* batchPage = new QWidget;
    auto* bv = new QVBoxLayout(batchPage);
    bv->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(lineEditorText("通过点击列表可以选择不同的批次"), batchPage);
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    bv->addWidget(hint);
    batchGrid = new ui::DataGrid(batchPage);
    batchGrid->setObjectName(lineEditorText("batchGrid"));
    batchGrid->setPagedReading(false);
    batchGrid->addColumn(QStringLiteral("g_sn"), lineEditorText("商品编号"), 80)->setFooterText(lineEditorText("记录数："));
    batchGrid->addColumn(QStringLiteral("g_name"), lineEditorText("商品名称"), 150)->setFooterKind(ui::Summary::Count);
    batchGrid->addColumn(QStringLiteral("t_ph"), lineEditorText("产品批号"), 100);
    batchGrid->addColumn(QStringLiteral("t_yxq"), lineEditorText("有效期至"), 80);
    batchGrid->addColumn(QStringLiteral("t_jhrq"), lineEditorText("进货日期"), 80)->setVisible(false);
    ApplyQtyFormatToColumn(batchGrid->addColumn(QStringLiteral("t_sl"), lineEditorText("库存数量"), 80));
    batchGrid->addColumn(QStringLiteral("t_scrq"), lineEditorText("生产日期"), 90);
    batchGrid->setFooterVisible(true);
    batchGrid->setQuery(&m_batches);
    bv->addWidget(batchGrid, 1);
    cxPage->addTab(batchPage, lineEditorText("商品批次信息"));
    root->addWidget(cxPage, 1);

    // Enter follows the tab order.
    QList<QWidget*> order{tsl, tgsj, tdzl, ttax, ttaxdj, tzje, tph, tnote, txm, tcardno, tcfhm, tmobile, taddr,
                          comDw, tlsj, tcbj, tyaoshi, tyspwd, chkYs};
    // Chains neighbours, tsl to tgsj, tgsj to tdzl and so on, so a new box belongs in the list at
    // its place in the typing order.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSpsj, &QPushButton::clicked, this, &SaleLineEditor::btnSpsjClick);
    // textEdited fires for typing but not for setText, so the rules can write into each other's
    // boxes without starting one another; a rule that needs another calls it by name.
    connect(tgsj, &QLineEdit::textEdited, this, &SaleLineEditor::priceChanged);
    // priceChanged skips one edit while m_priceTyped is set, so leaving the box after typing runs
    // r1 once more. Clearing the modified mark keeps a later leave without typing from
    // recalculating.
    connect(tgsj, &QLineEdit::editingFinished, this, [this] {
        if (!m_filling && tgsj->isModified()) r1();
        tgsj->setModified(false);
    });
    connect(tdzl, &QLineEdit::textEdited, this, &SaleLineEditor::discountChanged);
    connect(tsl, &QLineEdit::textEdited, this, &SaleLineEditor::quantityChanged);
    connect(ttax, &QLineEdit::textEdited, this, &SaleLineEditor::taxChanged);
    connect(ttaxdj, &QLineEdit::textEdited, this, &SaleLineEditor::r3);
    connect(tcbj, &QLineEdit::textEdited, this, &SaleLineEditor::r3);
    connect(tzje, &QLineEdit::textEdited, this, &SaleLineEditor::r4);
    // activated is sent for the user's choice and not for setCurrentIndex, so b1 and FormActivate
    // can reset the unit without a new price lookup.
    connect(comDw, &QComboBox::activated, this, &SaleLineEditor::unitChosen);
    connect(tph, &QLineEdit::textEdited, this, &SaleLineEditor::batchEdited);
    connect(tcfhm, &QLineEdit::textEdited, this, &SaleLineEditor::batchEdited);
    connect(tyaoshi, &QLineEdit::textEdited, this, &SaleLineEditor::batchEdited);
    connect(chkYs, &QCheckBox::toggled, this, &SaleLineEditor::reviewToggled);
    // openPanes sets the current row while the form is filling; without the guard that could load
    // a batch and reprice the line in the middle of loading.
    connect(batchGrid, &ui::DataGrid::currentRowChanged, this, [this] {
        if (!m_filling) batchClicked();
    });
    connect(historyGrid, &ui::DataGrid::rowDoubleClicked, this, &SaleLineEditor::historyTaken);
    connect(quoteGrid, &ui::DataGrid::rowDoubleClicked, this, &SaleLineEditor::quoteTaken);
    resize(820, 640);
}

bool SaleLineEditor::edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods) {
    return edit(target, mode, lineId, goods, nullptr);
}

// Blocks until the dialog closes. The work is done on a copy of the target, and its number alone
// goes back to the caller, after a successful write; a cancelled edit leaves the caller's target
// as it was.
bool SaleLineEditor::edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods,
                          RememberedRegistration* rx) {
    m_target = target;
    m_mode = mode;
    m_saleMode = saleModeOf(mode, target.store);
    m_lineId = lineId;
    m_goods = goods;
    // rx is kept as a pointer and written to in FormActivate and btnOKClick, so it must outlive
    // the modal run. Without one, m_own serves and carries the registration over between calls on
    // the same editor.
    m_remembered = rx ? rx : &m_own;
    m_written = false;
    ui::showModal(this);
    if (m_written) target.number = m_target.number;
    return m_written;
}

void SaleLineEditor::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Show events from the window system, as after minimizing, must not overwrite what was typed.
    if (!e->spontaneous()) FormActivate();
}

// accept and reject both pass through here, so the three queries are closed however the dialog
// ends; openPanes opens them anew next time.
void SaleLineEditor::done(int r) {
    m_history.close();
    m_quotes.close();
    m_batches.close();
    ui::BaseDialog::done(r);
}

// Text that is empty or half typed counts as 0, so the rules can run on each keystroke. The strict
// check waits until btnOKClick.
double SaleLineEditor::value(const QLineEdit* e) const {
    double v = 0;
    return ParseLineNumber(e->text(), &v) ? v : 0.0;
}

// Writes at most six decimals and trims the zeros: 12.50 becomes 12.5, and a tiny negative such as
// -0.0000001 becomes 0 and not -0. The rules read figures back from the text, so a quotient like
// 100 / 3 goes on as 33.333333.
void SaleLineEditor::set(QLineEdit* e, double v) {
    QString t = QString::number(v, 'f', 6);
    while (t.contains(QLatin1Char('.')) && t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    if (t == QLatin1String("-0")) t = QStringLiteral("0");
    e->setText(t);
}

void SaleLineEditor::FormActivate() {
    // A1 .. A3: the state, the cost box, the context.
    m_filling = true;
    // State 1 makes r4 return, so no discount or price is worked back from a total while the
    // figures are still being loaded.
    m_editState = 1;
    m_priceTyped = false;
    if (!m_remembered) m_remembered = &m_own;
    // The first ten characters hold a date written as yyyy-MM-dd and drop a time after it. The
    // cost lookup below and the writes of returns and gifts use this part.
    m_costDate = m_target.date.left(10);
    // The cost box is for sales and orders and needs both cs_cs002 and MayEditSaleCost. The same
    // flag later decides whether a stored cost replaces the looked-up one.
    const bool costShown = IsTrue(cs_cs002) && MayEditSaleCost && !m_family.giftLine && !m_family.returnLine;
    showWith(tcbj, costShown);
    // A4 .. A7: the customer's type, the batch pane first, the units, the goods.
    const QString type = GetCustomerTypeCode(m_target.party);
    cxPage->setCurrentIndex(2);
    comDw->clear();
    // b1 and u1 treat index 0 as the goods' own unit, so the order of these names matters.
    for (const QString& u : GoodsUnitNames(m_goods)) comDw->addItem(u);
    m_goodsRow = ReadSaleGoods(m_goods);
    gsn->setText(m_goodsRow.code);
    gname->setText(m_goodsRow.name);
    ggname->setText(m_goodsRow.spec);
    dwname->setText(m_goodsRow.unit);
    gsccs->setText(m_goodsRow.maker);
    colorname->setText(m_goodsRow.approval);
    gbz->setText(m_goodsRow.note);
    set(tlsj, m_goodsRow.retail);
    // Stands until a batch is known; b1 or the stored line's batch then puts that batch's quantity
    // here.
    gkc->setText(db::valueText(m_goodsRow.stock));
    set(tgsj, TypeLevelPrice(m_goods, type));
    set(tdzl, 1);
    set(tsl, 1);
    tyxq->clear();
    tscrq->clear();
    // A8: the registration group.
    m_registration = !m_family.giftLine && !m_family.returnLine && !m_family.salesOrderLine &&
                     (m_goodsRow.limit > 0 || (m_family.prescriptionRule && m_goodsRow.prescription && IsTrue(cs_barcode)));
    // The registration belongs to plain sales. It appears when the goods has a limit above 0, or
    // when the goods is marked as prescription, the family applies the prescription rule and
    // cs_barcode is on.
    showRegistration();
    // A9 .. A12: the panes.
    openPanes();
    tsl->setFocus();
    // The preset quantity 1 is selected so that the first digit typed on a new line replaces it.
    tsl->selectAll();
    set(tcbj, GetCostPriceAt(m_goods, m_target.warehouse, m_costDate));
    // A13: by mode.
    RememberedRegistration& mem = *m_remembered;
    if (m_saleMode == SaleLineMode::AddStaged || m_saleMode == SaleLineMode::AppendEntry) {
        // A new line starts with the first unit, the tax rate cs_tax and the remembered
        // registration, so one buyer's details need not be typed again for each line.
        comDw->setCurrentIndex(0);
        set(ttax, db::toNumber(cs_tax));
        tnote->clear();
        txm->setText(mem.rx.name);
        tcardno->setText(mem.rx.idCard);
        tcfhm->setText(mem.rx.number);
        taddr->setText(mem.rx.address);
        tmobile->setText(mem.rx.mobile);
        tyaoshi->setText(mem.rx.pharmacist);
        tyspwd->setText(mem.password);
        // A price found for this customer wins over the price by customer type set above; an empty
        // answer leaves the type's price in place.
        const QString price = GetCustomerGoodsPrice(m_target.party, m_goods);
        if (!price.isEmpty()) set(tgsj, db::toNumber(price));
        // openPanes has made the first batch current, so this presets the line's batch, expiry and
        // stock from it.
        b1();
    } else {
        // Gifts fall into the last case and are read as sale lines.
        const SaleLineStored s =
            m_family.returnLine       ? ReadReturnLine(m_saleMode, m_lineId)
            : m_family.salesOrderLine ? ReadOrderLine(m_saleMode, m_lineId)
                                      : ReadSaleLine(m_saleMode, m_lineId);
        set(tgsj, s.v.dj);
        set(tdzl, s.v.dzl);
        set(tsl, s.v.sl);
        tph->setText(s.batch);
        tyxq->setText(s.expiry);
        tscrq->setText(s.production);
        // The stored batch's stock in this warehouse is what input() later hands to the checks.
        gkc->setText(GetBatchStockQty(s.batch, s.expiry, s.production, m_goods, m_target.warehouse));
        set(ttax, s.v.tax);
        set(ttaxdj, s.v.taxdj);
        set(tlsj, s.v.lsj);
        tnote->setText(s.note);
        const int u = comDw->findText(s.unit);
        // A stored unit that is not among the goods' units falls back to index 0, while dwname
        // still shows the stored name.
        comDw->setCurrentIndex(u >= 0 ? u : 0);
        if (!s.unit.isEmpty()) dwname->setText(s.unit);
        txm->setText(s.rx.name);
        tcardno->setText(s.rx.idCard);
        tcfhm->setText(s.rx.number);
        taddr->setText(s.rx.address);
        tmobile->setText(s.rx.mobile);
        tyaoshi->setText(s.rx.pharmacist);
        // No password is read from the line, so the remembered one is offered.
        tyspwd->setText(mem.password);
        // Opening a stored line also makes its buyer the remembered one, so the next new line
        // starts with these details.
        mem.rx.name = s.rx.name;
        mem.rx.idCard = s.rx.idCard;
        mem.rx.number = s.rx.number;
        mem.rx.address = s.rx.address;
        mem.rx.mobile = s.rx.mobile;
        // An entry line passes its pharmacist on as well; after a staged or pending line the
        // remembered name stays.
        if (m_saleMode == SaleLineMode::EditEntry) mem.rx.pharmacist = s.rx.pharmacist;
        if (costShown) set(tcbj, s.v.cbj2);
    }
    // A14 .. A16.
    tgsj->setEnabled(true);
    btnSpsj->setEnabled(true);
    m_filling = false;
    // Works out the after-discount price, the taxed price and the total. It comes after the
    // loading because it reads the price, discount, rate and quantity boxes.
    r1();
    m_editState = 0;
    // Comes last because the price box and its button, enabled above, may be locked again here.
    applyRights();
}

void SaleLineEditor::openPanes() {
    // The history covers this customer alone, unless cs_activate is 0 or False; then the sales to
    // all customers count.
    const bool byCustomer = cs_activate != QLatin1String("0") && cs_activate != QLatin1String("False");
    m_history.setConnection(MainDb());
    const QString limit = QString::number(m_family.historyLimit);
    QVariantList p{m_goods};
    // Names and the row limit from the family become part of the text, while goods and customer
    // are bound values, added to the list in the order of their question marks.
    QString sql = QStringLiteral("select h.%1, k.kh_name, g.g_lsj, l.* from %3 l join %4 h on h.%2=l.%2 "
                                 "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_goods g on g.g_sn=l.g_sn "
                                 "where l.g_sn=?")
                      .arg(m_family.historyDate, m_family.historyNumber, m_family.historyLines, m_family.historyHeader);
    if (m_family.historyAudited) sql += QStringLiteral(" and h.%1=1").arg(m_family.historyStatus);
    if (byCustomer) {
        sql += QStringLiteral(" and h.kh_sn=?");
        p << m_target.party;
    }
    // Both variants put the highest values first, so the limit cuts off the lower ones. The
    // audited one sorts by document number before the line id.
    sql += m_family.historyAudited ? QStringLiteral(" order by l.%1 desc, l.id desc limit %2").arg(m_family.historyNumber, limit)
                                   : QStringLiteral(" order by l.id desc limit %1").arg(limit);
    m_history.open(sql, p);
    m_quotes.setConnection(MainDb());
    // Sorting happens before the limit: with quotesOldestFirst the ten lowest ids are kept,
    // otherwise the ten highest.
    m_quotes.open(QStringLiteral("select q.*, g.g_jj, g.g_sj, g.g_lsj, u.u_name from jxc_khbj q left join jxc_goods g on "
                                 "g.g_sn=q.g_sn left join jxc_user u on u.u_sn=q.u_sn where q.g_sn=? and q.kh_sn=? "
                                 "order by q.id %1 limit 10")
                      .arg(m_family.quotesOldestFirst ? QStringLiteral("asc") : QStringLiteral("desc")),
                  {m_goods, m_target.party});
    // Without a quotation the page is hidden and not removed, which leaves the index of the batch
    // page unchanged.
    cxPage->setTabVisible(1, !m_quotes.isEmpty());
    m_batches.setConnection(MainDb());
    // Except for gifts, the rows are sorted by expiry text with blanks first, so a new line is
    // offered a batch without an expiry or else the one with the lowest. Gifts list the highest id
    // first. Batches with no stock left are kept out, except for returns.
    m_batches.open(QStringLiteral("select t.*, g.g_name, g.g_lsj from jxc_tkc t left join jxc_goods g on g.g_sn=t.g_sn "
                                  "where t.g_sn=? and t.ck_sn=?%2 order by %1")
                       .arg(m_family.giftLine ? QStringLiteral("t.id desc")
                                              : QStringLiteral("coalesce(t.t_yxq,''), t.id desc"),
                            // A return may come back into a batch whose stock is gone.
                            m_family.returnLine ? QString() : QStringLiteral(" and t.t_sl>0")),
                   {m_goods, m_target.warehouse});
    // b1 reads the grid's current row, so one is set here before a new line is filled.
    if (!m_batches.isEmpty()) {
        m_batches.first();
        batchGrid->setCurrentRow(0);
    }
    cxPage->setCurrentIndex(2);
}

void SaleLineEditor::showRegistration() {
    for (QWidget* w : m_registrationWidgets) showWith(w, m_registration);
    // The pharmacist's boxes need both the group and the tick, so ticking chkYs reveals them
    // through reviewToggled.
    const bool pharmacist = m_registration && chkYs->isChecked();
    for (QWidget* w : m_pharmacistWidgets) showWith(w, pharmacist);
}

void SaleLineEditor::reviewToggled() { showRegistration(); }

// Hiding a box does not empty it: hidden figures keep their values, and input() still reads them.
void SaleLineEditor::applyRights() {
    const bool salePrice = MayViewSalePrice;
    const bool gift = m_family.giftLine;
    showWith(tlsj, !gift && IsTrue(cs_lsj));
    showWith(tgsj, !gift && salePrice);
    btnSpsj->setVisible(!gift && salePrice);
    for (const char* f : {"dj", "zje"})
        if (ui::GridColumn* c = historyGrid->column(m_family.historyPrefix + QLatin1String(f))) c->setVisible(salePrice);
    if (ui::GridColumn* c = quoteGrid->column(QStringLiteral("g_sj"))) c->setVisible(salePrice);
    // A gift shows the quoted price even without the right to see sale prices.
    if (ui::GridColumn* c = quoteGrid->column(QStringLiteral("kb_bj"))) c->setVisible(salePrice || gift);
    const bool editPrice = IsTrue(cs_xgdj);
    if (m_family.salesOrderLine) {
        // An order's price is locked only for those who see prices without cs_xgdj.
        const bool locked = salePrice && !editPrice;
        tgsj->setEnabled(!locked);
        btnSpsj->setEnabled(!locked);
        ttaxdj->setEnabled(true);
        showWith(tzje, salePrice);
    } else {
        // Outside orders cs_xgdj alone decides whether the price and the taxed price can be typed.
        // The total needs it too, because r4 turns a typed total into a discount or a price.
        tgsj->setEnabled(editPrice);
        btnSpsj->setEnabled(editPrice);
        ttaxdj->setEnabled(editPrice);
        showWith(tzje, !gift && salePrice && editPrice);
    }
    const bool ret = m_family.returnLine;
    // Returns ask cs_hs alone, while sales and orders go through MayShowPrices. The discount below
    // is the other way round: there the return uses MayShowPrices.
    const bool tax = !gift && (ret ? IsTrue(cs_hs) : MayShowPrices(cs_hs, QStringLiteral("xs")));
    showWith(ttax, tax);
    showWith(ttaxdj, tax);
    const bool discount = !gift && (ret ? MayShowPrices(cs_jhzk, QStringLiteral("xs")) : IsTrue(cs_jhzk) && salePrice);
    showWith(tdzl, discount);
    showWith(lzhj, discount && !ret);
    if (ret) showWith(tzje, false);
    showWith(comDw, IsTrue(cs_fzdw) && !gift);
    ApplyPriceFormatToEdit(tgsj);
    ApplyQtyFormatToEdit(tsl);
}

// ------------------------------------------------------------ the rules

void SaleLineEditor::showPriceLabel() {
    // Fifteen significant digits drop the binary noise of the product: 0.8 times 19.9 shows as
    // 15.92.
    lzhj->setText(QString::number(value(tdzl) * value(tgsj), 'g', 15));
}

// Goes forward from the price: 100 at a rate of 13 gives a taxed price of 113, and r2 then makes
// the total. State 2 stops it while btnOKClick sets the boxes itself.
void SaleLineEditor::r1() {
    if (m_editState == 2) return;
    showPriceLabel();
    set(ttaxdj, value(tgsj) * (1 + value(ttax) / 100));
    r2();
}

void SaleLineEditor::r2() {
    // Discount 0.8, taxed price 113 and quantity 3 give 271.2. With cs_zjews on, the total is
    // rounded to cs_jews places and may differ slightly from the product.
    double total = value(tdzl) * value(ttaxdj) * value(tsl);
    if (IsTrue(cs_zjews)) total = RoundToDecimals(total, cs_jews.toInt());
    set(tzje, total);
}

// Goes back from the taxed price: 113 at a rate of 13 gives 100. A rate of 0 takes the taxed price
// over unchanged. The total follows through r2, with the discount kept.
void SaleLineEditor::r3() {
    m_priceTyped = true;
    const double tax = value(ttax);
    set(tgsj, tax > 0 ? value(ttaxdj) / (1 + tax / 100) : value(ttaxdj));
    showPriceLabel();
    r2();
}

void SaleLineEditor::r4() {
    if (m_editState == 1) return;
    const double total = value(tzje), qty = value(tsl), taxPrice = value(ttaxdj);
    // With cs_jhzk on, a typed total changes the discount and leaves the price: taxed price 10,
    // quantity 5 and total 40 give 0.8.
    if (IsTrue(cs_jhzk)) {
        // Both figures are divisors, so while either is 0 the boxes stay as they are.
        if (qty != 0 && taxPrice != 0) {
            const double d = total / (taxPrice * qty);
            set(tdzl, d);
            // A total of 0 gives a discount of 0, which skips r1 and refreshes the after-discount
            // label alone.
            if (d != 0) r1();  // the discount's own change
            showPriceLabel();
        }
    } else if (qty != 0) {
        // Here the total sets the price: 226 for 2 pieces at a rate of 13 is 113 each with tax and
        // 100 before it.
        const double tax = value(ttax);
        set(tgsj, total / qty / (1 + tax / 100));
        priceChanged();  // the price's own change
        set(ttaxdj, value(tgsj) * (1 + tax / 100));
    }
    m_priceTyped = true;
}

void SaleLineEditor::priceChanged() {
    // A set flag uses up one call without recalculating. r3 and r4 set it, as they work out the
    // price themselves.
    if (m_priceTyped) {
        m_priceTyped = false;
        return;
    }
    r1();
}

void SaleLineEditor::discountChanged() {
    // An empty or zero discount, as occurs while the box is being retyped, leaves the other
    // figures standing and does not turn the total to 0.
    if (value(tdzl) != 0) r1();
}

void SaleLineEditor::quantityChanged() { r2(); }

// The price before tax stays and the taxed price moves: with a price of 100, changing the rate
// from 13 to 6 turns 113 into 106.
void SaleLineEditor::taxChanged() {
    if (m_editState == 2) return;
    set(ttaxdj, value(tgsj) * (1 + value(ttax) / 100));
    r2();
}

// Prices the line for the unit in comDw. Index 0 or no selection means the goods' own unit;
// another unit has its price looked up by name, and its retail price comes from the first matching
// jxc_goodsdw row by id.
void SaleLineEditor::u1() {
    if (m_family.salesOrderLine) {
        // An order's line: the unit row's price by the customer's type, no
        // quotation or earlier sale.
        const UnitPrices u =
            OrderUnitPrices(m_goods, comDw->currentIndex() <= 0 ? QString() : comDw->currentText(), m_target.party);
        set(tgsj, u.price);
        set(tlsj, u.retail);
        priceChanged();
        return;
    }
    if (comDw->currentIndex() <= 0) {
        set(tgsj, db::toNumber(GetCustomerGoodsPrice(m_target.party, m_goods)));
        set(tlsj, m_goodsRow.retail);
    } else {
        const QString unit = comDw->currentText();
        set(tgsj, db::toNumber(GetCustomerUnitPrice(m_target.party, m_goods, unit)));
        set(tlsj, db::toNumber(ExecScalar(QStringLiteral("select g_lsj from jxc_goodsdw where g_sn=? and dw_name=? "
                                                         "order by id limit 1"),
                                          {m_goods, unit})));
    }
    priceChanged();
}

void SaleLineEditor::unitChosen() { u1(); }

void SaleLineEditor::b1() {
    // The old flag is put back at the end and not simply cleared, since b1 also runs inside
    // FormActivate, where the filling has to go on.
    const bool was = m_filling;
    m_filling = true;
    // Emptied first, so that with no batch to take, the line ends with no batch number and a stock
    // of 0.
    tph->clear();
    tyxq->clear();
    gkc->setText(QStringLiteral("0"));
    if (m_batches.active() && !m_batches.isEmpty()) {
        // The query may stand on another record than the grid, so it is moved to the grid's row
        // before its fields are read.
        if (batchGrid->currentRow() >= 0) m_batches.moveTo(batchGrid->currentRow());
        // Taking a batch returns the line to its first unit and the goods' own retail price.
        // Callers run u1 afterwards when the sale price has to follow.
        comDw->setCurrentIndex(0);
        set(tlsj, m_goodsRow.retail);
        tscrq->setText(m_batches.field(QStringLiteral("t_scrq")).asString());
        tph->setText(m_batches.field(QStringLiteral("t_ph")).asString());
        tyxq->setText(m_batches.field(QStringLiteral("t_yxq")).asString());
        gkc->setText(db::valueText(m_batches.field(QStringLiteral("t_sl")).value()));
    }
    m_filling = was;
}

void SaleLineEditor::batchClicked() {
    // b1 has to come first: it resets the unit, and u1 prices by the unit it finds.
    b1();
    u1();
}

void SaleLineEditor::batchEdited() {
    // Text typed into the batch box does not stay, because b1 puts back the batch of the grid's
    // current row or empties the box. The unit is noted beforehand since b1 may reset it; if it
    // was not the first, the price still belongs to that unit and u1 has to look it up again.
    const int unit = comDw->currentIndex();
    b1();
    if (unit > 0) u1();
}

// Takes over the quantity of the earlier sale, while the price comes from u1 for the first unit
// and not from the history row. r1 is called separately because priceChanged, at the end of u1,
// may skip its own call.
void SaleLineEditor::historyTaken() {
    if (!m_history.active() || m_history.isEmpty()) return;
    set(tsl, m_history.field(m_family.historyPrefix + QStringLiteral("sl")).asFloat());
    comDw->setCurrentIndex(0);
    u1();
    r1();
}

void SaleLineEditor::quoteTaken() {
    if (!m_quotes.active() || m_quotes.isEmpty()) return;
    u1();
    r1();
}

void SaleLineEditor::btnSpsjClick() {
    // Without a chooser from the family, or while the price is locked, the button does nothing.
    if (!m_family.choosePrice || !btnSpsj->isEnabled()) return;
    tgsj->setFocus();
    double price = 0;
    if (!m_family.choosePrice(gsn->text(), gname->text(), &price)) return;
    set(tgsj, price);
    priceChanged();
}

// ------------------------------------------------------------ OK

SaleLineInput SaleLineEditor::input() const {
    // A snapshot of the boxes, with unreadable figures as 0. It does not follow later changes, so
    // btnOKClick takes a new one after it sets boxes itself.
    SaleLineInput in;
    in.mode = m_saleMode;
    in.goods = m_goods;
    in.warehouse = m_target.warehouse;
    in.lineId = m_lineId;
    in.documentNo = m_target.number;
    in.price = value(tgsj);
    in.discount = value(tdzl);
    in.quantity = value(tsl);
    in.taxRate = value(ttax);
    in.taxPrice = value(ttaxdj);
    in.total = value(tzje);
    in.retail = value(tlsj);
    in.cost = value(tcbj);
    in.unit = comDw->currentText();
    // With cs_fzdw off the unit box is hidden and the factor is 1, so the quantity counts as
    // typed.
    in.factor = IsTrue(cs_fzdw) ? GetUnitFactor(m_goods, in.unit) : 1.0;
    in.stock = db::toNumber(gkc->text());
    in.batch = tph->text();
    in.expiry = tyxq->text();
    in.production = tscrq->text();
    in.note = tnote->text();
    in.registrationShown = m_registration;
    // The tick is not reset between lines, so it counts only together with a visible registration
    // group.
    in.pharmacistReview = m_registration && chkYs->isChecked();
    in.prescriptionRule = m_family.prescriptionRule;
    in.rx = {txm->text(), tcardno->text(), tcfhm->text(), taddr->text(), tmobile->text(), tyaoshi->text()};
    in.password = tyspwd->text();
    return in;
}

bool SaleLineEditor::btnOKClick() {
    // Each figure as typed, by its field's places, refused naming the field.
    QList<std::pair<QLineEdit*, numbers::FigureRule>> figures{{tsl, forms::QuantityRule(true)}};
    // Hidden boxes are checked too, since input() reads them whether shown or not. A gift has no
    // prices to check, so its quantity stands alone.
    if (!m_family.giftLine)
        figures << std::pair{tgsj, forms::PriceRule(true)} << std::pair{tdzl, forms::RateRule(true)}
                << std::pair{ttax, forms::RateRule(true)} << std::pair{ttaxdj, forms::PriceRule(true)}
                << std::pair{tzje, forms::AmountRule()} << std::pair{tcbj, forms::PriceRule(true)};
    double qty = 0;
    for (const auto& [e, rule] : figures) {
        double v = 0;
        // The first figure refused ends the check and leaves the dialog open; nothing has been
        // written yet.
        if (!ui::ReadNumberField(e, forms::CaptionOf(e), rule, &v)) return false;
        if (e == tsl) qty = v;
        // Prices and rates are never below zero (a negative quantity, and
        // so its total, may be).
        if (e != tsl && e != tzje && v < 0) {
            ui::Info(forms::CaptionOf(e) + QStringLiteral("不能为负数！"));
            // A hidden box cannot take the focus, so then the message alone names the figure.
            if (e->isVisible()) e->setFocus();
            return false;
        }
    }
    if (!forms::UnusualQuantityConfirmed(qty)) {
        tsl->setFocus();
        return false;
    }
    // Gifts and returns have their own checks and writes; from here on the line is a sale or an
    // order.
    if (m_family.giftLine) return writeGift();
    if (m_family.returnLine) return writeReturn();
    SaleLineInput in = input();
    const SaleLineChecks c = m_family.salesOrderLine ? CheckOrderLine(in) : CheckSaleLine(in);
    if (!PassChecks(c.checks)) return false;
    // The price from the total, with R1 held.
    if (in.total > 0 && in.price == 0 && in.quantity != 0) {
        // A price of 0 with a total of 100 for 4 pieces becomes a price and taxed price of 25, at
        // discount 1 and rate 0, so that the parts multiply to the total again.
        m_editState = 2;
        set(tdzl, 1);
        set(ttax, 0);
        set(tgsj, in.total / in.quantity);
        set(ttaxdj, value(tgsj));
        m_editState = 0;
        in = input();
    }
    if (m_family.salesOrderLine) {
        // A pending document passes its header id to the write; for the other stores 0 is passed.
        const qint64 orderId = m_target.store == LineStore::Pending ? m_target.headerId : 0;
        const Outcome o = WriteOrderLine(m_saleMode, SaleLineRecordOf(in, QString()), m_lineId, orderId);
        if (!o.ok()) {
            ShowOutcome(o);
            return false;
        }
        m_written = true;
        accept();
        return true;
    }
    // The opener remembers the registration for its next lines.
    RememberedRegistration& mem = *m_remembered;
    // The memory is filled before the write, so the registration is kept even when the write
    // fails.
    const SaleLineRecord rec = SaleLineRecordOf(in, c.note);
    mem.rx = rec.rx;
    mem.password = tyspwd->text().trimmed();
    // The write gets a copy of the number that it can change, so m_target keeps the old one on
    // failure. For AppendEntry the new number is taken over below, and edit() hands it to the
    // caller.
    QString no = m_target.number;
    const qint64 headerId = m_target.store == LineStore::Pending ? m_target.headerId : 0;
    const Outcome o = WriteSaleLine(m_saleMode, rec, m_lineId, &no, m_target.date, headerId);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    if (m_saleMode == SaleLineMode::AppendEntry) m_target.number = no;
    // edit() returns this flag, so a dialog closed by cancel reports false.
    m_written = true;
    accept();
    return true;
}

// Nothing is remembered here, as a return has no registration group, and the write takes no
// document number. The cost date goes into the record along with the input.
bool SaleLineEditor::writeReturn() {
    const SaleLineInput in = input();
    const SaleLineChecks c = CheckReturnLine(in);
    if (!PassChecks(c.checks)) return false;
    const SaleLineRecord rec = ReturnLineRecordOf(in, m_costDate);
    const qint64 headerId = m_target.store == LineStore::Pending ? m_target.headerId : 0;
    const Outcome o = WriteReturnLine(m_saleMode, rec, m_lineId, headerId);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_written = true;
    accept();
    return true;
}

// Keeps the order of the other writes: checks, write, then the flag and accept. The input goes to
// the write without a record in between, together with the note from the checks and the cost date.
bool SaleLineEditor::writeGift() {
    SaleLineInput in = input();
    const SaleLineChecks c = CheckGiftLine(in);
    if (!PassChecks(c.checks)) return false;
    const qint64 headerId = m_target.store == LineStore::Pending ? m_target.headerId : 0;
    QString no = m_target.number;
    const Outcome o = WriteGiftLine(m_saleMode, in, c.note, m_lineId, &no, m_target.date, headerId, m_costDate);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_written = true;
    accept();
    return true;
}

}  // namespace documents

#include "moc_salelineeditor.cpp"
