/*
 * Runs the common window of the document kinds: an entry page where lines are collected under a
 * proposed number, and a page of saved documents awaiting audit. The kind supplies captions,
 * columns, rights and callbacks. Lines are written through service calls or kind callbacks and
 * then read again, so the grids show what is stored. On the entry page m_number ties date, lines
 * and total together, and openGridViewData changes them as one. On the pending page the focused
 * row decides the target and its kind, and a change there refreshes totals, list and lines in that
 * order.
 */
#include "documents/docform.h"
#include "forms/progressrun.h"
#include "services/core/entryowner.h"

#include "documents/barcodepanel.h"
#include "documents/docprint.h"
#include "documents/headerchange.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/os/clock.h"
#include "platform/format/typednumber.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberfield.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "data/dbo.h"

#include <QShowEvent>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace documents {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// The lookup result is dereferenced unchecked, so a kind's code must have an entry in the table
// descriptions.
const EntryTables& tablesOf(const DocumentKind& k) { return *EntryTablesOf(k.code); }

// Year, month and day in this order make a plain text comparison a comparison of dates, which
// dateChanged relies on.
QString today() { return os::Clock::today().toString(QStringLiteral("yyyy-MM-dd")); }

QString amountText(double v) { return QString::number(v, 'f', CurrentLineDecimals().amount); }

// The caption label in a cell of the grid layout.
QLabel* captionOf(QGridLayout* g, int row, int column) {
    // The cell must already hold a label: an empty cell gives a null item here. Call it after the
    // caption has been added to the layout.
    return qobject_cast<QLabel*>(g->itemAtPosition(row, column)->widget());
}

// Shows or hides a field together with the captions that name it.
void showWithCaption(QWidget* field, bool on) {
    field->setVisible(on);
    // Captions are found through their buddy, among the labels below the field's parent. A label
    // for which setBuddy was not called stays visible when its field is hidden.
    for (QLabel* l : field->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == field) l->setVisible(on);
}

QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The lines of a number joined with the kind's goods columns; lines with
// prices also give the discounted price `dj`.
QString linesSql(const DocumentKind& k, bool ownOnly) {
    // The first placeholder is the document number. With ownOnly the operator's own-rows condition
    // follows, so the caller must append OwnParams after the number, as openGridViewData does;
    // pending lines are read with the number alone.
    const EntryTables& t = tablesOf(k);
    // The discounted price is price times discount of the same line. Tables with quantity-only or
    // stock lines get no such column in the result.
    const QString discounted = t.quantityOnly || t.stockLines ? QString() : QStringLiteral(", l.%1dj*l.%1dzl dj").arg(L(t.prefix));
    return QStringLiteral("select l.*, %1%2 from %3 l left join jxc_goods g on g.g_sn=l.g_sn where l.%4=?%5 "
                          "order by l.id")
        .arg(k.lineGoods, discounted, L(t.lines), L(t.number),
             ownOnly ? QStringLiteral(" and ") + OwnRows(QStringLiteral("l")) : QString());
}

}  // namespace

bool Right::allowed() const {
    // A kind's own check replaces the permission lookup altogether, and a right with neither check
    // nor module is granted to everyone.
    if (check) return check();
    if (module.isEmpty()) return true;
    return HasPermission(module, position);
}

bool FieldsAreAmounts(std::initializer_list<QLineEdit*> fields) {
    // Stops at the first refused field, so the user gets one message at a time. The value read is
    // dropped: this is a check, and callers parse the text again when they need the figure.
    for (QLineEdit* e : fields) {
        const QString caption = ui::FieldCaption(e);
        double v = 0;
        if (!ui::ReadNumberField(e, caption.isEmpty() ? QStringLiteral("金额") : caption, forms::AmountRule(), &v))
            return false;
    }
    return true;
}

bool LineEditConfirmed(const QString& field, const QString& text) {
    double qty = 0;
    // Only the quantity field is asked about. Text that does not parse as a number also passes, so
    // that the refusal comes from the service that writes the line, not from here.
    if (field.compare(QLatin1String("sl"), Qt::CaseInsensitive) != 0 || !ParseLineNumber(text, &qty)) return true;
    return forms::UnusualQuantityConfirmed(qty);
}

QString AddNewGoods(const DocumentKind& kind) {
    // The form hands back its result through this variant. If nothing was saved it stays unset and
    // the method returns an empty string, which btnAddNewClick takes as a stop.
    QVariant saved;
    forms::OpenForm(kind.newGoodsForm, QStringLiteral("商品信息"), {}, {QStringLiteral("add"), {}}, &saved);
    return saved.toString();
}

// Maps a column's visibility class to the operator's price rights and the program settings.
// Discount columns need both the discount setting and the right to see the price they belong to.
// The return after the switch covers a value outside the listed ones.
bool IsShown(Shown s) {
    switch (s) {
    case Shown::Always: return true;
    case Shown::CostPrice: return MayViewCostPrice;
    case Shown::Tax: return MayShowPrices(cs_hs, QStringLiteral("cj"));
    case Shown::Discount: return IsTrue(cs_jhzk) && MayViewCostPrice;
    case Shown::Units: return IsTrue(cs_fzdw);
    case Shown::SalePrice: return MayViewSalePrice;
    case Shown::SaleTax: return MayShowPrices(cs_hs, QStringLiteral("xs"));
    case Shown::SaleDiscount: return IsTrue(cs_jhzk) && MayViewSalePrice;
    case Shown::RetailPrice: return IsTrue(cs_lsj);
    case Shown::Prescription: return IsTrue(cs_barcode);
    }
    return true;
}

// Any value other than these two counts as on, including an empty setting.
bool AuditsAtSave() { return cs_shdj != QLatin1String("0") && cs_shdj != QLatin1String("False"); }

// A column's own predicate takes precedence; its Shown value is then not consulted.
bool IsShown(const Column& c) { return c.when ? c.when() : IsShown(c.shown); }

// The kind is kept by address, so it must outlive the form. The pages are built before the party
// panels, because those attach to tghs and tGhsName. Tab 1 is the pending page; pages added later
// come after it, so the index test below stays valid.
DocumentForm::DocumentForm(QWidget* parent, const DocumentKind& kind, const QString& objectName)
    : ui::BaseDialog(parent), m_kind(&kind), m_lines(nullptr, QStringLiteral("Q_Jhsp")),
      m_pending(nullptr, QStringLiteral("Q_Shdj")), m_pendingLines(nullptr, QStringLiteral("Q_Shsp")) {
    setObjectName(objectName);
    setWindowTitle(kind.caption);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    root->addWidget(cxPage);
    buildEntryPage();
    buildPendingPage();
    buildPartyPanels();
    // Connected after the pages are in place. Each switch to the pending page searches again, so
    // documents saved on the entry page appear without a separate refresh.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) btnSearch2Click();
    });
    resize(ui::kSmallScreenClient);
}

// ---------------------------------------------------------------- building

void DocumentForm::setupGrid(ui::DataGrid* g, const Columns& cols, bool editable) {
    SetupGridColumns(g, cols, editable);
}

// Separate from the column setup because rights and settings are evaluated at each activation,
// while columns are created once. A column without edits keeps the read-only state
// SetupGridColumns gave it; one with an editWhen predicate is opened or closed here. Fields the
// grid does not have are skipped.
void ShowGridColumns(ui::DataGrid* g, const Columns& cols) {
    for (const Column& c : cols)
        if (ui::GridColumn* col = g->column(c.field)) {
            col->setVisible(IsShown(c));
            if (!c.edits.isEmpty() && c.editWhen) col->setReadOnly(!c.editWhen());
        }
}

Column ColumnOf(const char* field, const char* caption, int width, Format format, ui::Summary footer) {
    return Column{QString::fromUtf8(field), QString::fromUtf8(caption), width, format, Shown::Always, {}, footer, {}};
}

void SetupGridColumns(ui::DataGrid* g, const Columns& cols, bool editable) {
    g->setPagedReading(false);
    for (const Column& c : cols) {
        ui::GridColumn* col = g->addColumn(c.field, c.caption, c.width);
        switch (c.format) {
        case Format::Price: ApplyPriceFormatToColumn(col); break;
        case Format::Amount: ApplyPriceFormatToColumn(col); break;
        case Format::Qty: ApplyQtyFormatToColumn(col); break;
        case Format::Rate:
            col->setDisplayFormat(QStringLiteral("0.0000"));
            col->setDecimals(4);
            break;
        case Format::Text: break;
        }
        // A count footer has its own caption and needs no number format. For other footers the
        // format follows the column: quantities use the quantity format, prices, amounts and rates
        // use the amount format, and text columns keep the grid's default.
        if (c.footer == ui::Summary::Count) {
            col->setFooterKind(c.footer, QStringLiteral("'记录数：'0"));  // the lists' count caption
        } else if (c.footer != ui::Summary::None) {
            col->setFooterKind(c.footer);
            if (c.format == Format::Qty) ApplyQtyFormatToFooter(col);
            else if (c.format != Format::Text) ApplyAmountFormatToFooter(col);
        }
        // Editing needs two things together: the grid set as editable and the column having an
        // edits entry. So a column without one cannot be typed into even in an editable grid.
        col->setReadOnly(c.edits.isEmpty());
    }
    g->setFooterVisible(true);
    g->setEditable(editable);
}

