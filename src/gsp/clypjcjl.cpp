/*
 * Keeps two books of stock checks, displayed medicines and near-expiry ones, on shared code driven
 * by a gsp::CheckBook. CheckBookList shows the check headers with the lines of the current one;
 * its derived lists only supply the book and the header dialog. CheckHeaderDialog edits a header
 * through field bindings, to which each derived dialog adds the fields of its book. For displayed
 * stock, the tables at the top define columns, captions and recount values once, and list, dialog
 * and recount loop over them.
 */
#include "gsp/clypjcjl.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "forms/queryform.h"
#include "gsp/clypjcjl_add.h"
#include "gsp/clypjcjl_sele.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Clypjcjl* F_Clypjcjl = nullptr;
TF_Jxqjcjl* F_Jxqjcjl = nullptr;
// The header dialogs are not registered like the lists; the base list reaches them through
// headerDialog().
TF_Clypjcjl_Add2* F_Clypjcjl_Add2 = nullptr;
TF_Jxqjcjl_Add2* F_Jxqjcjl_Add2 = nullptr;
REGISTER_FORM(TF_Clypjcjl, F_Clypjcjl);
REGISTER_FORM(TF_Jxqjcjl, F_Jxqjcjl);

namespace {

const QString kBookFigure = QStringLiteral("0.00");

// The categories of a displayed-stock check: column part and caption.
struct BookCategory {
    const char* part;
    const char* caption;
};
const BookCategory kBookCategories[] = {{"yh", "养护药品"}, {"sw", "生物制品"}, {"jxq", "近效期药品"}, {"zy", "中药饮片"}};

// A category's fields: column part, caption after the category's, whether a text.
struct BookFinding {
    const char* part;
    const char* caption;
    bool text;
};
const BookFinding kBookFindings[] = {{"sl", "数量", false},       {"zl", "质量状况", true},   {"hgsl", "合格数量", false},
                                     {"pssl", "破损数量", false}, {"gqsl", "过期数量", false}, {"ycsl", "异常数量", false}};

// Near-expiry batches have no expired count, and their damaged count reads
// "污染破损数量".
bool bookHasFinding(const BookCategory& c, const BookFinding& f) {
    // Loops over categories and findings have to ask this first. Four categories with six
    // findings, less this one, make 23 columns; the dialog has no field for t_jxqgqsl, and looking
    // it up in the figures map would give a null pointer.
    return !(QLatin1String(c.part) == QLatin1String("jxq") && QLatin1String(f.part) == QLatin1String("gqsl"));
}
QString bookFindingCaption(const BookCategory& c, const BookFinding& f) {
    const bool stained = QLatin1String(c.part) == QLatin1String("jxq") && QLatin1String(f.part) == QLatin1String("pssl");
    return QString::fromUtf8(c.caption) + (stained ? QStringLiteral("污染破损数量") : QString::fromUtf8(f.caption));
}
// Joins the two parts, so "jxq" and "pssl" give t_jxqpssl. The same name serves as grid field,
// object name of the edit, bound column and key in the dialog's maps, so changing a part changes
// all of these together.
QString bookColumn(const BookCategory& c, const BookFinding& f) {
    return QStringLiteral("t_%1%2").arg(QLatin1String(c.part), QLatin1String(f.part));
}

struct BookClimate {
    const char* column;
    const char* caption;
    double recount;  // the value a recount proposes
};
// The order matters: temperature and humidity alternate, and the dialog works out the row and
// column of each field from its index here.
const BookClimate kBookClimate[] = {{"t_dnwd", "店内平均温度", 17}, {"t_dnsd", "店内平均湿度", 46},
                                    {"t_ylgwd", "阴凉柜平均温度", 10}, {"t_ylgsd", "阴凉柜平均湿度", 30},
                                    {"t_lcgwd", "冷藏柜平均温度", 7}, {"t_lcgsd", "冷藏柜平均湿度", 17}};

// The climate columns pass false for sum, because adding up the average temperatures of several
// checks would give a meaningless figure.
void bookFigureColumn(ui::DataGrid* g, const QString& field, const QString& caption, bool sum) {
    ui::GridColumn* c = g->addColumn(field, caption, 96);
    c->setDisplayFormat(kBookFigure);
    if (sum) c->setFooterKind(ui::Summary::Sum, kBookFigure);
}

void bookTextColumn(ui::DataGrid* g, const char* field, const char* caption, int width = 90) {
    // Column names are plain ASCII, while the captions are Chinese and would be garbled if read as
    // Latin-1.
    g->addColumn(QLatin1String(field), QString::fromUtf8(caption), width);
}

}  // namespace

