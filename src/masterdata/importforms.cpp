/*
 * Runs the Excel imports of goods, suppliers, customers and auxiliary units as step-by-step
 * dialogs. MappedImportForm holds the common path: open a workbook, match its columns to fields,
 * build a list of rows, then import the ticked ones. Derived forms supply the list through
 * listEntries and the writing through runRows; the goods form also puts an introduction and a
 * class choice in front. Auxiliary units take another path, in which the sheet is first staged and
 * then written from the staged rows.
 */
#include "masterdata/importforms.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/classtree.h"
#include "masterdata/goodsclass.h"
#include "masterdata/goodsimport.h"
#include "platform/ui/msgbox.h"
#include "services/core/importtemplates.h"
#include "services/masterdata/partyimport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TF_Spxxgl_Import* F_Spxxgl_Import = nullptr;
TF_Ghsgl_Import* F_Ghsgl_Import = nullptr;
TF_Khgl_Import* F_Khgl_Import = nullptr;
TF_Spxxgl_ImportFzdw* F_Spxxgl_ImportFzdw = nullptr;
REGISTER_FORM(TF_Spxxgl_Import, F_Spxxgl_Import);
REGISTER_FORM(TF_Ghsgl_Import, F_Ghsgl_Import);
REGISTER_FORM(TF_Khgl_Import, F_Khgl_Import);
REGISTER_FORM(TF_Spxxgl_ImportFzdw, F_Spxxgl_ImportFzdw);

using namespace imports;
using forms::MakeButton;

namespace {

const QSize kSize(780, 560);

QLabel* note(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Made without a parent, because it is created in the argument list of a base constructor; the
// layout it is added to gives it one.
QCheckBox* checkBox(const QString& objectName, const QString& caption, bool checked) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(objectName);
    b->setChecked(checked);
    return b;
}

QLabel* costHint(QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("预设进价 是该商品的成本价"), parent);
    l->setStyleSheet(QStringLiteral("color: #c00000;"));
    return l;
}

}  // namespace

// ------------------------------------------------------ mapped imports