// Creates the widgets and connections of the entry page without loading data; FormActivate fills
// them at each show. Fields that a kind does not use are created and hidden, so other methods can
// read them without null checks. The exception is comCkIn, which exists only for kinds with a
// second warehouse and is tested before use.
void DocumentForm::buildEntryPage() {
    cxTab1 = new QWidget;
    cxPage->addTab(cxTab1, m_kind->entryTab);
    auto* v = new QVBoxLayout(cxTab1);

    auto* head = new QHBoxLayout;
    // A caption given in the kind's texts is used as it stands; otherwise the party word gets a
    // colon appended.
    auto* partyCaption = new QLabel(m_kind->texts.partyCaption.isEmpty() ? m_kind->partyCaption + QStringLiteral("：")
                                                                          : m_kind->texts.partyCaption,
                                    cxTab1);
    head->addWidget(partyCaption);
    tghs = forms::MakeLineEdit(cxTab1, QStringLiteral("tghs"), 32);
    partyCaption->setBuddy(tghs);
    tghs->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    forms::RefuseSearchKeyChars(tghs);
    head->addWidget(tghs, 2);
    btnGhs = forms::MakeButton(cxTab1, QStringLiteral("btnGhs"), QStringLiteral("…"), 28);
    btnGhs->setFixedWidth(30);
    head->addWidget(btnGhs);
    head->addWidget(caption(cxTab1, m_kind->warehouseCaption));
    comCk = new QComboBox(cxTab1);
    comCk->setObjectName(QStringLiteral("comCk"));
    head->addWidget(comCk, 1);
    m_dateCaption = caption(cxTab1, m_kind->dateCaption);
    head->addWidget(m_dateCaption);
    dateCg = new QDateEdit(cxTab1);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    ui::SetupDocumentDateEdit(dateCg);
    head->addWidget(dateCg);
    if (!m_kind->inWarehouseCaption.isEmpty()) {
        head->addWidget(caption(cxTab1, m_kind->inWarehouseCaption));
        comCkIn = new QComboBox(cxTab1);
        comCkIn->setObjectName(QStringLiteral("comCkIn"));
        head->addWidget(comCkIn, 1);
    }
    head->addWidget(new QLabel(QStringLiteral("单号"), cxTab1));
    jsn = new QLabel(cxTab1);
    jsn->setObjectName(QStringLiteral("jsn"));
    jsn->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    jsn->setMinimumWidth(130);
    head->addWidget(jsn);
    v->addLayout(head);

    m_entryButtons = new QHBoxLayout;
    btnAdd = forms::MakeButton(cxTab1, QStringLiteral("btnAdd"), m_kind->texts.addCaption, 110);
    btnAddNew = forms::MakeButton(cxTab1, QStringLiteral("btnAddNew"), QStringLiteral("新商品添加(F9)"), 110);
    btnModi = forms::MakeButton(cxTab1, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = forms::MakeButton(cxTab1, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnPrin = forms::MakeButton(cxTab1, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    auto* printMenu = new QMenu(btnPrin);
    printMenu->addAction(QStringLiteral("打印单据(&W)"), this, [this] { printEntry(false); });
    printMenu->addAction(QStringLiteral("预览单据(&X)"), this, [this] { printEntry(true); });
    btnPrin->setMenu(printMenu);
    btnPz = forms::MakeButton(cxTab1, QStringLiteral("btnPz"), QStringLiteral("单据拍照"));
    btnInOut = forms::MakeButton(cxTab1, QStringLiteral("btnInOut"), QStringLiteral("导入、导出"), 90);
    btnInOut->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    auto* inOutMenu = new QMenu(btnInOut);
    inOutMenu->addAction(m_kind->texts.importLines, this, [this] { btnImportClick(); });
    inOutMenu->addAction(m_kind->texts.exportLines, this, [this] { btnExportLinesClick(); })
        ->setObjectName(QStringLiteral("mnuExportLines"));
    btnInOut->setMenu(inOutMenu);
    btnInOut->setVisible(m_kind->importLines && !m_kind->importMenuHidden);
    for (QPushButton* b : {btnAdd, btnInOut, btnAddNew, btnModi, btnDel, btnPrin, btnPz}) m_entryButtons->addWidget(b);
    m_entryButtons->addStretch();
    v->addLayout(m_entryButtons);

    cxGrid1 = new ui::DataGrid(cxTab1);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    setupGrid(cxGrid1, m_kind->lineColumns, true);
    cxGrid1->setQuery(&m_lines);
    // The check receives the typed value before the grid stores it. editCheck refuses it and has
    // the service write it instead; false marks these as entry lines, not pending ones.
    cxGrid1->setEditCheck([this](int row, const QString& field, QVariant& value) {
        return editCheck(cxGrid1, row, field, value, false);
    });
    v->addWidget(cxGrid1, 1);
    auto* linePopup = new QMenu(cxGrid1);
    const Texts& tx = m_kind->texts;
    QAction* menuAdd = linePopup->addAction(tx.menuAdd, this, [this] { btnAddClick(); });
    QAction* menuDelete = new QAction(tx.menuDelete, linePopup);
    connect(menuDelete, &QAction::triggered, this, [this] { btnDelClick(); });
    QAction* menuModify = new QAction(tx.menuModify, linePopup);
    connect(menuModify, &QAction::triggered, this, [this] { btnModiClick(); });
    // The two actions are created first and added afterwards, so a kind can choose their order
    // while the handlers stay the same.
    if (tx.menuModifyFirst) linePopup->addActions({menuModify, menuDelete});
    else linePopup->addActions({menuDelete, menuModify});
    linePopup->addAction(QStringLiteral("单据拍照(&P)"), this, [this] { btnPzClick(); })->setVisible(bool(m_kind->takePhotos));
    auto* printSub = linePopup->addMenu(tx.menuPrint);
    printSub->addAction(tx.menuPrintItem, this, [this] { printEntry(false); });
    printSub->addAction(tx.menuPreview, this, [this] { printEntry(true); });
    QAction* toggle = linePopup->addAction(m_kind->texts.barcodeHideItem);
    toggle->setVisible(m_kind->barcodeEntry);
    // The states are worked out when the menu opens, since lines, rights and the barcode panel's
    // visibility may have changed since it was last shown.
    connect(linePopup, &QMenu::aboutToShow, this, [this, toggle, menuAdd, menuDelete, menuModify, printSub] {
        toggle->setText(barcodePanel->isVisible() ? m_kind->texts.barcodeHideItem : m_kind->texts.barcodeShowItem);
        // Lines are added with the right to; changed, deleted and printed when there are some.
        const bool any = hasEntryLines();
        menuAdd->setEnabled(btnAdd->isEnabled());
        menuDelete->setEnabled(any);
        menuModify->setEnabled(any);
        printSub->setEnabled(any && !IsTrue(cs_bcqdy));
    });
    connect(toggle, &QAction::triggered, this, [this] { barcodePanel->setVisible(!barcodePanel->isVisible()); });
    cxGrid1->setPopupMenu(linePopup);

    auto* bottom = new QGridLayout;
    bottom->addWidget(caption(cxTab1, m_kind->texts.dueCaption), 0, 0);
    tyfje = new QLabel(cxTab1);
    tyfje->setObjectName(QStringLiteral("tyfje"));
    bottom->addWidget(tyfje, 0, 1);
    // The buddy link is what lets showWithCaption hide the caption along with the field, so a new
    // money field needs one as well.
    captionOf(bottom, 0, 0)->setBuddy(tyfje);
    bottom->addWidget(caption(cxTab1, m_kind->texts.paidCaption), 0, 2);
    tsfje = forms::MakeLineEdit(cxTab1, QStringLiteral("tsfje"), 20);
    bottom->addWidget(tsfje, 0, 3);
    captionOf(bottom, 0, 2)->setBuddy(tsfje);
    comJsfs = new QComboBox(cxTab1);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comJsfs->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);  // the choice shown whole
    bottom->addWidget(comJsfs, 0, 4);
    bottom->addWidget(caption(cxTab1, m_kind->texts.handlerCaption), 0, 5);
    auto* userBox = new QHBoxLayout;
    comUser = new QComboBox(cxTab1);
    comUser->setObjectName(QStringLiteral("comUser"));
    btnUser = forms::MakeButton(cxTab1, QStringLiteral("btnUser"), QStringLiteral("…"), 28);
    btnUser->setFixedWidth(30);
    userBox->addWidget(comUser, 1);
    userBox->addWidget(btnUser);
    bottom->addLayout(userBox, 0, 6);
    bottom->addWidget(caption(cxTab1, QStringLiteral("原始单号：")), 1, 0);
    tsn2 = forms::MakeLineEdit(cxTab1, QStringLiteral("tsn2"), 16);
    forms::RefuseSearchKeyChars(tsn2);
    bottom->addWidget(tsn2, 1, 1);
    captionOf(bottom, 1, 0)->setBuddy(tsn2);
    bottom->addWidget(caption(cxTab1, m_kind->texts.noteCaption), 1, 2);
    auto* noteBox = new QHBoxLayout;
    tnote = forms::MakeLineEdit(cxTab1, QStringLiteral("tnote"), 200);
    forms::RefuseSearchKeyChars(tnote);
    btnNote = forms::MakeButton(cxTab1, QStringLiteral("btnNote"), QStringLiteral("…"), 28);
    btnNote->setFixedWidth(30);
    noteBox->addWidget(tnote, 1);
    noteBox->addWidget(btnNote);
    bottom->addLayout(noteBox, 1, 3, 1, 2);
    bottom->addWidget(caption(cxTab1, m_kind->texts.accountCaption), 1, 5);
    comKmmc = new QComboBox(cxTab1);
    comKmmc->setObjectName(QStringLiteral("comKmmc"));
    bottom->addWidget(comKmmc, 1, 6);
    captionOf(bottom, 1, 5)->setBuddy(comKmmc);
    m_bottom = bottom;
    bottom->setColumnStretch(1, 1);
    bottom->setColumnStretch(3, 1);
    bottom->setColumnStretch(6, 1);
    v->addLayout(bottom);
    // The party field stays in place though hidden, because printing and saving still read tghs.
    if (!m_kind->hasParty()) {
        showWithCaption(tghs, false);
        btnGhs->hide();
    }
    // Quantity-only lines (goods receipts) settle no money either.
    if (!m_kind->moneyFields || tablesOf(*m_kind).quantityOnly) comJsfs->hide();

    auto* ok = new QHBoxLayout;
    ok->addStretch();
    btnOK = forms::MakeButton(cxTab1, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    btnCancel = forms::MakeButton(cxTab1, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    ok->addWidget(btnOK);
    ok->addWidget(btnCancel);
    v->addLayout(ok);

    // Child of the page but not part of its layout, so it floats over the grid and can be dragged.
    barcodePanel = new BarcodePanel(cxTab1);
    barcodePanel->offerRepeatSwitch(m_kind->barcodeRepeatSwitch);
    connect(barcodePanel, &BarcodePanel::scanned, this, &DocumentForm::scanBarcode);

    connect(btnAdd, &QPushButton::clicked, this, &DocumentForm::btnAddClick);
    connect(btnAddNew, &QPushButton::clicked, this, &DocumentForm::btnAddNewClick);
    connect(btnModi, &QPushButton::clicked, this, &DocumentForm::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &DocumentForm::btnDelClick);
    connect(btnPz, &QPushButton::clicked, this, &DocumentForm::btnPzClick);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    connect(cxGrid1, &ui::DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });
    // The form sets the date itself in several places; m_settingDate keeps those from being taken
    // for a user's change, which would renumber the entry.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDate) dateChanged();
    });
    connect(tghs, &QLineEdit::returnPressed, this, [this] {
        // A code or name typed whole picks the party.
        const QString t = tghs->text().trimmed();
        // The column prefix is the part of the key column before the underscore: a key column x_sn
        // gives x, and the query then tests x_forbid. A null flag counts as not forbidden. If
        // nothing matches, the party chosen before is left alone.
        const QString prefix = m_kind->partyKey.left(m_kind->partyKey.indexOf(QLatin1Char('_')));
        const db::ResultSet rs = MainDb()->select(
            QStringLiteral("select %1, %2 from %3 where (%1=? or %2=?) and coalesce(%4_forbid,0)=0 order by id limit 1")
                .arg(m_kind->partyKey, m_kind->partyName, m_kind->partyTable, prefix),
            {t, t});
        if (!rs.rows.isEmpty()) setParty(db::valueText(rs.rows[0][0]), db::valueText(rs.rows[0][1]));
    });
    connect(btnUser, &QPushButton::clicked, this, [this] {
        forms::OpenForm(QStringLiteral("TF_User2"), QStringLiteral("选择经办人"));
        // The employee form may have changed the list, so the box is refilled and the former
        // choice found again by name; if it is gone, the first entry is taken.
        const QString keep = comUser->currentText();
        FillEmployeeCombo(comUser, m_kind->handlerFlag);
        comUser->setCurrentIndex(qMax(0, comUser->findText(keep)));
    });
    connect(btnNote, &QPushButton::clicked, this,
            [] { forms::OpenForm(QStringLiteral("TF_Djbz"), QStringLiteral("单据备注信息设置")); });
}

// Builds the list of saved documents above and the lines of the focused one below. The buttons,
// the context menus and the double clicks lead to the same handlers, and those repeat the checks
// on row and right, since a menu entry can be chosen while its button is disabled.
void DocumentForm::buildPendingPage() {
    cxTab2 = new QWidget;
    cxPage->addTab(cxTab2, m_kind->pendingTab);
    auto* v = new QVBoxLayout(cxTab2);
    auto* search = new QHBoxLayout;
    auto* partyFilter = new QLabel(m_kind->partyCaption + QStringLiteral("名称："), cxTab2);
    search->addWidget(partyFilter);
    tGhsName = forms::MakeLineEdit(cxTab2, QStringLiteral("tGhsName"), 32);
    partyFilter->setBuddy(tGhsName);
    if (!m_kind->hasParty()) showWithCaption(tGhsName, false);
    forms::RefuseSearchKeyChars(tGhsName);
    search->addWidget(tGhsName, 1);
    btnGhs2 = forms::MakeButton(cxTab2, QStringLiteral("btnGhs2"), QStringLiteral("…"), 28);
    btnGhs2->setFixedWidth(30);
    btnGhs2->setVisible(m_kind->hasParty());
    search->addWidget(btnGhs2);
    search->addWidget(new QLabel(m_kind->texts.pendingKeyCaption, cxTab2));
    tKey = forms::MakeLineEdit(cxTab2, QStringLiteral("tKey"), 32);
    forms::RefuseSearchKeyChars(tKey);
    search->addWidget(tKey, 1);
    search->addWidget(new QLabel(QStringLiteral("日期排列："), cxTab2));
    comOrder = new QComboBox(cxTab2);
    comOrder->setObjectName(QStringLiteral("comOrder"));
    comOrder->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    search->addWidget(comOrder);
    btnSearch2 = forms::MakeButton(cxTab2, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    search->addWidget(btnSearch2);
    v->addLayout(search);

    m_pendingButtons = new QHBoxLayout;
    btn_ChaKan = forms::MakeButton(cxTab2, QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"));
    btnRChk = forms::MakeButton(cxTab2, QStringLiteral("btnRChk"), QStringLiteral("单据审核"));
    btn_Check = forms::MakeButton(cxTab2, QStringLiteral("btn_Check"), QStringLiteral("审核全部"));
    btn_Date = forms::MakeButton(cxTab2, QStringLiteral("btn_Date"), QStringLiteral("修改"));
    btn_Dele = forms::MakeButton(cxTab2, QStringLiteral("btn_Dele"), QStringLiteral("删除单据"));
    btn_Export = forms::MakeButton(cxTab2, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Prin = forms::MakeButton(cxTab2, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Lxdy = forms::MakeButton(cxTab2, QStringLiteral("btn_Lxdy"), QStringLiteral("连续打印"));
    auto* exit2 = forms::MakeButton(cxTab2, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {btn_ChaKan, btnRChk, btn_Check, btn_Date, btn_Dele, btn_Export, btn_Prin, btn_Lxdy})
        m_pendingButtons->addWidget(b);
    m_pendingButtons->addStretch();
    m_pendingButtons->addWidget(exit2);
    v->addLayout(m_pendingButtons);

    auto* split = new QSplitter(Qt::Vertical, cxTab2);
    cxGrid2 = new ui::DataGrid(split);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    setupGrid(cxGrid2, m_kind->pendingColumns, false);
    cxGrid2->setQuery(&m_pending);
    auto* linesBox = new QWidget(split);
    auto* lv = new QVBoxLayout(linesBox);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lineButtons = new QHBoxLayout;
    lblShGhs = new QLabel(linesBox);
    lblShGhs->setObjectName(QStringLiteral("lblShGhs"));
    lineButtons->addWidget(lblShGhs, 1);
    btnTab2Add = forms::MakeButton(linesBox, QStringLiteral("btnTab2Add"), QStringLiteral("新增商品"));
    btnTab2Modi = forms::MakeButton(linesBox, QStringLiteral("btnTab2Modi"), QStringLiteral("修改商品"));
    btnTab2Dele = forms::MakeButton(linesBox, QStringLiteral("btnTab2Dele"), QStringLiteral("删除商品"));
    for (QPushButton* b : {btnTab2Add, btnTab2Modi, btnTab2Dele}) lineButtons->addWidget(b);
    lv->addLayout(lineButtons);
    cxGrid3 = new ui::DataGrid(linesBox);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    setupGrid(cxGrid3, m_kind->pendingLineColumns, true);
    cxGrid3->setQuery(&m_pendingLines);
    // Same path as on the entry page, with true marking the line as belonging to a saved document,
    // whose totals must be recalculated after the edit.
    cxGrid3->setEditCheck([this](int row, const QString& field, QVariant& value) {
        return editCheck(cxGrid3, row, field, value, true);
    });
    lv->addWidget(cxGrid3, 1);
    split->addWidget(cxGrid2);
    split->addWidget(linesBox);
    v->addWidget(split, 1);
    lblNote = new QLabel(m_kind->texts.pendingNote, cxTab2);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    v->addWidget(lblNote);

    auto* listPopup = new QMenu(cxGrid2);
    listPopup->setObjectName(QStringLiteral("listPopup"));
    // The kind's text list decides which entries appear and in what order; the action value picks
    // the handler.
    for (const ListMenuItem& item : m_kind->texts.listMenu) {
        std::function<void()> run;
        switch (item.action) {
        case ListAction::Audit: run = [this] { btnRChkClick(); }; break;
        case ListAction::View: run = [this] { btn_ChaKanClick(); }; break;
        case ListAction::Delete: run = [this] { btn_DeleClick(); }; break;
        case ListAction::ChangeDate: run = [this] { btn_DateClick(); }; break;
        case ListAction::Photos:
            // This continue belongs to the for loop, so a kind without photo support gets no entry
            // at all, not a disabled one.
            if (!m_kind->takePhotos) continue;
            run = [this] {
                if (pendingTarget().headerId) m_kind->takePhotos(pendingTarget().number);
            };
            break;
        case ListAction::Export: run = [this] { btn_ExportClick(); }; break;
        case ListAction::Print:
            // As the "打印" button, which a kind may hide or disable.
            run = [this] {
                // isHidden is true only for a button hidden explicitly, whereas isVisible would
                // also be false when a parent is not shown.
                if (btn_Prin->isEnabled() && !btn_Prin->isHidden()) btn_PrinClick();
            };
            break;
        }
        QAction* a = listPopup->addAction(item.caption, this, run);
        // The audit entry is offered under the same right as the audit.
        if (item.action == ListAction::Audit)
            connect(listPopup, &QMenu::aboutToShow, a, [this, a] { a->setEnabled(btnRChk->isEnabled()); });
    }
    cxGrid2->setPopupMenu(listPopup);
    auto* linesPopup = new QMenu(cxGrid3);
    linesPopup->addAction(QStringLiteral("增加商品(&X)"), this, [this] { btnTab2AddClick(); });
    linesPopup->addAction(QStringLiteral("修改商品(&Y)"), this, [this] { btnTab2ModiClick(); });
    linesPopup->addAction(QStringLiteral("删除商品 (&Z)"), this, [this] { btnTab2DeleClick(); });
    cxGrid3->setPopupMenu(linesPopup);

    connect(btnSearch2, &QPushButton::clicked, this, &DocumentForm::btnSearch2Click);
    connect(tKey, &QLineEdit::returnPressed, this, &DocumentForm::btnSearch2Click);
    connect(tGhsName, &QLineEdit::returnPressed, this, &DocumentForm::btnSearch2Click);
    // Connected after the two items were added; otherwise filling the box would already start a
    // search.
    connect(comOrder, &QComboBox::currentIndexChanged, this, &DocumentForm::btnSearch2Click);
    // Moving through the list reloads the lines below and re-evaluates the line buttons for the
    // newly focused document.
    connect(cxGrid2, &ui::DataGrid::currentRowChanged, this, [this] { setShspList(); });
    connect(cxGrid2, &ui::DataGrid::rowDoubleClicked, this, &DocumentForm::btn_ChaKanClick);
    connect(cxGrid3, &ui::DataGrid::rowDoubleClicked, this, &DocumentForm::btnTab2ModiClick);
    connect(btn_ChaKan, &QPushButton::clicked, this, &DocumentForm::btn_ChaKanClick);
    connect(btnRChk, &QPushButton::clicked, this, &DocumentForm::btnRChkClick);
    connect(btn_Check, &QPushButton::clicked, this, &DocumentForm::btn_CheckClick);
    connect(btn_Date, &QPushButton::clicked, this, &DocumentForm::btn_DateClick);
    connect(btn_Dele, &QPushButton::clicked, this, &DocumentForm::btn_DeleClick);
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    connect(btn_Prin, &QPushButton::clicked, this, &DocumentForm::btn_PrinClick);
    connect(btn_Lxdy, &QPushButton::clicked, this, &DocumentForm::btn_LxdyClick);
    connect(btnTab2Add, &QPushButton::clicked, this, &DocumentForm::btnTab2AddClick);
    connect(btnTab2Modi, &QPushButton::clicked, this, &DocumentForm::btnTab2ModiClick);
    connect(btnTab2Dele, &QPushButton::clicked, this, &DocumentForm::btnTab2DeleClick);
    connect(exit2, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

// Creates two pickers of the same party kind: one feeds the entry through setParty, the other only
// fills the pending page's filter. A kind without a party leaves both pointers null, so later uses
// must test pnlParty first.
void DocumentForm::buildPartyPanels() {
    if (!m_kind->hasParty()) return;
    const bool customers = m_kind->partyTable == QLatin1String("jxc_khxx");
    const PartyKind kind = customers ? PartyKind::Customer : PartyKind::Supplier;
    const QString word = m_kind->partyCaption;
    // The entry's panel.
    pnlParty = new masterdata::PartyPicker(this, kind, tghs,
                                           customers ? QStringLiteral("RzPanelKh") : QStringLiteral("RzPanelGhs"));
    pnlParty->addSearchBox(QStringLiteral("查找") + word + QStringLiteral("(F2)："), QStringLiteral("tkeyGhs"))
        ->setToolTip(tghs->toolTip());
    if (!customers) {
        pnlParty->showTypeColumn();
        pnlParty->setPanelSize(QSize(760, 280));  // the type column in sight
    }
    if (ui::GridColumn* c = pnlParty->grid()->column(QStringLiteral("name"))) c->setCaption(word + QStringLiteral("名称"));
    if (auto* add = pnlParty->findChild<QPushButton*>(QStringLiteral("btnPartyAdd"))) add->setText(m_kind->partyAddCaption);
    if (auto* modi = pnlParty->findChild<QPushButton*>(QStringLiteral("btnPartyModi")))
        modi->setText(m_kind->partyModifyCaption);
    // The picked signal carries code and name together, and setParty stores both, so the code
    // saved belongs to the name on screen.
    connect(pnlParty, &forms::PickerPanel::picked, this,
            [this](const QString& code, const QString& name) { setParty(code, name); });
    connect(btnGhs, &QPushButton::clicked, this, [this] {
        // tghs is disabled while followLines holds the party fixed; the picker must not offer a
        // way round that.
        if (tghs->isEnabled()) pnlParty->popup();
    });

    // The pending list's party filter.
    pnlGhs2 = new masterdata::PartyPicker(this, kind, tGhsName, QStringLiteral("pnlGhs2"), false);
    if (ui::GridColumn* c = pnlGhs2->grid()->column(QStringLiteral("name"))) c->setCaption(word + QStringLiteral("名称"));
    // Writes a word for all parties into the filter field and searches. btnSearch2Click recognises
    // that text and turns it into no filter, so the two wordings have to stay in step.
    chkGhsAll2 = pnlGhs2->addCheck(QStringLiteral("pnlGhs2All"), QStringLiteral("查询全部") + word, [this, word] {
        pnlGhs2->hidePanel();
        tGhsName->setText(QStringLiteral("全部") + word);
        btnSearch2Click();
    });
    connect(btnGhs2, &QPushButton::clicked, this, [this] {
        chkGhsAll2->setChecked(false);
        pnlGhs2->popup();
    });
    // textEdited fires for typing but not for setText, so the text written by the check box above
    // does not untick it again.
    connect(tGhsName, &QLineEdit::textEdited, this, [this] { chkGhsAll2->setChecked(false); });
    connect(pnlGhs2, &forms::PickerPanel::picked, this, [this] { btnSearch2Click(); });
}

// ---------------------------------------------------------------- state

QString DocumentForm::dateText() const { return dateCg->date().toString(QStringLiteral("yyyy-MM-dd")); }

// Gives an empty string when no warehouse is selected. The same holds for the two methods below;
// the second warehouse is also empty for kinds that have no such box.
QString DocumentForm::warehouseCode() const {
    return comCk->currentIndex() >= 0 ? GetComboItemCode(comCk, comCk->currentIndex()) : QString();
}
QString DocumentForm::inWarehouseCode() const {
    return comCkIn && comCkIn->currentIndex() >= 0 ? GetComboItemCode(comCkIn, comCkIn->currentIndex()) : QString();
}
QString DocumentForm::handlerCode() const {
    return comUser->currentIndex() >= 0 ? GetComboItemCode(comUser, comUser->currentIndex()) : QString();
}

DocTarget DocumentForm::entryTarget() const {
    // The header id is 0 because an entry has no saved header yet. The target is a snapshot: kind
    // callbacks may change its number, and their callers take the number back from it.
    return {m_kind->code, LineStore::Entry, m_number, dateText(), 0, warehouseCode(), m_partyCode, inWarehouseCode()};
}

// The pending list can mix kinds, so the kind comes from the focused document's number. With no
// current row the form's own kind is returned, which keeps the result usable for captions and
// rights.
const DocumentKind& DocumentForm::pendingKind() const {
    if (!m_pending.active() || m_pending.isEmpty() || m_pending.recNo() < 0) return *m_kind;
    return kindOfNumber(m_pending.field(L(tablesOf(*m_kind).number)).asString());
}

// Describes the focused pending document. A header id of 0 means there is none, and callers test
// that before acting. The table descriptions come from the row's kind, since column names may
// differ from those of the form's own kind.
DocTarget DocumentForm::pendingTarget() const {
    const DocumentKind& k = pendingKind();
    DocTarget t{k.code, LineStore::Pending};
    if (!m_pending.active() || m_pending.isEmpty() || m_pending.recNo() < 0) return t;
    const EntryTables& e = tablesOf(k);
    t.headerId = m_pending.field(QStringLiteral("id")).asInteger();
    t.number = m_pending.field(L(e.number)).asString();
    // A kind may name another date column for its pending list. The first ten characters drop a
    // time part: "2024-03-05 10:20:00" becomes "2024-03-05".
    t.date = m_pending.field(k.pendingDate.isEmpty() ? L(e.date) : k.pendingDate).asString().left(10);
    t.warehouse = m_pending.field(k.warehouseColumn).asString();
    if (!k.inWarehouseColumn.isEmpty()) t.inWarehouse = m_pending.field(k.inWarehouseColumn).asString();
    if (e.party) t.party = m_pending.field(L(e.party)).asString();
    return t;
}

// Copies the header fields common to the kinds. The paid amount, settlement and second warehouse
// are not set here. The supplier field receives the party code even when the party is a customer.
void DocumentForm::fillHeader(EntryHeader& h) const {
    h.proposedNo = number();
    h.date = dateText();
    h.supplier = partyCode();
    h.warehouse = warehouseCode();
    h.handler = handlerCode();
    h.note = tnote->text();
    h.account = comKmmc->currentText();
}

double DocumentForm::paidAmount() const {
    double v = 0;
    // The parse result is not checked: v starts at 0 and btnOKClick has already refused bad text
    // before it saves. Printing calls this without that check.
    ParseLineNumber(tsfje->text(), &v);
    return v;
}

bool DocumentForm::hasEntryLines() const { return m_lines.active() && !m_lines.isEmpty(); }

// Besides returning the id it moves the query to the grid's focused row. Callers depend on this
// when they read further fields, such as g_sn, from the query right afterwards. A result of 0
// means there is no line to work on.
qint64 DocumentForm::focusedLineId(ui::DataGrid* g, db::Query* q) const {
    if (!q->active() || q->isEmpty()) return 0;
    const int row = g->currentRow();
    if (row >= 0) q->moveTo(row);
    return q->field(QStringLiteral("id")).asInteger();
}

void DocumentForm::tellOutcome(const Outcome& o) const { ShowOutcome(o); }

// ---------------------------------------------------------------- sources with open lines

DocumentForm::OpenSourcesWidgets DocumentForm::addOpenSourcesPage(const OpenSourcesPage& page) {
    // Builds a page for choosing among source documents and returns its widgets to the caller. The
    // callbacks are copied into the connections, so the description may be a temporary; the two
    // queries are passed on as pointers and have to live as long as the grids use them. Object
    // names are fixed apart from those given in the description.
    OpenSourcesWidgets w;
    w.tab = new QWidget;
    QWidget* tab = w.tab;
    cxPage->addTab(tab, page.caption);
    auto* v = new QVBoxLayout(tab);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("开单日期："), tab));
    w.from = new QDateEdit(tab);
    w.from->setObjectName(QStringLiteral("tDate41"));
    ui::SetupDateEdit(w.from);
    w.to = new QDateEdit(tab);
    w.to->setObjectName(QStringLiteral("tDate42"));
    ui::SetupDateEdit(w.to);
    w.period = new ui::PeriodPresetButton(tab);
    // Choosing a preset period sets both dates and runs the search through the same callback as
    // the search button.
    w.period->setTarget(w.from, w.to, [cb = page.search] { cb(); });
    search->addWidget(w.from);
    search->addWidget(new QLabel(QStringLiteral("至"), tab));
    search->addWidget(w.to);
    search->addWidget(w.period);
    search->addWidget(new QLabel(page.keyCaption, tab));
    w.key = forms::MakeLineEdit(tab, QStringLiteral("tKey4"), 32);
    forms::RefuseSearchKeyChars(w.key);
    search->addWidget(w.key, 1);
    w.search = forms::MakeButton(tab, QStringLiteral("btnSearch4"), QStringLiteral("查询(F2)"));
    search->addWidget(w.search);
    v->addLayout(search);

    auto* buttons = new QHBoxLayout;
    w.whole = forms::MakeButton(tab, page.wholeName, page.wholeCaption);
    w.cancel = forms::MakeButton(tab, page.cancelName, page.cancelCaption);
    w.exportButton = forms::MakeButton(tab, QStringLiteral("btn_Export4"), QStringLiteral("导出"));
    auto* exit4 = forms::MakeButton(tab, QStringLiteral("btn_Exit4"), QStringLiteral("退出"));
    for (QPushButton* b : {w.whole, w.cancel, w.exportButton}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit4);
    v->addLayout(buttons);

    auto* split = new QSplitter(Qt::Vertical, tab);
    w.sources = new ui::DataGrid(split);
    w.sources->setObjectName(QStringLiteral("cxGrid7"));
    setupGrid(w.sources, page.sourceColumns, false);
    w.sources->setQuery(page.sources);
    auto* linesBox = new QWidget(split);
    auto* lv = new QVBoxLayout(linesBox);
    lv->setContentsMargins(0, 0, 0, 0);
    w.linesLabel = new QLabel(linesBox);
    w.linesLabel->setObjectName(page.linesLabelName);
    lv->addWidget(w.linesLabel);
    w.lines = new ui::DataGrid(linesBox);
    w.lines->setObjectName(QStringLiteral("cxGrid8"));
    setupGrid(w.lines, page.lineColumns, false);
    w.lines->setQuery(page.lines);
    lv->addWidget(w.lines, 1);
    split->addWidget(w.sources);
    split->addWidget(linesBox);
    v->addWidget(split, 1);

    connect(w.search, &QPushButton::clicked, this, [cb = page.search] { cb(); });
    connect(w.key, &QLineEdit::returnPressed, this, [cb = page.search] { cb(); });
    connect(w.sources, &ui::DataGrid::currentRowChanged, this, [cb = page.currentChanged] { cb(); });
    connect(w.whole, &QPushButton::clicked, this, [cb = page.takeWhole] { cb(); });
    connect(w.cancel, &QPushButton::clicked, this, [cb = page.cancelRest] { cb(); });
    connect(w.exportButton, &QPushButton::clicked, this, [cb = page.exportSources] { cb(); });
    connect(exit4, &QPushButton::clicked, this, [this] { cancelPressed(); });
    return w;
}

void DocumentForm::resetOpenSourcesPage(const OpenSourcesWidgets& w, const Columns& sourceColumns,
                                        const Columns& lineColumns) {
    // Starts the page over with the current month up to today and an empty key. It does not
    // search; the caller does that when it needs rows. Column visibility and the right to take a
    // whole source are evaluated afresh.
    const ui::DateRange month = ui::CurrentMonthToDate();
    w.from->setDate(month.from);
    w.to->setDate(month.to);
    w.key->clear();
    w.whole->setEnabled(kind().addGoods.allowed());
    ShowGridColumns(w.sources, sourceColumns);
    ShowGridColumns(w.lines, lineColumns);
}

QString DocumentForm::currentSourceNo(ui::DataGrid* g, db::Query* q, const QString& field) {
    if (!q->active() || q->isEmpty()) return {};
    const int row = g->currentRow();
    // Without a focused row the first record is used, so a non-empty list gives a source number
    // even before the user has clicked in it. The query is left on that record.
    q->moveTo(row < 0 ? 0 : row);
    return q->field(field).asString();
}

// ---------------------------------------------------------------- activation

void DocumentForm::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show, such as restoring a minimised window, must not run the activation: it
    // would reset the fields of an entry in progress.
    if (!e->spontaneous()) FormActivate();
}

// Refills the choice lists from the database. The selections made in initTab depend on it, so it
// has to run first.
void DocumentForm::fillLists() {
    FillEmployeeCombo(comUser, m_kind->handlerFlag);
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    FillSettlementCombo(comJsfs, m_kind->settlementKind);
    // With this setting on, operators other than the administrator role are offered just the
    // warehouses their own condition admits. The pending list applies a matching limit in
    // appendPendingFilters.
    if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode)
        FillCodedComboWhere(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                            QStringLiteral("id"), OperatorWarehouseWhere());
    else
        FillCodedCombo(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"));
    if (comCkIn) {
        // Goods may go to any warehouse; the second one is proposed.
        FillCodedCombo(comCkIn, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"));
        // Three warehouses give index 1, a single one gives 0 and an empty list gives -1, which
        // means no selection.
        comCkIn->setCurrentIndex(comCkIn->count() > 1 ? 1 : comCkIn->count() - 1);
    }
    FillCodedCombo(comKmmc, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                   QStringLiteral("id"));
}

// Applies rights and settings to the buttons, columns and money fields. Handlers test isEnabled or
// isVisible on these buttons, so the states set here also guard the menu entries and keys that
// lead to the same handlers.
void DocumentForm::applyRights() {
    const bool add = m_kind->addGoods.allowed();
    btnAdd->setEnabled(add);
    btnInOut->setVisible(m_kind->importLines && !m_kind->importMenuHidden);
    btnInOut->setEnabled(add);
    btnAddNew->setVisible(add && m_kind->addNewGoods.allowed());
    const bool audit = m_kind->audit.allowed();
    btn_Check->setEnabled(audit);
    btnRChk->setEnabled(audit);
    btn_Dele->setEnabled(m_kind->deletePending.allowed());
    btn_Date->setEnabled(m_kind->changeDate.allowed());
    btnPrin->setEnabled(!IsTrue(cs_bcqdy));
    ShowGridColumns(cxGrid1, m_kind->lineColumns);
    ShowGridColumns(cxGrid2, m_kind->pendingColumns);
    ShowGridColumns(cxGrid3, m_kind->pendingLineColumns);
    // The total is a quantity for quantity-only lines: shown to all, with no money fields beside it.
    const bool quantityOnly = tablesOf(*m_kind).quantityOnly;
    const bool money = m_kind->moneyFields && !quantityOnly;
    const bool amounts = m_kind->viewAmounts.allowed();
    // A kind with quantity-only lines shows the total even without the right to see amounts. For
    // other kinds the total needs both that right and money fields on the kind.
    showWithCaption(tyfje, quantityOnly || (amounts && money));
    showWithCaption(tsfje, amounts && m_kind->paidFields && money);
    comKmmc->setEnabled(IsTrue(cs_xjyh));
    showWithCaption(comKmmc, money);
    // The source number field depends on a setting and on the kind having paid fields, not on the
    // right to see amounts.
    showWithCaption(tsn2, IsTrue(cs_ysdh) && m_kind->paidFields && money);
}

void DocumentForm::FormActivate() {
    // While documents are being printed in a batch, a show must leave the form's state as it is.
    if (BatchPrinting()) return;
    btnOK->setEnabled(true);
    // The lists come before initTab, which selects entries in them. The barcode panel is decided
    // again after applyRights, because its visibility depends on btnAdd and initTab still saw the
    // button's earlier state.
    fillLists();
    initTab();
    applyRights();
    showBarcodePanel();
    if (barcodePanel->isVisible()) barcodePanel->focusEdit();
}

void DocumentForm::showBarcodePanel() {
    // Scanning adds goods: it goes with the right to add them.
    barcodePanel->setVisible(m_kind->barcodeEntry && btnAdd->isEnabled());
}

// Prepares an empty entry, both on activation and after a successful save. Order matters: the date
// is settled before the number is proposed from it, and openGridViewData then reads the lines
// stored under that number.
void DocumentForm::initTab() {
    btnOK->setEnabled(true);
    tsn2->clear();
    tnote->clear();
    tsfje->setText(QStringLiteral("0"));
    cxPage->setCurrentIndex(0);
    if (m_kind->hasParty()) {
        if (m_kind->partyTable == QLatin1String("jxc_khxx")) setParty(GetDefaultCustomerCode(), GetDefaultCustomerName());
        else setParty(GetDefaultSupplierCode(), GetDefaultSupplierName());
    }
    // With the setting on, the date of the previous document is kept for the next one. m_shownDate
    // is empty the first time, so a new form starts with today either way.
    if (cs_djrq == QLatin1String("0") || cs_djrq.isEmpty() || m_shownDate.isEmpty()) {
        m_settingDate = true;
        dateCg->setDate(os::Clock::today());
        m_settingDate = false;
    }
    m_shownDate = dateText();
    openGridViewData(ProposeDocNo(m_kind->code, dateText()));
    const QString wh = GetDefaultWarehouseName();
    const int w = comCk->findText(wh);
    // The default warehouse is looked up by name; if it is missing from the list the first one is
    // taken, and an empty list gives -1.
    comCk->setCurrentIndex(w >= 0 ? w : (comCk->count() > 0 ? 0 : -1));
    if (comKmmc->count() > 0) comKmmc->setCurrentIndex(0);
    bool ok = false;
    const int settle = cs_activatets.toInt(&ok);
    // The setting is a position in the settlement list: with four choices "2" selects the third,
    // while "9", a negative number or text that is not a number falls back to the first.
    comJsfs->setCurrentIndex(ok && settle >= 0 && settle < comJsfs->count() ? settle : 0);
    if (pnlParty) {
        pnlParty->hidePanel();
        pnlGhs2->hidePanel();
        const bool edit = m_kind->editParties.allowed();
        // The panel's buttons are looked up by object name and may be absent. Each needs the right
        // to edit parties and a caption from the kind.
        if (auto* add = pnlParty->findChild<QPushButton*>(QStringLiteral("btnPartyAdd")))
            add->setVisible(edit && !m_kind->partyAddCaption.isEmpty());
        if (auto* modi = pnlParty->findChild<QPushButton*>(QStringLiteral("btnPartyModi")))
            modi->setVisible(edit && !m_kind->partyModifyCaption.isEmpty());
    }
    resetExtras();
    followLines(hasEntryLines());
    showBarcodePanel();
}

// Changes code, text field and dependants together. Writing tghs alone would leave the former
// party's code in m_partyCode.
void DocumentForm::setParty(const QString& code, const QString& name) {
    m_partyCode = code;
    tghs->setText(name);
    partyChanged();
}

// The one place that changes the entry's number on screen: member, label, lines and total move
// together. The number precedes OwnParams because linesSql places its own-rows condition after the
// number. Calling it with the current number serves as a refresh.
void DocumentForm::openGridViewData(const QString& no) {
    m_number = no;
    jsn->setText(no);
    m_lines.setConnection(MainDb());
    m_lines.open(linesSql(*m_kind, true), QVariantList{no} + OwnParams());
    showLineButtons();
    updateBottomJe();
}

void DocumentForm::showLineButtons() {
    // Everything that depends on there being lines is settled here after each reread, including
    // the locks on warehouse and party.
    const bool any = hasEntryLines();
    btnModi->setVisible(any);
    btnDel->setVisible(any);
    btnPz->setVisible(any && IsTrue(cs_cs020) && bool(m_kind->takePhotos));
    btnPrin->setVisible(any && !IsTrue(cs_bcqdy));
    followLines(any);
    linesChanged(any);
}

// For kinds that ask for it, the warehouse or party is fixed as soon as one line exists and freed
// again when the last line goes. An open picker is closed too, since it could still deliver
// another party.
void DocumentForm::followLines(bool any) {
    if (m_kind->warehouseFollowsLines) comCk->setEnabled(!any);
    if (m_kind->partyFollowsLines) {
        tghs->setEnabled(!any);
        btnGhs->setEnabled(!any);
        if (any && pnlParty) pnlParty->hidePanel();
    }
}

void DocumentForm::switchKind(const DocumentKind& kind) {
    // The kind is replaced first, because the table names, the number proposal and the total below
    // depend on it. This method updates the date caption, date, number and lines; columns and
    // other captions stay as they were built.
    m_kind = &kind;
    m_dateCaption->setText(kind.dateCaption);
    m_settingDate = true;
    dateCg->setDate(os::Clock::today());
    m_settingDate = false;
    m_shownDate = dateText();
    openGridViewData(ProposeDocNo(kind.code, dateText()));
}

void DocumentForm::reopenEntryLines(qint64 focusId) {
    openGridViewData(m_number);
    // locate moves the query and setCurrentRow moves the grid; both are needed for the focus to be
    // on the same line. A line that no longer exists leaves the position after the reread.
    if (focusId > 0 && m_lines.locate(QStringLiteral("id"), focusId)) cxGrid1->setCurrentRow(m_lines.recNo());
}

void DocumentForm::updateBottomJe() {
    if (!m_kind->moneyFields) return;
    // The total is computed by the service from the stored lines, not summed from the grid, so it
    // has to be called after a line has been written.
    const double due = EntryDue(m_kind->code, m_number);
    if (tablesOf(*m_kind).quantityOnly) {
        // For quantity-only lines the figure is a quantity and gets the quantity format, without
        // touching the paid amount.
        tyfje->setText(FormatFloat(QtyDisplayFormat(), due));
        return;
    }
    tyfje->setText(amountText(due));
    // When the kind lets the paid amount follow, each refresh overwrites what was typed in tsfje
    // with the new total.
    if (m_kind->paidFollowsDue && m_kind->paidFollowsDue()) tsfje->setText(amountText(due));
}

void DocumentForm::showEntryDate(const QDate& date) {
    // Shows a date without treating it as a user's change: neither the number nor the lines move,
    // so the caller must see to them.
    m_settingDate = true;
    dateCg->setDate(date);
    m_settingDate = false;
    m_shownDate = dateText();
}

// Moves the whole entry when the user picks another date. From 2024-03-05 to 2024-03-07,
// RedateEntry puts the lines under a number for the new date and returns it in moved, which is
// then opened. m_shownDate holds the last date that took effect and is what a refused change goes
// back to.
void DocumentForm::dateChanged() {
    QString date = dateText();
    // A date a year ahead is refused whatever the kind; a later one than
    // today is asked about where the kind asks.
    if (date > today() && (m_kind->askFutureDate || !DocumentDateRefusal(date).isEmpty()) &&
        !DocumentDateAccepted(date)) {
        m_settingDate = true;
        dateCg->setDate(os::Clock::today());
        m_settingDate = false;
        date = dateText();
    }
    // Picking the same date, or falling back to today when today is already shown, leaves the
    // number alone.
    if (date == m_shownDate) return;
    QString moved;
    const Outcome o = RedateEntry(m_kind->code, m_number, date, &moved);
    if (!o.ok()) {
        // Nothing moved: the old date and number stay, and the user is told why.
        ShowOutcome(o);
        m_settingDate = true;
        dateCg->setDate(QDate::fromString(m_shownDate, QStringLiteral("yyyy-MM-dd")));
        m_settingDate = false;
        return;
    }
    m_shownDate = date;
    openGridViewData(moved);
}

// ---------------------------------------------------------------- lines

bool DocumentForm::editCheck(ui::DataGrid* g, int row, const QString& field, QVariant& value, bool pending) {
    Q_UNUSED(g)
    db::Query* q = pending ? &m_pendingLines : &m_lines;
    // Takes the line's id and the typed text now, because by the time the deferred call runs the
    // editor is closed and the cursor may stand elsewhere.
    q->moveTo(row);
    const qint64 id = q->field(QStringLiteral("id")).asInteger();
    // Table columns carry the kind's prefix and the service expects the name without it: with a
    // prefix of two letters, "absl" becomes "sl".
    const QString suffix = field.mid(QString::fromLatin1(tablesOf(*m_kind).prefix).size());
    // A value that arrives as a double is written out as a plain figure, so the service gets text
    // it can parse as if it had been typed.
    const QString text = value.typeId() == QMetaType::Double ? numbers::PlainFigure(value.toDouble()) : value.toString();
    // The service writes the line; the grid is read again once the edit ends.
    QTimer::singleShot(0, this, [this, id, suffix, text, pending] {
        // The line is found again by id, since a row number could point to another line if the
        // query was reread in between.
        if (pending) {
            m_pendingLines.locate(QStringLiteral("id"), id);
        } else {
            m_lines.locate(QStringLiteral("id"), id);
        }
        setChange(text, suffix, pending);
    });
    // Refusing the value keeps the grid from storing it; the reread in setChange brings the
    // accepted value into view.
    return false;
}

// Writes one field of the line the query stands on, which editCheck has just located. The field
// name comes without the table prefix.
void DocumentForm::setChange(const QString& value, const QString& field, bool pending) {
    db::Query* q = pending ? &m_pendingLines : &m_lines;
    if (!q->active() || q->isEmpty()) return;
    const qint64 id = q->field(QStringLiteral("id")).asInteger();
    QString no = m_number;
    QString notice;
    // A quantity the user does not confirm ends here with nothing written, so no reread is needed.
    if (!LineEditConfirmed(field, value)) return;
    // A refusal names the column typed into.
    const ui::GridColumn* column =
        (pending ? cxGrid3 : cxGrid1)->column(QString::fromLatin1(tablesOf(*m_kind).prefix) + field);
    // For an entry the service may return another number through this pointer, and the form takes
    // it over below. A saved document keeps its number, so none is passed.
    const Outcome o = EditLineField(m_kind->code, pending ? LineStore::Pending : LineStore::Entry, id, field, value,
                                    pending ? nullptr : &no, dateText(), &notice, column ? column->caption() : QString());
    if (!o.ok()) ShowOutcome(o);
    else if (!notice.isEmpty()) ui::Info(notice);
    if (pending) {
        // The totals come first: that call rereads the list and with it the lines, which loses the
        // focus. Opening the lines once more with the id puts the cursor back on the edited line.
        // This runs after a refusal too, so the grid shows the stored value again.
        updateCheckShdjYfje();
        reopenPendingLines(id);
    } else {
        m_number = no;
        reopenEntryLines(id);
    }
}

void DocumentForm::btnAddClick() {
    // Repeated here because the context menu and the add key reach this method without going
    // through the button.
    if (!btnAdd->isEnabled() || !m_kind->pickGoods) return;
    if (comCk->count() == 0) {
        ui::Info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    // Kinds that need the party before goods are stopped here; for the others btnOKClick asks for
    // it at save if it is required.
    if (m_kind->hasParty() && m_kind->partyBeforeGoods && tghs->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("请选择") + m_kind->partyCaption + QStringLiteral("！"));
        tghs->setFocus();
        return;
    }
    DocTarget t = entryTarget();
    m_kind->pickGoods(t);
    // The number is read back from the target, so a change made by the goods picker is taken over
    // before the lines are read.
    openGridViewData(t.number);
    if (!returnToBarcodeBox()) comUser->setFocus();
}

void DocumentForm::btnImportClick() {
    if (!m_kind->importLines || !btnInOut->isEnabled()) return;
    // As in btnAddClick, the import works on a target whose number may change, and the lines are
    // read under the number it ends with.
    DocTarget t = entryTarget();
    m_kind->importLines(t);
    openGridViewData(t.number);
}

void DocumentForm::btnAddNewClick() {
    // applyRights hides this button without the right to create goods, so its visibility stands
    // for that right when F9 calls this method from the keyboard.
    if (!btnAddNew->isVisible() || !btnAdd->isEnabled()) return;
    const QString goods = AddNewGoods(*m_kind);
    if (goods.isEmpty() || !m_kind->editLine) return;
    DocTarget t = entryTarget();
    // The line id is 0 because no line exists yet; the code of the goods just created is passed
    // instead.
    m_kind->editLine(t, LineEditMode::NewGoods, 0, goods);
    openGridViewData(t.number);
    returnToBarcodeBox();
}

void DocumentForm::btnModiClick() {
    const qint64 id = focusedLineId(cxGrid1, &m_lines);
    if (id == 0 || !m_kind->editLine) return;
    DocTarget t = entryTarget();
    // focusedLineId has put the query on the focused row, so g_sn belongs to the same line as id.
    m_kind->editLine(t, LineEditMode::EditLine, id, m_lines.field(QStringLiteral("g_sn")).asString());
    reopenEntryLines(id);
    returnToBarcodeBox();
}

void DocumentForm::btnDelClick() {
    const qint64 id = focusedLineId(cxGrid1, &m_lines);
    if (id == 0) return;
    // A kind may supply its own deletion; otherwise the common service deletes by id. The lines
    // are reread whatever the result, so the grid agrees with the database after a failure as
    // well.
    if (!ui::Ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    const Outcome o = m_kind->deleteEntryLine ? m_kind->deleteEntryLine(entryTarget(), id)
                                              : DeleteEntryLine(m_kind->code, id);
    if (!o.ok()) ShowOutcome(o);
    openGridViewData(m_number);
}

void DocumentForm::scanBarcode(const QString& scanned) {
    if (!m_kind->addGoods.allowed()) return;  // scanning adds lines
    // Whatever the scan did (a line, a message, a dialog it opened), the
    // next scan goes to the barcode box again.
    struct BackToBarcodeBox {
        DocumentForm* form;
        // A destructor does this, so the focus also returns on each of the early exits below.
        ~BackToBarcodeBox() { form->returnToBarcodeBox(); }
    } backToBox{this};
    QString code = scanned;
    // Only the full-width comma is looked for: "123，abc" is cut to "123", and the box then shows
    // the part actually used.
    if (m_kind->cutBarcodeAtComma && code.contains(QStringLiteral("，"))) {
        code = code.left(code.indexOf(QStringLiteral("，"))).trimmed();
        barcodePanel->tSptm->setText(code);
    }
    DocTarget t = entryTarget();
    const bool refuseDuplicate = m_kind->oneLinePerGoods || barcodePanel->refuseDuplicates();
    // Three outcomes follow: a refusal, a success without a line id where the code may or may not
    // be spent, and a success with the id of the line added or raised.
    const ScanResult r = scanLine(t, code, refuseDuplicate);
    const QString no = t.number;
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        // The code is left in the box for correction unless the scan asks to clear it or the goods
        // are already on the document. The second case is recognised by the beginning of the
        // message, so rewording that message changes this behaviour.
        if (r.clearCode || r.outcome.text().startsWith(QStringLiteral("该商品已添加"))) barcodePanel->clear();
        return;
    }
    if (r.lineId == 0) {
        if (!r.clearCode) return;
        // The line editor wrote the line (or the user stopped): the code is spent.
        barcodePanel->clear();
        openGridViewData(no);
        return;
    }
    // The number must be stored before the reread, because reopenEntryLines opens whatever
    // m_number names.
    m_number = no;
    reopenEntryLines(r.lineId);
    barcodePanel->clear();
    // The reread has just focused the scanned line, so the editor opens on that one.
    if (barcodePanel->openEditorAfterAdd()) btnModiClick();
}

// The result tells whether the box took the focus; btnAddClick moves on to the handler when it did
// not.
bool DocumentForm::returnToBarcodeBox() {
    if (!barcodePanel->isVisible()) return false;
    barcodePanel->focusEdit();
    return true;
}

// Both routes can change t.number: the kind's callback gets the target and the common scan a
// pointer to the number. scanBarcode takes it from there.
ScanResult DocumentForm::scanLine(DocTarget& t, const QString& code, bool refuseDuplicate) {
    return m_kind->scanLine ? m_kind->scanLine(t, code, refuseDuplicate)
                            : ScanBarcode(m_kind->code, &t.number, dateText(), code, refuseDuplicate);
}

void DocumentForm::btnPzClick() {
    if (!hasEntryLines() || !m_kind->takePhotos) return;
    m_kind->takePhotos(m_number);
}

QMap<QString, QString> DocumentForm::entryPrintVariables() const {
    // The entry has no saved header, so the values come from the fields on screen and from the
    // current company and operator data.
    QMap<QString, QString> v;
    v[QStringLiteral("comName")] = c_name;
    v[QStringLiteral("comTele")] = c_tele;
    v[QStringLiteral("comLxr")] = c_lxr;
    v[QStringLiteral("comAddress")] = c_address;
    v[QStringLiteral("ghsName")] = tghs->text().trimmed();
    v[QStringLiteral("ckName")] = comCk->currentText();
    v[QStringLiteral("jhDate")] = dateText();
    v[QStringLiteral("Note")] = tnote->text();
    v[QStringLiteral("aName")] = CurrentOperatorName;
    v[QStringLiteral("gldjh2")] = tsn2->text().trimmed();
    v[QStringLiteral("uName")] = comUser->currentText();
    v[QStringLiteral("Kmmc")] = comKmmc->currentText();
    v[QStringLiteral("checker")] = QString();
    v[QStringLiteral("chkrq")] = QString();
    v[QStringLiteral("xxyh")] = QString();
    v[QStringLiteral("xxyf")] = tyfje->text();
    v[QStringLiteral("xxsf")] = amountText(paidAmount());
    // The figures are brought to two decimals before being written out in Chinese capitals,
    // independently of the decimals set for amounts.
    v[QStringLiteral("yf")] = MoneyToChineseUpper(FormatFloat(QStringLiteral("0.00"), db::toNumber(tyfje->text())));
    v[QStringLiteral("sf")] = MoneyToChineseUpper(FormatFloat(QStringLiteral("0.00"), paidAmount()));
    // Kinds without a party return before the contact details, so those three names are then
    // absent from the map.
    if (!m_kind->hasParty()) return v;
    const db::ResultSet party = MainDb()->select(
        QStringLiteral("select %1, %2, %3 from %4 where %5=? order by id limit 1")
            .arg(m_kind->partyKey.left(m_kind->partyKey.indexOf(QLatin1Char('_'))) + QStringLiteral("_lxr"),
                 m_kind->partyKey.left(m_kind->partyKey.indexOf(QLatin1Char('_'))) + QStringLiteral("_tele"),
                 m_kind->partyKey.left(m_kind->partyKey.indexOf(QLatin1Char('_'))) + QStringLiteral("_address"),
                 m_kind->partyTable, m_kind->partyKey),
        {m_partyCode});
    // A party code that finds no row gives three empty values, which print as blanks.
    const QVector<QVariant> row = party.rows.isEmpty() ? QVector<QVariant>(3) : party.rows.front();
    v[QStringLiteral("ghsLxr")] = db::valueText(row.value(0));
    v[QStringLiteral("ghsTele")] = db::valueText(row.value(1));
    v[QStringLiteral("ghsAddress")] = db::valueText(row.value(2));
    return v;
}

void DocumentForm::printEntry(bool preview) {
    // The setting blocks printing before the document is saved. It is tested here as well as on
    // the button, because the menus call this directly.
    if (!hasEntryLines() || IsTrue(cs_bcqdy)) return;
    // The two warehouses are compared by the names shown, as in btnOKClick.
    if (comCkIn && comCkIn->currentText() == comCk->currentText()) {
        ui::Info(m_kind->texts.sameWarehouse);
        return;
    }
    PrintDocument(*m_kind, m_number, preview ? PrintOutput::Preview : PrintOutput::PrinterDialog,
                  entryPrintVariables());
    showLineButtons();
}

// ---------------------------------------------------------------- save and close

bool DocumentForm::btnOKClick() {
    // The button is disabled while saving, so a second F5 during that time ends here.
    if (!btnOK->isEnabled()) return false;
    if (!hasEntryLines()) {
        ui::Info(m_kind->texts.noLines);
        return false;
    }
    // The checks stop at the first gap, and all of them run before the question, so the user is
    // not asked to confirm an entry that cannot be saved.
    if (m_kind->hasParty() && m_kind->partyRequired && tghs->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("请选择") + m_kind->partyCaption + QStringLiteral("！"));
        tghs->setFocus();
        return false;
    }
    if (comUser->currentText().isEmpty()) {
        ui::Info(QStringLiteral("请选择经办人！"));
        return false;
    }
    if (comCk->currentText().isEmpty()) {
        ui::Info(m_kind->texts.noWarehouse);
        return false;
    }
    if (comCkIn && comCkIn->currentText().isEmpty()) {
        ui::Info(m_kind->texts.noInWarehouse);
        return false;
    }
    if (comCkIn && comCkIn->currentText() == comCk->currentText()) {
        ui::Info(m_kind->texts.sameWarehouse);
        return false;
    }
    if (!FieldsAreAmounts({tsfje})) return false;
    if (!checkExtras()) return false;
    // Used here just to choose the wording of the question.
    const bool auditNow = AuditsAtSave();
    if (!ui::Ask(auditNow ? m_kind->texts.saveAuditQuestion : m_kind->texts.saveQuestion)) return false;
    btnOK->setEnabled(false);
    const SaveResult r = saveEntry();
    // Enabled again on both outcomes, so that a failed save can be corrected and repeated.
    btnOK->setEnabled(true);
    if (!r.outcome.ok()) {
        // Nothing was written: the entry stays on screen as it was.
        ShowOutcome(r.outcome);
        openGridViewData(m_number);
        return false;
    }
    if (!r.notice.isEmpty()) ui::Info(r.notice);
    // Has to precede initTab, which clears the fields and moves on to a new number.
    afterSave(r);
    initTab();
    return true;
}

// Returns true when the window may close. Answering yes makes that depend on the save; no discards
// the stored lines and closes even if discarding reports an error; cancel keeps everything. An
// entry without lines closes without a question.
bool DocumentForm::closeAllowed() {
    if (!hasEntryLines()) return true;
    switch (ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
    case ui::IDYES:
        // A save that did not go through keeps the window and its entry.
        return btnOKClick();
    case ui::IDNO: {
        const Outcome o = DiscardEntryLines(m_kind->code, m_number);
        if (!o.ok()) ShowOutcome(o);
        return true;
    }
    default:
        return false;
    }
}

void DocumentForm::cancelPressed() {
    if (!closeAllowed()) return;
    // The queries are closed only after permission to leave, since a refused close returns to a
    // form that still needs them.
    m_lines.close();
    m_pending.close();
    m_pendingLines.close();
    reject();
}

void DocumentForm::closeEvent(QCloseEvent* e) {
    // Closing by the window frame goes through the same question as the exit buttons; ignoring the
    // event keeps the window open.
    if (!closeAllowed()) {
        e->ignore();
        return;
    }
    ui::BaseDialog::closeEvent(e);
}

void DocumentForm::addPressed() {
    // The shared add key means a new line on the entry page and a search on any other page.
    if (cxPage->currentIndex() == 0) btnAddClick();
    else btnSearch2Click();
}

void DocumentForm::keyPressEvent(QKeyEvent* e) {
    // F9 is taken only on the entry page; elsewhere it goes to the base dialog like the remaining
    // keys.
    if (e->key() == Qt::Key_F9 && cxPage->currentIndex() == 0) {
        btnAddNewClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- pending page

void DocumentForm::btnSearch2Click() {
    auto text = [](const QLineEdit* e) {
        const QString t = SanitizeInput(e->text().trimmed());
        // These words are display texts for all or the current party. They must not reach the
        // query as a name, so they become an empty filter.
        return t == QStringLiteral("全部供货商") || t == QStringLiteral("当前供货商") ||
                       t == QStringLiteral("全部客户") || t == QStringLiteral("当前客户")
                   ? QString()
                   : t;
    };
    openPendingList(text(tGhsName), text(tKey), comOrder->currentIndex() == 1);
    // Called directly, because a new result can leave the grid's row number unchanged while the
    // document in that row is another one.
    setShspList();
    // A refresh from the entry page must not pull the focus over to a grid that is not on show.
    if (cxPage->currentIndex() == 1) cxGrid2->setFocus();
}

void DocumentForm::appendPendingFilters(QString& sql, QVariantList& p, const QString& party, const QString& key,
                                        const QString& numberColumn, const QString& noteColumn,
                                        const PartySearch& columns) {
    // The operator's code has to occur in the warehouse's operator list; a null list counts as
    // empty and hides the document. The base query must use c for the warehouse and h for the
    // header, as these conditions name both.
    if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode) {
        sql += QStringLiteral(" and instr(coalesce(c.ck_asn,''), ?) > 0");
        p << CurrentOperatorCode;
    }
    // The escape clause belongs to the pattern built by LikeContainsPattern, so that wildcard
    // characters typed by the user are matched as ordinary characters.
    const QString esc = QStringLiteral(" like ? escape '\\'");
    if (!party.isEmpty()) {
        sql += QStringLiteral(" and (%2%1 or %3%1 or %4%1)").arg(esc, columns.name, columns.quickCode, columns.code);
        const QString pattern = LikeContainsPattern(party);
        // One value per placeholder, in the order of the text: three for the party, four for the
        // key. With both filters given to an administrator, seven values are added; another column
        // needs another value here.
        p << pattern << pattern << pattern;
    }
    if (!key.isEmpty()) {
        sql += QStringLiteral(" and (h.%2%1 or c.ck_name%1 or h.ck_sn%1 or h.%3%1)").arg(esc, numberColumn, noteColumn);
        const QString pattern = LikeContainsPattern(key);
        p << pattern << pattern << pattern << pattern;
    }
}

void DocumentForm::selectPending(qint64 headerId) {
    // An id of 0, or one that the current filter no longer returns, leaves the row where it is.
    // The lines below are refreshed in either case.
    if (headerId > 0 && m_pending.locate(QStringLiteral("id"), headerId)) cxGrid2->setCurrentRow(m_pending.recNo());
    setShspList();
}

// Brings the lower half in line with the focused document. The rights come from that document's
// kind, as a mixed list may allow for one row what it refuses for the next.
void DocumentForm::setShspList() {
    const DocTarget t = pendingTarget();
    const bool any = t.headerId > 0;
    const DocumentKind& k = pendingKind();
    btnTab2Add->setEnabled(any && k.addPendingGoods.allowed());
    btnTab2Modi->setEnabled(any);
    btnTab2Dele->setEnabled(any && k.deletePending.allowed());
    if (!any) {
        // With no document the lines of the previous one are closed, or they would stay visible
        // under an empty list.
        m_pendingLines.close();
        lblShGhs->clear();
        return;
    }
    lblShGhs->setText(pendingLinesCaption());
    reopenPendingLines();
}

QString DocumentForm::pendingLinesCaption() const {
    const DocumentKind& k = pendingKind();
    // Kinds without a party identify the document by its number instead of a party name.
    if (!k.hasParty()) return QStringLiteral("单号：") + pendingTarget().number;
    return k.partyCaption + QStringLiteral("：") + m_pending.field(k.partyName).asString();
}

void DocumentForm::reopenPendingLines(qint64 focusId) {
    const DocTarget t = pendingTarget();
    if (t.headerId == 0) return;
    m_pendingLines.setConnection(MainDb());
    // The lines are not limited to the current operator's, since a saved document can be someone
    // else's. The kind comes from the number, which decides the table and columns to read.
    m_pendingLines.open(linesSql(kindOfNumber(t.number), false), {t.number});
    if (focusId > 0 && m_pendingLines.locate(QStringLiteral("id"), focusId))
        cxGrid3->setCurrentRow(m_pendingLines.recNo());
}

void DocumentForm::updateCheckShdjYfje() {
    // The target is kept before the search, because the search rereads the list and moves its
    // cursor. Its id then leads back to the same document.
    const DocTarget t = pendingTarget();
    if (t.headerId == 0) return;
    const Outcome o = UpdatePendingTotals(t.kind, t.headerId);
    if (!o.ok()) ShowOutcome(o);
    btnSearch2Click();
    selectPending(t.headerId);
}

void DocumentForm::btn_ChaKanClick() {
    const DocTarget t = pendingTarget();
    if (t.headerId == 0) return;
    PrintDocument(pendingKind(), t.number, PrintOutput::Preview);
}

void DocumentForm::btnRChkClick() {
    const DocTarget t = pendingTarget();
    const DocumentKind& k = pendingKind();
    if (t.headerId == 0 || !btnRChk->isEnabled() || !k.confirmAudit) return;
    // The answer is either the word "ok" or the message to show, so the text itself is the result
    // to test.
    const QString allowed = CheckAuditAllowed(t.number, t.date);
    if (allowed != QLatin1String("ok")) {
        ui::Info(allowed);
        return;
    }
    k.confirmAudit(t);
    // The list is read again whether or not the audit went through, which removes an audited
    // document from it.
    btnSearch2Click();
}

void DocumentForm::btn_CheckClick() {
    if (!m_pending.active() || m_pending.isEmpty() || !btn_Check->isEnabled() || !m_kind->auditSaved) return;
    if (!ui::Ask(m_kind->texts.auditAllQuestion)) return;
    const EntryTables& e = tablesOf(*m_kind);
    const QString dateColumn = m_kind->pendingDate.isEmpty() ? L(e.date) : m_kind->pendingDate;
    // Ids, numbers and dates are copied out first: an audit or its messages may reread the list,
    // and the loop must not depend on the query's state.
    QVector<QPair<qint64, QStringList>> docs;
    for (int r = 0; r < m_pending.recordCount(); ++r)
        docs.append({m_pending.value(r, QStringLiteral("id")).toLongLong(),
                     {db::valueText(m_pending.value(r, L(e.number))), db::valueText(m_pending.value(r, dateColumn))}});
    QStringList report;  // the refusals told together (oneAuditReport)
    for (const auto& [id, d] : docs) {
        // Each document is checked and audited by itself; a refusal is told or collected and the
        // loop goes on with the next.
        const QString allowed = CheckAuditAllowed(d[0], d[1].left(10));
        if (allowed != QLatin1String("ok")) {
            if (m_kind->oneAuditReport) report << allowed;
            else ui::Info(allowed);
            continue;
        }
        // The kind is found per document, so a mixed list audits each with its own callback; a
        // kind without one is passed over.
        const DocumentKind& k = kindOfNumber(d[0]);
        if (!k.auditSaved) continue;
        const Outcome o = k.auditSaved(id);
        if (o.ok()) continue;
        if (m_kind->oneAuditReport) report << o.text();
        else ShowOutcome(o);
    }
    // The refresh comes before the collected report, so the list behind the message already shows
    // what is left.
    btnSearch2Click();
    if (!report.isEmpty()) ui::Info(report.join(QStringLiteral("\r\n\r\n")));
}

void DocumentForm::btn_DeleClick() {
    const DocTarget t = pendingTarget();
    if (t.headerId == 0 || !btn_Dele->isEnabled()) return;
    if (ui::Ask(QStringLiteral("您确定要删除“待审核”单据吗！"))) {
        const DocumentKind& k = pendingKind();
        // A kind's own deletion has priority over the common one. The list is reread even when the
        // user declines.
        const Outcome o = k.deleteDocument ? k.deleteDocument(t) : DeletePendingDocument(t.kind, t.headerId);
        if (!o.ok()) ShowOutcome(o);
    }
    btnSearch2Click();
}

void DocumentForm::btn_DateClick() {
    DocTarget t = pendingTarget();
    const DocumentKind& k = pendingKind();
    if (t.headerId == 0 || !btn_Date->isEnabled() || !k.changeHeader) return;
    // A false result means that nothing was changed, so list and selection are left alone.
    if (!k.changeHeader(t)) return;
    btnSearch2Click();
    // The changed document is found again by its id, because a new date may have given it another
    // place in the list.
    selectPending(t.headerId);
    // The entry page gets a fresh number for its date.
    const QString fresh = ProposeDocNo(m_kind->code, dateText());
    // The new number is used only for an empty entry. Lines already entered are stored under
    // m_number and would drop out of sight under another one.
    if (!hasEntryLines()) openGridViewData(fresh);
}

void DocumentForm::btn_ExportClick(const QString& given) { exportGrid(cxGrid2, m_kind->pendingTab, given); }

void DocumentForm::btnExportLinesClick(const QString& given) { exportGrid(cxGrid1, m_kind->entryTab, given); }

void DocumentForm::exportGrid(ui::DataGrid* grid, const QString& name, const QString& given) {
    // Nothing is asked or written for an empty grid.
    if (!grid->query() || !grid->query()->active() || grid->query()->isEmpty()) return;
    const QString path = given.isEmpty() ? forms::AskSaveFileName(this, QStringLiteral("导出到Excel"),
                                                                  QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                                  name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"))
                                         : given;
    // An empty path means that the user cancelled the file dialog; a path given by the caller
    // skips that dialog.
    if (path.isEmpty()) return;
    try {
        forms::ExportGrid(this, grid, path, name);
    } catch (const db::Error& e) {
        ui::Warn(e.message());
    }
}

void DocumentForm::btn_PrinClick() {
    if (!m_pending.active() || m_pending.isEmpty()) return;
    // Prints the list as shown in the grid, not the documents in it; btn_LxdyClick prints those.
    PrintGridList(cxGrid2, m_kind->texts.listReportTitle, this);
}

void DocumentForm::btn_LxdyClick() {
    if (!m_pending.active() || m_pending.isEmpty()) return;
    if (!ui::Ask(QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"))) return;
    const EntryTables& e = tablesOf(*m_kind);
    QStringList numbers;
    // The numbers are gathered before the first document is printed, so printing does not depend
    // on the list's cursor.
    for (int r = 0; r < m_pending.recordCount(); ++r) numbers << db::valueText(m_pending.value(r, L(e.number)));
    // A list of two kinds prints each kind's documents on its own template.
    QMap<const DocumentKind*, QStringList> byKind;
    // The key is the address of the kind, so kindOfNumber must return the same object for each
    // number of a kind. Within a kind the list order is kept; the order of the groups follows the
    // addresses.
    for (const QString& n : numbers) byKind[&kindOfNumber(n)] << n;
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) PrintDocuments(*it.key(), it.value());
}

void DocumentForm::btnTab2AddClick() {
    DocTarget t = pendingTarget();
    const DocumentKind& k = pendingKind();
    if (t.headerId == 0 || !btnTab2Add->isEnabled() || !k.pickGoods) return;
    // The picker returns true when it added something; only then are the totals, the list and the
    // lines refreshed.
    if (k.pickGoods(t)) updateCheckShdjYfje();
}

void DocumentForm::btnTab2ModiClick() {
    DocTarget t = pendingTarget();
    // Moves the lines query to the focused row, from which g_sn is read below.
    const qint64 id = focusedLineId(cxGrid3, &m_pendingLines);
    const DocumentKind& k = pendingKind();
    if (t.headerId == 0 || id == 0 || !k.editLine) return;
    if (k.editLine(t, LineEditMode::EditLine, id, m_pendingLines.field(QStringLiteral("g_sn")).asString()))
        updateCheckShdjYfje();
    // Runs after the totals because their refresh rereads the lines without a focus; this puts the
    // cursor back on the edited line.
    reopenPendingLines(id);
}

void DocumentForm::btnTab2DeleClick() {
    const DocTarget t = pendingTarget();
    const qint64 id = focusedLineId(cxGrid3, &m_pendingLines);
    if (t.headerId == 0 || id == 0 || !btnTab2Dele->isEnabled()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    bool gone = false;
    const DocumentKind& k = pendingKind();
    const Outcome o = k.deletePendingLine ? k.deletePendingLine(t, id, &gone)
                                          : DeletePendingLine(t.kind, t.headerId, id, &gone);
    if (!o.ok()) ShowOutcome(o);
    // When the delete call sets gone, the list is simply read again; otherwise the header remains
    // and its totals have to be recalculated for the lines left.
    if (gone) btnSearch2Click();
    else updateCheckShdjYfje();
}

}  // namespace documents

#include "moc_docform.cpp"