// =================================================================== lists

CheckBookList::CheckBookList(QWidget* parent, const QString& objectName, const QString& title,
                             const gsp::CheckBook& book)
    : ListFormBase(parent, objectName, title, {1000, 660}), m_book(book),
      m_print(nullptr, objectName + QStringLiteral(".print")) {
    period = makePeriod(QStringLiteral("tdate11"), QStringLiteral("tdate12"));
    btnSearch1 = makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { reopen(); }});
    QHBoxLayout* top = makePeriodRow(QStringLiteral("检查日期："));
    top->addWidget(btnSearch1);
    top->addStretch();
    rootLayout()->addLayout(top);
    // The names are close: the btn_ buttons here act on a whole check, while btnAdd, btnTab2Modi
    // and btnDele below act on the lines of the current check.
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btnChakan2", QStringLiteral("查看单据"), &btnChakan2, [this] { btnChakan2Click(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                stretch(),
                exitTool(&btn_Exit)});

    ui::DataGrid* g = addGrid({{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 124},
                               {QStringLiteral("t_rq"), QStringLiteral("检查日期"), 90}},
                              QStringLiteral("gl_djh"), QStringLiteral("cxGrid"), false);
    // The two books differ here only in their header columns; the lines grid further down has the
    // same columns for both, with its statement taken from the book.
    if (book.kind == gsp::BookKind::Display) {
        for (const BookCategory& c : kBookCategories)
            for (const BookFinding& f : kBookFindings) {
                if (!bookHasFinding(c, f)) continue;
                if (f.text) g->addColumn(bookColumn(c, f), bookFindingCaption(c, f), 110);
                else bookFigureColumn(g, bookColumn(c, f), bookFindingCaption(c, f), true);
            }
        for (const BookClimate& c : kBookClimate)
            bookFigureColumn(g, QLatin1String(c.column), QString::fromUtf8(c.caption), false);
        bookTextColumn(g, "ck_name", "所在仓库");
        bookTextColumn(g, "u_name", "经办人", 70);
        bookTextColumn(g, "a_name", "操作员", 70);
        bookTextColumn(g, "t_note", "备注", 120);
        // The note stays a column of the grid but is hidden at first; the near-expiry list shows
        // its own.
        g->column(QStringLiteral("t_note"))->setVisible(false);
    } else {
        bookTextColumn(g, "t_hsdy", "核算单元");
        bookTextColumn(g, "t_bgz", "保管账");
        bookTextColumn(g, "t_yx", "月序", 50);
        bookTextColumn(g, "t_nian", "年", 50);
        bookTextColumn(g, "t_yue", "月", 40);
        bookTextColumn(g, "t_qsxq", "起始效期天数", 90);
        bookTextColumn(g, "t_jsxq", "结束效期天数", 90);
        bookTextColumn(g, "t_zt", "状态", 70);
        bookTextColumn(g, "t_jdbs", "结单笔数", 70);
        bookTextColumn(g, "t_note", "备注", 120);
        bookTextColumn(g, "ck_name", "所在仓库");
        bookTextColumn(g, "u_name", "经办人", 70);
        bookTextColumn(g, "a_name", "操作员", 70);
    }
    setColumnsReadOnly();
    g->setEditable(false);

    ui::DataGrid* lines = addDetailGrid({{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                                         {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 70},
                                         {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
                                         {QStringLiteral("dw_name"), QStringLiteral("单位"), 40},
                                         {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 76},
                                         {QStringLiteral("t_sl"), QStringLiteral("数量"), 50},
                                         {QStringLiteral("t_ph"), QStringLiteral("批号"), 70},
                                         {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 86},
                                         {QStringLiteral("t_yxq"), QStringLiteral("有效期"), 86},
                                         {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
                                         {QStringLiteral("t_zlzk"), QStringLiteral("质量状况"), 70},
                                         {QStringLiteral("t_clqk"), QStringLiteral("处理情况"), 70}},
                                        gsp::LinesSql(book), QStringLiteral("gl_djh"));
    // In the pattern the quoted part is literal and the 0 takes the number, so three lines read
    // 记录数：3.
    lines->column(QStringLiteral("gl_djh"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    ui::GridColumn* qty = lines->column(QStringLiteral("t_sl"));
    ApplyQtyFormatToColumn(qty);
    qty->setFooterKind(ui::Summary::Sum);
    ApplyQtyFormatToFooter(qty);
    lines->setFooterVisible(true);
    lines->setEditable(false);

    QHBoxLayout* bar = detailBar();
    bar->addWidget(new QLabel(QStringLiteral("仓库陈列品种："), this));
    lblCkName = new QLabel(this);
    lblCkName->setObjectName(QStringLiteral("lblCkName"));
    bar->addWidget(lblCkName);
    bar->addStretch();
    // Each tuple holds the address of a button member, so the loop sets the members themselves.
    // They have to be set before the connections and setShspList() below use them.
    for (auto [out, name, caption] : {std::tuple{&btnAdd, "btnAdd", "新增商品"}, std::tuple{&btnTab2Modi, "btnTab2Modi", "修改商品"},
                                      std::tuple{&btnDele, "btnDele", "删除商品"}}) {
        *out = forms::MakeButton(this, QLatin1String(name), QString::fromUtf8(caption));
        bar->addWidget(*out);
    }
    connect(btnAdd, &QPushButton::clicked, this, &CheckBookList::btnAddClick);
    connect(btnTab2Modi, &QPushButton::clicked, this, &CheckBookList::btnTab2ModiClick);
    connect(btnDele, &QPushButton::clicked, this, &CheckBookList::btnDeleClick);
    // A double click on a line does the same as the modify button, including its check for a
    // current line.
    connect(lines, &ui::DataGrid::rowDoubleClicked, this, &CheckBookList::btnTab2ModiClick);

    setListTable(book.headerTable);
    setF2Action([this] { reopen(); });
    // Moving to another check changes the warehouse label, and closing the query leaves no current
    // check at all, so both signals refresh the label and the line buttons.
    connect(listQuery(), &db::Query::cursorMoved, this, [this] { setShspList(); });
    connect(listQuery(), &db::Query::closed, this, [this] { setShspList(); });
    // Called once by hand, since no cursor signal has come yet and the line buttons need a
    // starting state.
    setShspList();
}

// The book selects the statement, so one body serves both lists; the period is read from the edits
// at the time of the call.
void CheckBookList::reopenList() {
    const gsp::Statement s = gsp::HeaderListStatement(m_book, period.from->date(), period.to->date());
    OpenQuery(listQuery(), s.sql, s.params);
}

// A blank or non-numeric id converts to 0, which setShspList() treats as no check.
qint64 CheckBookList::currentRecord() const { return currentValue(QStringLiteral("id")).toLongLong(); }

// Lines can only be attached to a saved check, so without a row, or with an id of 0, the three
// line buttons are disabled and the warehouse label is emptied.
void CheckBookList::setShspList() {
    const bool on = listHasRows() && currentRecord() > 0;
    lblCkName->setText(on ? currentValue(QStringLiteral("ck_name")) : QString());
    for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele}) b->setEnabled(on);
}

void CheckBookList::btn_AddClick() { openEditor(headerDialog(), EditFormBase::Mode::Add); }

void CheckBookList::btn_ModiClick() {
    if (!listHasRows()) return;
    openEditor(headerDialog(), EditFormBase::Mode::Modify);
}

// Here the plain reopen() is used, as the current check may just have been deleted. It runs after
// a refusal too, so the list then shows the data as it is now.
void CheckBookList::btn_DeleClick() {
    if (!listHasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除选中的信息吗！"))) return;
    const Outcome o = gsp::DeleteCheckRecord(m_book, currentRecord());
    ShowOutcome(o);
    reopen();
}

// The picker gets the check's id, its number and its warehouse code from the current header row.
// This and the other two line handlers finish with reopenKeepingCurrent(), so that the user stays
// on the check whose lines were worked on.
void CheckBookList::btnAddClick() {
    if (!listHasRows()) return;
    CheckBatchPickerOf(m_book)->pickFor(currentRecord(), currentValue(QStringLiteral("gl_djh")),
                                        currentValue(QStringLiteral("ck_sn")));
    // Lines saved, or the record found gone at the save: the list as it is now.
    reopenKeepingCurrent();
}

namespace {

// The id of the lines grid's current line; 0 without one.
qint64 bookCurrentLine(ui::DataGrid* g, db::Query* q) {
    // The grid's row index is used as the row of the query, and the query's own cursor may stand
    // elsewhere, so it is moved there before the id is read. Callers take 0 as nothing selected
    // and stop.
    if (!q || !q->active() || q->isEmpty() || g->currentRow() < 0) return 0;
    q->moveTo(g->currentRow());
    return q->field(QStringLiteral("id")).asInteger();
}

}  // namespace

void CheckBookList::btnTab2ModiClick() {
    const qint64 line = bookCurrentLine(detailGrid(), detailQuery());
    if (line == 0) return;
    // The warehouse code comes from the header row, as the lines grid has no such column. The list
    // is reread after the editor returns, without asking whether anything was changed.
    CheckLineEditorOf(m_book)->edit(CheckLineEditor::Target::SavedLine, currentValue(QStringLiteral("ck_sn")), {}, line);
    reopenKeepingCurrent();
}

void CheckBookList::btnDeleClick() {
    const qint64 line = bookCurrentLine(detailGrid(), detailQuery());
    if (line == 0) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    ShowOutcome(gsp::DeleteCheckLine(m_book, line));
    reopenKeepingCurrent();
}

void CheckBookList::btnChakan2Click() {
    if (!listHasRows()) return;
    const gsp::Statement s = gsp::PrintStatement(m_book, currentRecord());
    // m_print was constructed without a parent or connection, so it is given the main database
    // before it is opened.
    m_print.setConnection(MainDb());
    report::Report r;
    try {
        // The template lies under the program's directory. The dataset is registered by name, so
        // the template has to refer to it as frxDBDataset1, and the query is opened before it is
        // handed over.
        r.loadFromFile(os::programPath(m_book.templateFile));
        m_print.open(s.sql, s.params);
        r.setDataset(QStringLiteral("frxDBDataset1"), &m_print);
    } catch (const std::exception& e) {
        // An exception from loading the template or opening the query ends in a message with its
        // text, and no preview is shown.
        ui::Info(QString::fromUtf8(e.what()));
        return;
    }
    r.showPreview(this);
    // Closed only after showPreview() has returned, because the report takes its rows from this
    // query.
    m_print.close();
}

void CheckBookList::btn_ExportClick() { exportList(windowTitle()); }

TF_Clypjcjl::TF_Clypjcjl(QWidget* parent)
    : CheckBookList(parent, QStringLiteral("TF_Clypjcjl"), QStringLiteral("陈列药品维护检查记录"), gsp::DisplayCheckBook()) {}

// The base calls this for both adding and changing, so it needs no knowledge of which dialog
// belongs to which book.
EditFormBase* TF_Clypjcjl::headerDialog() { return ui::ensureForm(F_Clypjcjl_Add2); }

TF_Jxqjcjl::TF_Jxqjcjl(QWidget* parent)
    : CheckBookList(parent, QStringLiteral("TF_Jxqjcjl"), QStringLiteral("近效期药品跟踪记录"), gsp::NearExpiryBook()) {}

EditFormBase* TF_Jxqjcjl::headerDialog() { return ui::ensureForm(F_Jxqjcjl_Add2); }

// ========================================================= header dialogs

CheckHeaderDialog::CheckHeaderDialog(QWidget* parent, const QString& objectName, const QString& title,
                                     const gsp::CheckBook& book, const QString& warehouseCaption)
    : EditFormBase(parent, objectName, title, title, book.headerTable, QMargins(16, 14, 16, 12)), m_book(book) {
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(140);
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    ui::SetupDateEdit(dateCg);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(110);
    m_top = new QHBoxLayout;
    m_top->setSpacing(8);
    // The pair type is spelled out because the three fields have different widget types and the
    // loop needs one common type. The buddy ties each caption to its field.
    for (auto [caption, field] : {std::pair<QString, QWidget*>{warehouseCaption, comCk},
                                  std::pair<QString, QWidget*>{QStringLiteral("检查日期："), dateCg},
                                  std::pair<QString, QWidget*>{QStringLiteral("检查人员："), comUser}}) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(field);
        m_top->addWidget(l);
        m_top->addWidget(field);
        m_top->addSpacing(8);
    }
    m_top->addStretch();
    rootLayout()->addLayout(m_top);
    // These three columns exist in both books. Derived constructors bind their own fields to the
    // same binding(), and btnOKClick() saves from there.
    binding().bind(comCk, QStringLiteral("ck_sn"), forms::FieldKind::Code);
    binding().bind(dateCg, QStringLiteral("t_rq"), forms::FieldKind::Date);
    binding().bind(comUser, QStringLiteral("u_sn"), forms::FieldKind::Code);
}

// onLoaded() counts on both combos being filled, as it selects their first entries. A derived
// class that overrides this has to call it as well.
void CheckHeaderDialog::onActivate() {
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::NoAll);
    FillEmployeeCombo(comUser);
}

// Defaults are for new checks only; a changed one keeps its loaded values. An empty combo gets
// index -1, no selection. addDefaults() comes last so that a derived dialog can work from the
// warehouse and date already set.
void CheckHeaderDialog::onLoaded() {
    if (isModi()) return;
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    dateCg->setDate(os::Clock::today());
    addDefaults();
}

void CheckHeaderDialog::btnOKClick() {
    if (!checkBinding()) return;  // the figures as typed
    qint64 id = 0;
    // The key 0 stands for a new check. The values include the fields bound by the derived dialog,
    // so no case per book is needed here. After a refusal the dialog stays as typed, and
    // finishSave() is not reached.
    const Outcome o = gsp::SaveCheckHeader(m_book, {isModi() ? key().toLongLong() : 0, binding().values()}, &id);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    finishSave(id);
}

namespace {

ui::NumberEdit* bookFigureEdit(QWidget* parent, const QString& column) {
    // Any value is kept, negative ones included.
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, column, 2, 999999999999.99);
    e->setMinimum(-999999999999.99);
    e->setMinimumWidth(90);
    return e;
}

}  // namespace