MappedImportForm::MappedImportForm(QWidget* parent, const QString& objectName, const QString& caption,
                                   const QString& importTable, bool editRules, const QString& mappingCaption,
                                   const QString& rowsCaption, const QString& listColumn, QWidget* mappingExtra,
                                   QWidget* rowsExtra)
    : forms::ImportWizardBase(parent, objectName, caption, kSize), m_rowsTitle(rowsCaption),
      m_importTable(importTable), m_mappingTitle(mappingCaption) {
    // The mapping panel.
    auto* mapBody = new QWidget(this);
    // The two extra widgets may be null and may come without a parent; adding them to these
    // layouts makes them children of the form.
    auto* mv = new QVBoxLayout(mapBody);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->addWidget(makeMappingGrid(importTable, editRules), 1);
    if (mappingExtra) mv->addWidget(mappingExtra);
    btnOpen = MakeButton(this, QStringLiteral("btnOpen"), QStringLiteral("打开文件"));
    auto* mapPrior = MakeButton(this, QStringLiteral("btnPrior2"), QStringLiteral("上一步"));
    btnNext = MakeButton(this, QStringLiteral("btnNext2"), QStringLiteral("下一步"));
    auto* mapCancel = MakeButton(this, QStringLiteral("btnCancel2"), QStringLiteral("取消"));
    // The index this panel is about to get, 0 at this point unless the base has added panels. A
    // derived form that inserts panels in front must correct it, as the goods form does.
    m_mappingPanel = panels->count();
    grpMapping = addPanel(QStringLiteral("pnlMapping"), mappingCaption, mapBody, {btnOpen, mapPrior, btnNext, mapCancel});
    // At index 0 there is no step to go back to, so the button is hidden.
    mapPrior->setVisible(m_mappingPanel > 0);
    connect(btnOpen, &QPushButton::clicked, this, [this] { openFile(); });
    // m_mappingPanel is read at the click and not now, so a later correction by a derived form
    // takes effect.
    connect(mapPrior, &QPushButton::clicked, this, [this] { panels->setCurrentIndex(m_mappingPanel - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { buildList(); });
    connect(mapCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The row list panel.
    auto* rowBody = new QWidget(this);
    auto* rv = new QVBoxLayout(rowBody);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(makeRowListGrid(listColumn), 1);
    auto* opts = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("全选"), rowBody);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setChecked(true);
    opts->addWidget(chkAll);
    if (rowsExtra) opts->addWidget(rowsExtra);
    opts->addStretch();
    rv->addLayout(opts);
    auto* rowPrior = MakeButton(this, QStringLiteral("btnPrior3"), QStringLiteral("上一步"));
    btnImport = MakeButton(this, QStringLiteral("btnImport"), QStringLiteral("导入"));
    auto* rowCancel = MakeButton(this, QStringLiteral("btnCancel3"), QStringLiteral("取消"));
    grpRows = addPanel(QStringLiteral("pnlRows"), rowsCaption, rowBody, {rowPrior, btnImport, rowCancel});
    // Only changes the panel: the opened workbook and its mapping stay, so the user can adjust the
    // mapping and build the list again.
    connect(rowPrior, &QPushButton::clicked, this, [this] { panels->setCurrentIndex(m_mappingPanel); });
    connect(btnImport, &QPushButton::clicked, this, [this] { runImportNow(); });
    connect(rowCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The stored ticks are changed first and the grid is loaded after that, so that it shows the
    // new state. With everything unticked there is nothing to import, so the button follows the
    // box.
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) {
        TickAllRows(on);
        loadRowList();
        btnImport->setEnabled(on);
    });
}

// Forms that begin with the mapping are reset at each showing. Forms with earlier panels call
// enterMapping themselves when the user gets there.
void MappedImportForm::showEvent(QShowEvent* e) {
    forms::ImportWizardBase::showEvent(e);
    if (m_mappingPanel == 0) enterMapping();
}

// Begins the mapping step afresh: it drops the rows of an earlier import, restores the title that
// openFile replaced, and blocks the next step until a workbook has been opened.
void MappedImportForm::enterMapping() {
    ClearImportRows();
    loadMapping();
    grpMapping->setTitle(m_mappingTitle);
    btnNext->setEnabled(false);
    panels->setCurrentIndex(m_mappingPanel);
}

// Writes the workbook's columns into the mapping table and then loads the grid from it, so the
// order of the two calls matters. A cancelled or failed opening changes nothing here.
void MappedImportForm::openFile() {
    if (!openWorkbook()) return;
    const Outcome o = WriteMapping(m_importTable, sheet(), m_otherTitles);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    grpMapping->setTitle(QStringLiteral("请选择要导入的字段（共%1个字段）").arg(sheet().columnCount()));
    loadMapping();
    btnNext->setEnabled(true);
}

// Goes from mapping to row list only if the mapping is accepted, the user agrees to the columns
// left out, and the list can be filled; otherwise the mapping panel stays.
void MappedImportForm::buildList() {
    if (const Outcome refusal = mappingRefusal(); !refusal.ok()) {
        ShowOutcome(refusal);
        return;
    }
    // Whatever of the workbook will not be imported is told first.
    if (const QString leftOut = LeftOutColumnsText(sheet(), fieldsLeftOut()); !leftOut.isEmpty() && !ui::Ask(leftOut)) return;
    const MappedSheet mapped(&sheet());
    // New rows start ticked or unticked according to the box, which keeps the box, the rows and
    // the import button in step.
    if (!fillRowList(listEntries(mapped), chkAll->isChecked())) return;
    // The count is added to the fixed title and not to the current one, so building the list twice
    // does not repeat it: 12 rows give "（共12条记录）".
    grpRows->setTitle(m_rowsTitle + QStringLiteral("（共%1条记录）").arg(listedRows().size()));
    btnImport->setEnabled(chkAll->isChecked());
    panels->setCurrentIndex(m_mappingPanel + 1);
}

// Imports the rows that listedRows() returns and reports the result. An empty list is told and
// ends here.
void MappedImportForm::runImportNow() {
    const QVector<ListedRow> rows = listedRows();
    if (rows.isEmpty()) {
        ui::Info(kNoData);
        return;
    }
    // mapped refers to the form's sheet, and the callback borrows mapped and rows by reference, so
    // both must live until runImport returns.
    const MappedSheet mapped(&sheet());
    const RunResult r = runImport(int(rows.size()), QStringLiteral("正在导入，请稍候……"),
                                  [&](const Progress& p) { return runRows(mapped, rows, p); });
    // Loaded again before the result is shown, so the verdicts are already in the grid behind the
    // message.
    loadRowList();
    showRun(r, withCancelled());
    // A run that landed whole closes the dialog; refused rows stay in sight
    // with their verdicts.
    if (r.outcome.ok()) imported();
    // Example: with 10 rows and 2 refused, imported() is still called if the outcome is ok, but
    // the dialog stays open because failed is 2.
    if (r.outcome.ok() && r.counts.failed == 0) accept();
}

// ------------------------------------------------------------- goods

TF_Spxxgl_Import::TF_Spxxgl_Import(QWidget* parent)
    : MappedImportForm(parent, QStringLiteral("F_Spxxgl_Import"), QStringLiteral("导入商品信息"),
                       goods::kGoodsImportTable, true, QStringLiteral("第二步：请选择要导入的字段"),
                       QStringLiteral("选择要导入的 商品资料"), QStringLiteral("商品编号"),
                       checkBox(QStringLiteral("chkAutoNumber"), QStringLiteral("自动编号"), true),
                       checkBox(QStringLiteral("chkUniqueNames"), QStringLiteral("商品名称不允许重复"), false)) {
    // The boxes were made in the base constructor's arguments, where members cannot be set yet, so
    // they are found again by object name. The names here and there must agree.
    chkAutoNumber = findChild<QCheckBox*>(QStringLiteral("chkAutoNumber"));
    chkUniqueNames = findChild<QCheckBox*>(QStringLiteral("chkUniqueNames"));

    // The introduction, first.
    auto* intro = new QWidget(this);
    auto* iv = new QVBoxLayout(intro);
    iv->addWidget(note(QStringLiteral("1、请按软件提供的Excel模板整理商品资料，第一行为标题（商品名称、单位……），"
                                      "从第二行起每行一个商品。\n"
                                      "2、每次只能把商品导入到一个没有下级的类别中。\n"
                                      "3、打开Excel文件后，核对Excel文件的字段和数据库的字段的对应关系。\n"
                                      "4、勾选要导入的商品，点“导入”。商品名称和单位必须填写；"
                                      "一次导入的商品要么全部成功写入，要么都不写入。"),
                       intro));
    iv->addWidget(templateLink(QStringLiteral("商品信息模板.xlsx")));
    iv->addStretch();
    iv->addWidget(costHint(intro));
    btnStart = MakeButton(this, QStringLiteral("btnStart"), QStringLiteral("准备开始"));
    auto* introCancel = MakeButton(this, QStringLiteral("btnCancel0"), QStringLiteral("取消"));
    // Put in at index 0, which moves the mapping panel from 0 to 1 and the row list from 1 to 2.
    addPanel(QStringLiteral("pnlIntro"), QStringLiteral("商品信息导入功能使用说明"), intro, {btnStart, introCancel}, 0);

    // The class, second.
    auto* classBody = new QWidget(this);
    auto* cv = new QVBoxLayout(classBody);
    tree = new GoodsClassTree(classBody);
    tree->setObjectName(QStringLiteral("tvClass"));
    cv->addWidget(tree, 1);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("所选类别："), classBody));
    lblClass = new QLabel(classBody);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    lblClass->setStyleSheet(QStringLiteral("color: #c00000;"));
    chosen->addWidget(lblClass, 1);
    cv->addLayout(chosen);
    cv->addWidget(note(QStringLiteral("说明：每次只能导入一个类别的商品。"), classBody));
    cv->addWidget(costHint(classBody));
    auto* classPrior = MakeButton(this, QStringLiteral("btnPrior1"), QStringLiteral("上一步"));
    btnClassNext = MakeButton(this, QStringLiteral("btnNext1"), QStringLiteral("下一步"));
    auto* classCancel = MakeButton(this, QStringLiteral("btnCancel1"), QStringLiteral("取消"));
    addPanel(QStringLiteral("pnlClass"), QStringLiteral("第一步：选择导入类别"), classBody,
             {classPrior, btnClassNext, classCancel}, 1);
    // With the class panel in at index 1 the mapping panel is now at 2. The base's buttons and
    // buildList calculate from this value, so it must follow any change in the panels before it.
    m_mappingPanel = 2;
    // The base hid this button while the mapping was its first panel; now the class panel lies
    // before it.
    findChild<QPushButton*>(QStringLiteral("btnPrior2"))->setVisible(true);

    connect(btnStart, &QPushButton::clicked, this, [this] {
        // The tree is read again at each start, so classes added since then can be chosen.
        tree->reload();
        // The first class without subclasses, in tree order.
        int first = 0;
        const QVector<goodsclass::ClassRow> all = goodsclass::LoadClasses();
        // Searches depth first and returns the first class without subclasses under key, or 0 if
        // the branches give none. Example: if 1 has the children 2 and 3, and 2 has the child 5,
        // leaf(1) goes through leaf(2) to 5. It relies on parent links without loops and on 0 not
        // being a real key.
        std::function<int(int)> leaf = [&](int key) -> int {
            bool any = false;
            for (const auto& c : all)
                if (c.parentKey == key && !c.isRoot()) {
                    any = true;
                    if (const int k = leaf(c.key)) return k;
                }
            return any ? 0 : key;
        };
        for (const auto& c : all)
            if (c.isRoot()) first = leaf(c.key);
        // With no class found first is 0, so nothing is selected; takeClass(0) then still runs and
        // disables the next button.
        if (first) tree->selectKey(first);
        takeClass(first);
        panels->setCurrentIndex(1);
    });
    connect(introCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree, &GoodsClassTree::classSelected, this, [this](int key) { takeClass(key); });
    connect(classPrior, &QPushButton::clicked, this, [this] { panels->setCurrentIndex(0); });
    // Every pass from the class panel goes through enterMapping, so after changing the class the
    // user has to open the workbook again.
    connect(btnClassNext, &QPushButton::clicked, this, [this] { enterMapping(); });
    connect(classCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The base leaves the mapping alone here, as its panel is not the first, and each showing begins
// with the introduction.
void TF_Spxxgl_Import::showEvent(QShowEvent* e) {
    MappedImportForm::showEvent(e);
    panels->setCurrentIndex(0);
}

// Accepts only a class that is not the root and has no subclasses, as goods may go only into such
// a class. For any other key the next button is disabled and the last accepted class stays stored,
// but cannot be used to go on.
void TF_Spxxgl_Import::takeClass(int key) {
    const goodsclass::ClassRow c = goodsclass::ClassByKey(key);
    bool hasChildren = false;
    for (const auto& other : goodsclass::LoadClasses())
        if (other.parentKey == key) hasChildren = true;
    const bool usable = key != 0 && !c.isRoot() && !hasChildren;
    btnClassNext->setEnabled(usable);
    if (!usable) return;
    // Id and code are kept together, since both the row list and the import need them.
    m_classId = c.classId;
    m_classCode = c.code;
    lblClass->setText(c.name);
}

// uniqueNames is not passed on here: its box is on the row panel, after this list is built, and is
// read by runRows.
QVector<QPair<int, QString>> TF_Spxxgl_Import::listEntries(const MappedSheet& sheet) {
    goods::GoodsImportOptions o;
    o.classId = m_classId;
    o.classCode = m_classCode;
    o.autoNumber = chkAutoNumber->isChecked();
    return goods::GoodsListEntries(sheet, o);
}

// With automatic numbering the workbook's own g_sn is not used. Returning it here makes buildList
// tell the user before the list is built.
QVector<QPair<QString, QString>> TF_Spxxgl_Import::fieldsLeftOut() const {
    if (!chkAutoNumber->isChecked()) return {};
    return {{QStringLiteral("g_sn"), QStringLiteral("已选择“自动编号”，商品将使用新的编号")}};
}

// Class and numbering must be given as in listEntries, so that the rows are written under the
// options they were listed with. The numbering box is on the mapping panel, so changing it leads
// through buildList again.
RunResult TF_Spxxgl_Import::runRows(const MappedSheet& sheet, const QVector<ListedRow>& rows,
                                    const Progress& progress) {
    goods::GoodsImportOptions o;
    o.classId = m_classId;
    o.classCode = m_classCode;
    o.autoNumber = chkAutoNumber->isChecked();
    o.uniqueNames = chkUniqueNames->isChecked();
    return goods::ImportGoods(sheet, rows, o, progress);
}

// ---------------------------------------------------------- partners

PartyImportForm::PartyImportForm(QWidget* parent, PartyKind kind)
    : MappedImportForm(
          parent, kind == PartyKind::Supplier ? QStringLiteral("F_Ghsgl_Import") : QStringLiteral("F_Khgl_Import"),
          kind == PartyKind::Supplier ? QStringLiteral("导入供货商信息") : QStringLiteral("导入客户数据"),
          PartyImportTable(kind), kind == PartyKind::Supplier, QStringLiteral("请选择要导入的字段"),
          kind == PartyKind::Supplier ? QStringLiteral("选择要导入的 供货商资料") : QStringLiteral("选择要导入的 客户资料"),
          kind == PartyKind::Supplier ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"),
          note(QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称"), nullptr),
          note(kind == PartyKind::Supplier ? QStringLiteral("说明：不能导入重复的供货商名称")
                                           : QStringLiteral("说明：不能导入重复的客户名称"),
               nullptr)),
      m_kind(kind) {
    // Added after the base has built the panel, so the link to the template stands below what
    // grpMapping already holds.
    auto* link = templateLink(kind == PartyKind::Supplier ? QStringLiteral("供货商模板.xlsx")
                                                          : QStringLiteral("客户模板.xlsx"));
    grpMapping->layout()->addWidget(link);
}

// The kind decides which party the rows are read as; runRows passes the same one, so the list and
// the import agree.
QVector<QPair<int, QString>> PartyImportForm::listEntries(const MappedSheet& sheet) {
    return PartyListEntries(m_kind, sheet);
}

RunResult PartyImportForm::runRows(const MappedSheet& sheet, const QVector<ListedRow>& rows,
                                   const Progress& progress) {
    return ImportParties(m_kind, sheet, rows, progress);
}

// ------------------------------------------------------ auxiliary units

namespace {

// Called for the base constructor's argument, before the form itself exists, which is why it gets
// the form's parent and not the form.
forms::StagedImportForm::Description auxUnitDescription(QWidget* parent) {
    forms::StagedImportForm::Description d;
    // Only the address is stored, so the layout object must live at least as long as the form.
    d.layout = &imports::AuxUnitLayout();
    d.staging = goods::AuxUnitStaging();
    d.instructions = QStringLiteral("1、按软件提供的Excel模板整理数据：商品编号、商品名称、单位、转换系数、商品条码。\n"
                                    "2、点“打开文件(F2)”选择整理好的Excel文件，软件逐行检查数据。\n"
                                    "3、点“下一步”查看检查结果，“提示信息”列有详细说明。\n"
                                    "4、点“导入(F5)”，可导入的数据全部写入，否则都不写入。");
    auto* must = note(QStringLiteral("必须是已经存在的商品才可以导入辅助单位。"), parent);
    must->setStyleSheet(QStringLiteral("color: #c00000;"));
    d.introExtra = must;
    d.rowsCaption = QStringLiteral("选择要导入的商品");
    // Captions and widths go together by position. There are six captions and five widths: the
    // last column, 提示信息, has none of its own.
    d.captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                  QStringLiteral("转换系数"), QStringLiteral("商品条码"), QStringLiteral("提示信息")};
    d.widths = {80, 170, 56, 64, 116};
    d.stagedSql = goods::AuxUnitStagedSql();
    return d;
}

}  // namespace

TF_Spxxgl_ImportFzdw::TF_Spxxgl_ImportFzdw(QWidget* parent)
    : forms::StagedImportForm(parent, QStringLiteral("F_Spxxgl_ImportFzdw"), QStringLiteral("商品辅助单位数据导入"),
                              auxUnitDescription(parent)) {}

// First half of the import: reads the sheet into staging with a verdict for the rows, without
// writing the units themselves.
StageResult TF_Spxxgl_ImportFzdw::stage(const Sheet& sheet, const Progress& progress) {
    return goods::StageAuxUnits(sheet, progress);
}

// Second half: it gets no sheet because it works from the rows stage() left, so stage() has to run
// first.
RunResult TF_Spxxgl_ImportFzdw::write(const Progress& progress) { return goods::ImportAuxUnits(progress); }

#include "moc_importforms.cpp"