TF_Clypjcjl_Add2::TF_Clypjcjl_Add2(QWidget* parent)
    : CheckHeaderDialog(parent, QStringLiteral("TF_Clypjcjl_Add2"), QStringLiteral("库存药品检查记录"),
                        gsp::DisplayCheckBook(), QStringLiteral("检查仓库：")) {
    btnTj = forms::MakeButton(this, QStringLiteral("btnTj"), QStringLiteral("重新统计"));
    // The row already ends in a stretch, so the button stands at its right end.
    topRow()->addWidget(btnTj);
    connect(btnTj, &QPushButton::clicked, this, &TF_Clypjcjl_Add2::btnTjClick);
    // The captions in the tables have no colon because the grid headers use them too; it is added
    // here for the dialog.
    auto field = [this](QGridLayout* g, int row, int col, const QString& caption, QWidget* w) {
        addField(g, row, col, caption + QStringLiteral("："), w);
    };
    for (const BookCategory& c : kBookCategories) {
        auto* box = new QGroupBox(QString::fromUtf8(c.caption), this);
        auto* g = new QGridLayout(box);
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(6);
        int at = 0;
        for (const BookFinding& f : kBookFindings) {
            if (!bookHasFinding(c, f)) continue;
            const QString column = bookColumn(c, f);
            QWidget* w = nullptr;
            if (f.text) {
                auto* e = forms::MakeLineEdit(this, column, 32);
                // Kept by column name as well as bound, so that recount() can find the field
                // again; the figures map below serves the same purpose.
                qualities.insert(column, e);
                binding().bind(e, column, forms::FieldKind::Text);
                w = e;
            } else {
                ui::NumberEdit* e = bookFigureEdit(this, column);
                figures.insert(column, e);
                binding().bind(e, column, forms::FieldKind::Number);
                w = e;
            }
            // Three caption and field pairs make a row. Skipped findings do not advance the index
            // and leave no gap: for the near-expiry category the abnormal count is fifth, index 4,
            // and goes to row 1, column 2.
            field(g, at / 3, (at % 3) * 2, bookFindingCaption(c, f), w);
            ++at;
        }
        for (int col : {1, 3, 5}) g->setColumnStretch(col, 1);
        rootLayout()->addWidget(box);
    }
    auto* climate = new QGroupBox(QStringLiteral("温湿度"), this);
    auto* cg = new QGridLayout(climate);
    cg->setHorizontalSpacing(8);
    cg->setVerticalSpacing(6);
    int at = 0;
    // The index runs down each pair before moving right: t_ylgsd is entry 3, so it goes to row 1,
    // column 2, under t_ylgwd.
    for (const BookClimate& c : kBookClimate) {
        ui::NumberEdit* e = bookFigureEdit(this, QLatin1String(c.column));
        figures.insert(QLatin1String(c.column), e);
        binding().bind(e, QLatin1String(c.column), forms::FieldKind::Number);
        // Temperatures in the first row, humidities in the second.
        field(cg, at % 2, (at / 2) * 2, QString::fromUtf8(c.caption), e);
        ++at;
    }
    for (int col : {1, 3, 5}) cg->setColumnStretch(col, 1);
    rootLayout()->addWidget(climate);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
}

// The question belongs to the button, as typed figures and quality texts are about to be
// overwritten; recount() itself does not ask.
void TF_Clypjcjl_Add2::btnTjClick() {
    if (!ui::Ask(QStringLiteral("重新统计会将数据清零，您确定要重新统计吗？"))) return;
    recount();
}

// Changes only the fields on screen; nothing is stored until the dialog is saved. The counts
// depend on the chosen warehouse and date, so both have to be set before the call.
void TF_Clypjcjl_Add2::recount() {
    const gsp::CategoryCounts n = gsp::CountCategories(CurrentComboCode(comCk, QString()), dateCg->date());
    for (const BookCategory& c : kBookCategories)
        for (const BookFinding& f : kBookFindings) {
            if (!bookHasFinding(c, f)) continue;
            const QString column = bookColumn(c, f);
            if (f.text) qualities.value(column)->setText(QStringLiteral("良好"));
            else figures.value(column)->setValue(0);
        }
    // Has to follow the loop, which also sets these four fields to zero. With a care count of 12,
    // t_yhsl ends at 12 while the category's other figures stay 0 and its quality reads 良好. The
    // names must match what bookColumn() builds, or the lookup gives a null pointer.
    figures.value(QStringLiteral("t_yhsl"))->setValue(n.care);
    figures.value(QStringLiteral("t_swsl"))->setValue(n.biological);
    figures.value(QStringLiteral("t_jxqsl"))->setValue(n.nearExpiry);
    figures.value(QStringLiteral("t_zysl"))->setValue(n.herbal);
    // Fixed proposals from the table, which replace climate figures already typed.
    for (const BookClimate& c : kBookClimate) figures.value(QLatin1String(c.column))->setValue(c.recount);
}

TF_Jxqjcjl_Add2::TF_Jxqjcjl_Add2(QWidget* parent)
    : CheckHeaderDialog(parent, QStringLiteral("TF_Jxqjcjl_Add2"), QStringLiteral("近效期药品记录"), gsp::NearExpiryBook(),
                        QStringLiteral("所在仓库：")) {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    // Creates, names and binds a field in one step. The first name is the widget's, the second the
    // column's; the length limits what can be typed.
    auto text = [this](const char* name, const char* column, int length) {
        QLineEdit* e = forms::MakeLineEdit(this, QLatin1String(name), length);
        binding().bind(e, QLatin1String(column), forms::FieldKind::Text);
        return e;
    };
    auto whole = [this](const char* name, const char* column) {
        ui::NumberEdit* e = forms::MakeNumberEdit(this, QLatin1String(name), 0, 999999999);
        // Negative values are allowed here too; nine digits on either side of zero still fit a
        // 32-bit integer.
        e->setMinimum(-999999999);
        binding().bind(e, QLatin1String(column), forms::FieldKind::Int);
        return e;
    };
    thsdy = text("thsdy", "t_hsdy", 32);
    tbgz = text("tbgz", "t_bgz", 32);
    tyx = text("tyx", "t_yx", 8);
    // Stays empty here, because its last year depends on the current date; onActivate() fills it.
    comNian = new QComboBox(this);
    comNian->setObjectName(QStringLiteral("comNian"));
    binding().bind(comNian, QStringLiteral("t_nian"), forms::FieldKind::ComboText);
    comYue = new QComboBox(this);
    comYue->setObjectName(QStringLiteral("comYue"));
    // Two digits with a leading zero, so March is "03". The combo is bound by its text, so this
    // form has to match the stored months.
    for (int m = 1; m <= 12; ++m) comYue->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    binding().bind(comYue, QStringLiteral("t_yue"), forms::FieldKind::ComboText);
    tqsxq = whole("tqsxq", "t_qsxq");
    tjsxq = whole("tjsxq", "t_jsxq");
    tzt = text("tzt", "t_zt", 32);
    tjdbs = whole("tjdbs", "t_jdbs");
    tnote = text("tnote", "t_note", 100);
    addField(g, 0, 0, QStringLiteral("核算单元："), thsdy);
    addField(g, 0, 2, QStringLiteral("保管账："), tbgz);
    addField(g, 1, 0, QStringLiteral("月序："), tyx);
    auto* ym = new QHBoxLayout;
    ym->addWidget(comNian);
    auto* month = new QLabel(QStringLiteral("月："), this);
    month->setBuddy(comYue);
    ym->addWidget(month);
    ym->addWidget(comYue);
    ym->addStretch();
    // The caption belongs to the year combo, but the layout holding both year and month is what
    // gets placed in the cell.
    addField(g, 1, 2, QStringLiteral("年："), comNian, ym);
    addField(g, 2, 0, QStringLiteral("起始效期天数："), tqsxq);
    addField(g, 2, 2, QStringLiteral("结束效期天数："), tjsxq);
    addField(g, 3, 0, QStringLiteral("状态："), tzt);
    addField(g, 3, 2, QStringLiteral("结单笔数："), tjdbs);
    addField(g, 4, 0, QStringLiteral("备注："), tnote, nullptr, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    rootLayout()->addLayout(g);
    rootLayout()->addStretch();
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
}

// Refilled at each activation, so a program left running over New Year offers the new year too.
// Without clear() the years would pile up as duplicates. In 2024 the loop gives 25 entries, 2000
// to 2024.
void TF_Jxqjcjl_Add2::onActivate() {
    CheckHeaderDialog::onActivate();
    comNian->clear();
    for (int y = 2000; y <= os::Clock::today().year(); ++y) comNian->addItem(QString::number(y));
}

// The current year is the last entry onActivate() adds, so the search finds it once that has run.
// Months count from index 0, which makes index 5 the entry "06".
void TF_Jxqjcjl_Add2::addDefaults() {
    comNian->setCurrentIndex(comNian->findText(QString::number(os::Clock::today().year())));
    // The sixth month, whatever the current one.
    comYue->setCurrentIndex(5);
}

#include "moc_clypjcjl.cpp"
