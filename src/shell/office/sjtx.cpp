/*
 * Holds the dialogs that add and modify a goods reminder, the window of today's events with its
 * five pages, the reminder list, and the check at program start. The windows take their SQL from
 * the reminders namespace and open it in query objects bound to grids; adding, modifying and
 * deleting go through that namespace too. In TF_Sjtx, FormActivate fills the fields and runs the
 * first searches, pageChanged refreshes a page when it is entered, and done runs FormClose, which
 * stores the check box and closes the queries. updateButtons must follow whatever changes the page
 * or the reminder rows.
 */
#include "shell/office/sjtx.h"
#include "forms/progressrun.h"

#include "services/core/context.h"
#include "forms/listform_tools.h"
#include "forms/combos.h"
#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "platform/ui/periodpreset.h"
#include "forms/formregistry.h"
#include "shell/shellhooks.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Sjtxgl_Add* F_Sjtxgl_Add = nullptr;
TF_Sjtxgl_Modi* F_Sjtxgl_Modi = nullptr;
TF_Sjtx* F_Sjtx = nullptr;
TF_Sjtxgl2* F_Sjtxgl2 = nullptr;

REGISTER_FORM(TF_Sjtxgl_Add, F_Sjtxgl_Add);
REGISTER_FORM(TF_Sjtxgl_Modi, F_Sjtxgl_Modi);
REGISTER_FORM(TF_Sjtx, F_Sjtx);
REGISTER_FORM(TF_Sjtxgl2, F_Sjtxgl2);

namespace {

// The main window's start timer runs the check.
const bool kSjtxHooked = [] {
    // Set during static initialisation, so the main window can call the check through the hook
    // without knowing this code.
    shell::mainFormHooks().startupReminders = [] { RunStartupReminderCheck(); };
    return true;
}();

const QDate kNoDate(2000, 1, 1);  // the blank of the once-reminder's date field

// One grid column. The field name and the format are read as Latin-1, the caption as UTF-8; an
// empty format leaves the grid's default display.
struct Col {
    const char* field;
    const char* caption;
    int width;
    const char* format = "";
};

// The grid is for viewing only: each column and the grid itself are locked. The footer is switched
// on here, but what it shows is set later by bind.
ui::DataGrid* makeGrid(QWidget* parent, const char* name, std::initializer_list<Col> cols) {
    auto* g = new ui::DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    for (const Col& c : cols) {
        ui::GridColumn* col = g->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
        col->setReadOnly(true);
        if (*c.format) col->setDisplayFormat(QString::fromLatin1(c.format));
    }
    g->setEditable(false);
    g->setFooterVisible(true);
    return g;
}

// The grid shows the query, with the count of its rows under `field`.
void bind(ui::DataGrid* g, db::Query* q, const QString& field, const QString& caption) {
    // The caption stands in single quotes as fixed text and the 0 after it takes the number, as in
    // '记录数：'0. The column must already exist in the grid.
    g->column(field)->setFooterKind(ui::Summary::Count, QLatin1Char('\'') + caption + QStringLiteral("'0"));
    g->setQuery(q);
}

// The query object is used again for each search, so it is closed before it gets a new statement.
// Grids bound to it keep their pointer and need no new binding.
void openStatement(db::Query& q, const SqlStatement& s) {
    q.close();
    q.setConnection(MainDb());
    q.setSql(s.sql, s.params);
    q.open();
}

QString countText(int n) { return QString::number(n) + QStringLiteral(" 条"); }

// The length of 4 matches the upper limit of 9999. An emptied field is still possible; days()
// gives it a value.
QLineEdit* daysField(QWidget* parent, const char* name) {
    QLineEdit* e = forms::MakeLineEdit(parent, QString::fromLatin1(name), 4);
    // Whole days only: a typed letter has no effect.
    e->setValidator(new QIntValidator(0, 9999, e));
    e->setMaximumWidth(60);
    return e;
}

// Enter in the field runs the same search as the button beside it. The callback is moved into the
// connection, so it lives as long as the field does.
QLineEdit* searchField(QWidget* parent, const char* name, std::function<void()> search) {
    QLineEdit* e = forms::MakeLineEdit(parent, QString::fromLatin1(name), 50);
    e->setClearButtonEnabled(true);
    forms::RefuseSearchKeyChars(e);
    ui::connectGuarded(e, &QLineEdit::returnPressed, parent, [s = std::move(search)] { s(); });
    return e;
}

// The page statements expect search texts trimmed and cleaned, so the search fields of the events
// window are read through this function.
QString cleaned(const QLineEdit* e) { return SanitizeInput(e->text().trimmed()); }

// Fills a report and previews it; a template that cannot be read is told.
void previewReport(QWidget* parent, const std::function<bool(report::Report&)>& prepare) {
    // `prepare` loads the template and sets the data; returning false ends the call without a
    // preview or a message. Only exceptions thrown while preparing are caught, as showPreview runs
    // outside the try block.
    report::Report r;
    try {
        if (!prepare(r)) return;
    } catch (const std::exception& e) {
        ui::Info(QString::fromUtf8(e.what()));
        return;
    }
    r.showPreview(parent);
}

QString companyName() { return ExecScalar(QStringLiteral("select c_name from jxc_company order by id limit 1")); }

}  // namespace

// =================================================================== dialog

ReminderDialog::ReminderDialog(QWidget* parent, const QString& objectName, const QString& title)
    : EditFormBase(parent, objectName, title, title, {}, QMargins(18, 16, 18, 12)) {
    // Builds the fields shared by the add and modify dialogs. The subclasses fill them in
    // onActivate and store them in save.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    rbKcbj = new QRadioButton(QStringLiteral("库存报警提醒"), this);
    rbKcbj->setObjectName(QStringLiteral("rbKcbj"));
    rbGqtx = new QRadioButton(QStringLiteral("商品过期提醒"), this);
    rbGqtx->setObjectName(QStringLiteral("rbGqtx"));
    tTs = forms::MakeNumberEdit(this, QStringLiteral("tTs"), 0, 9999);
    tTs->setCaption(QStringLiteral("提醒天数"));
    tTs->setFixedWidth(60);
    auto* kind = new QHBoxLayout;
    kind->addWidget(rbKcbj);
    kind->addSpacing(12);
    kind->addWidget(rbGqtx);
    kind->addWidget(new QLabel(QStringLiteral("提醒还有"), this));
    kind->addWidget(tTs);
    kind->addWidget(new QLabel(QStringLiteral("天到期的商品"), this));
    kind->addStretch();
    g->addLayout(kind, 0, 0, 1, 2);
    comDx = new QComboBox(this);
    comDx->setObjectName(QStringLiteral("comDx"));
    comDx->setMinimumWidth(200);
    addField(g, 1, 0, QStringLiteral("提醒对象："), comDx);
    comFs = new QComboBox(this);
    comFs->setObjectName(QStringLiteral("comFs"));
    // Items are added in the order of the enum, so the combo index is the kind minus 1.
    // showReminder and reminder() both count on that.
    for (int k = reminders::Once; k <= reminders::Monthly; ++k) comFs->addItem(reminders::KindText(k));
    addField(g, 2, 0, QStringLiteral("提醒方式："), comFs);

    // The pages must be added in the order once, daily, weekly, monthly, because the index of
    // comFs selects the page directly. That is why daily has an empty page of its own.
    pnlKind = new QStackedWidget(this);
    pnlKind->setObjectName(QStringLiteral("pnlKind"));
    // Once: a date.
    auto* once = new QWidget(pnlKind);
    auto* ol = new QHBoxLayout(once);
    ol->setContentsMargins(0, 0, 0, 0);
    dtpSj = new QDateEdit(once);
    dtpSj->setObjectName(QStringLiteral("dtpSj"));
    ui::SetupDateEdit(dtpSj);
    // Qt shows the special text while the date equals the minimum, so kNoDate appears as a blank.
    // The text is a space because an empty one would switch the feature off.
    dtpSj->setMinimumDate(kNoDate);
    dtpSj->setSpecialValueText(QStringLiteral(" "));
    dtpSj->setDate(kNoDate);
    ol->addWidget(new QLabel(QStringLiteral("提醒日期："), once));
    ol->addWidget(dtpSj);
    ol->addStretch();
    pnlKind->addWidget(once);
    // Daily: nothing to choose.
    pnlKind->addWidget(new QWidget(pnlKind));
    // Weekly: the days.
    auto* week = new QWidget(pnlKind);
    auto* wl = new QHBoxLayout(week);
    wl->setContentsMargins(0, 0, 0, 0);
    static const char* const days[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    for (int i = 0; i < 7; ++i) {
        chkWeek[i] = new QCheckBox(QString::fromUtf8(days[i]), week);
        chkWeek[i]->setObjectName(QStringLiteral("chkWeek%1").arg(i + 1));
        wl->addWidget(chkWeek[i]);
    }
    wl->addStretch();
    pnlKind->addWidget(week);
    // Monthly: the day.
    auto* month = new QWidget(pnlKind);
    auto* ml = new QHBoxLayout(month);
    ml->setContentsMargins(0, 0, 0, 0);
    comDay = new QComboBox(month);
    comDay->setObjectName(QStringLiteral("comDay"));
    for (int d = 1; d <= 31; ++d) comDay->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    ml->addWidget(new QLabel(QStringLiteral("每月"), month));
    ml->addWidget(comDay);
    ml->addWidget(new QLabel(QStringLiteral("日"), month));
    ml->addStretch();
    pnlKind->addWidget(month);
    g->addWidget(pnlKind, 3, 1);
    g->setColumnStretch(1, 1);
    rootLayout()->addLayout(g);
    addOkCancelRow();
    // btnCancel is relabelled only after addOkCancelRow, the call that sets up the button row.
    btnCancel->setText(QStringLiteral("退出(Esc)"));

    connect(comFs, &QComboBox::currentIndexChanged, pnlKind, &QStackedWidget::setCurrentIndex);
    // A stock alarm has no day count, so the field goes to 0 and is locked. `clicked` comes from
    // the user alone: code that calls setChecked must set tTs itself, as showReminder and
    // onActivate do.
    connect(rbKcbj, &QRadioButton::clicked, this, [this] {
        tTs->setValue(0);
        tTs->setEnabled(false);
    });
    connect(rbGqtx, &QRadioButton::clicked, this, [this] {
        tTs->setValue(10);
        tTs->setEnabled(true);
    });
}

// Read anew at each opening so that the list follows jxc_admin. All staff goes in first and is
// therefore the selection until another one is made.
void ReminderDialog::fillRecipients() {
    comDx->clear();
    comDx->addItem(reminders::kAllStaff);
    const db::ResultSet rs = MainDb()->select(QStringLiteral("select a_name from jxc_admin order by id"), {});
    for (const db::Row& r : rs.rows) comDx->addItem(r.value(0).toString());
}

// Puts a reminder into the fields. The kind page is set explicitly as well, since comFs sends its
// signal only when its index really changes.
void ReminderDialog::showReminder(const reminders::Reminder& r) {
    rbKcbj->setChecked(!r.expiry);
    rbGqtx->setChecked(r.expiry);
    tTs->setEnabled(r.expiry);
    tTs->setValue(r.expiry ? r.days : 0);
    comFs->setCurrentIndex(r.kind - 1);
    pnlKind->setCurrentIndex(r.kind - 1);
    // For the other kinds, or without a date, the field keeps what the caller put there, which is
    // today in the modify dialog.
    if (r.kind == reminders::Once && r.date.isValid()) dtpSj->setDate(r.date);
    for (int i = 0; i < 7; ++i) chkWeek[i]->setChecked(r.weekdays.contains(i + 1));
    comDay->setCurrentIndex(r.monthDay - 1);
    const int at = comDx->findText(r.recipient);
    // A recipient no longer in jxc_admin is not found; the combo then stays on all staff, and
    // saving stores that.
    if (at >= 0) comDx->setCurrentIndex(at);
}

// Reads all fields whatever the kind is; TimeText later uses only the ones that belong to it. Days
// ticked on the weekly page are thus not stored while the kind is monthly.
reminders::Reminder ReminderDialog::reminder() const {
    reminders::Reminder r;
    r.recipient = comDx->currentText();
    r.kind = comFs->currentIndex() + 1;
    // The blank date becomes an invalid QDate, for which TimeText stores an empty text.
    r.date = dtpSj->date() == kNoDate ? QDate() : dtpSj->date();
    for (int i = 0; i < 7; ++i)
        if (chkWeek[i]->isChecked()) r.weekdays << i + 1;
    r.monthDay = comDay->currentIndex() + 1;
    r.expiry = rbGqtx->isChecked();
    r.days = qRound(tTs->value());
    return r;
}

// ReadNumberEdits must succeed first, because reminder() takes the day count from tTs; otherwise
// the dialog stays open and nothing is written.
void ReminderDialog::btnOKClick() {
    if (!ui::ReadNumberEdits({tTs})) return;
    save();
    accept();
}

TF_Sjtxgl_Add::TF_Sjtxgl_Add(QWidget* parent)
    : ReminderDialog(parent, QStringLiteral("F_Sjtxgl_Add"), QStringLiteral("添加商品提醒")) {}

// The form object is kept between openings, so the defaults are set again each time: an expiry
// reminder 10 days ahead, for all staff, once.
void TF_Sjtxgl_Add::onActivate() {
    fillRecipients();
    rbGqtx->setChecked(true);
    tTs->setEnabled(true);
    tTs->setValue(10);
    comDx->setCurrentIndex(0);
    comFs->setCurrentIndex(0);
    pnlKind->setCurrentIndex(0);
    // The date field keeps the date last entered.
    comFs->setFocus();
}

// The goods come from the global SelectedGoodsCode, not from a field of the dialog, so it has to
// be set before the reminder is saved.
void TF_Sjtxgl_Add::save() { m_saved = reminders::AddReminder(reminder(), SelectedGoodsCode, CurrentOperatorName); }

TF_Sjtxgl_Modi::TF_Sjtxgl_Modi(QWidget* parent)
    : ReminderDialog(parent, QStringLiteral("F_Sjtxgl_Modi"), QStringLiteral("修改商品提醒")) {}

void TF_Sjtxgl_Modi::onActivate() {
    fillRecipients();
    // Gives the date field a start value for a reminder of another kind that the user switches to
    // once.
    dtpSj->setDate(os::Clock::today());
    const db::ResultSet rs =
        MainDb()->select(QStringLiteral("select tx_flag, tx_fs, tx_sj, tx_ts, tx_dx from jxc_tx where id = ?"), {m_id});
    if (rs.rows.isEmpty()) return;
    const db::Row& row = rs.rows[0];
    // The arguments follow the order of the select list: flag, kind, time text, days, recipient.
    showReminder(reminders::FromRow(row.value(0).toString(), row.value(1).toInt(), row.value(2).toString(),
                                    row.value(3).toString(), row.value(4).toString()));
}

void TF_Sjtxgl_Modi::save() { reminders::ModifyReminder(m_id, reminder(), CurrentOperatorName); }

bool AddReminder(QWidget*) { return ui::showModal(ui::ensureForm(F_Sjtxgl_Add)) == QDialog::Accepted; }

// The id must be set before the dialog is shown, because onActivate loads the row by it and save
// writes back to it. An id of 0 or less, as from an empty field, opens nothing.
bool ModifyReminder(QWidget*, qint64 id) {
    if (id <= 0) return false;
    ui::ensureForm(F_Sjtxgl_Modi)->setReminderId(id);
    return ui::showModal(F_Sjtxgl_Modi) == QDialog::Accepted;
}

// ====================================================== today's events

TF_Sjtx::TF_Sjtx(QWidget* parent)
    : ui::BaseDialog(parent),
      Q_Sjtx3(MainDb(), QStringLiteral("Q_Sjtx3")),
      Q_Sjtx2(MainDb(), QStringLiteral("Q_Sjtx2")),
      Q_Spbzq(MainDb(), QStringLiteral("Q_Spbzq")),
      Q_Sjtx1(MainDb(), QStringLiteral("Q_Sjtx1")),
      Q_Zmhz(MainDb(), QStringLiteral("Q_Zmhz")),
      Q_Khxx(MainDb(), QStringLiteral("Q_Khxx")) {
    setObjectName(QStringLiteral("F_Sjtx"));
    setWindowTitle(QStringLiteral("今日事件提醒"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(10, 10, 10, 10);
    lay->setSpacing(8);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab order is the page number: the Page constants, the arrays in btnExportClick and the
    // switches on currentIndex all count on it.
    PageControl1->addTab(makeRemindersPage(), QStringLiteral("商品事件提醒"));
    PageControl1->addTab(makeStockPage(), QStringLiteral("商品库存量报警"));
    PageControl1->addTab(makeExpiryPage(), QStringLiteral("商品过期提醒"));
    PageControl1->addTab(makeReceivablesPage(), QStringLiteral("我方收款提醒"));
    PageControl1->addTab(makeSuppliersPage(), QStringLiteral("供货商证件过期提醒"));
    lay->addWidget(PageControl1, 1);

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblSptx = label("lblSptx", QStringLiteral("商品提醒：0 条"));
    lblKcbj = label("lblKcbj", QStringLiteral("库存提醒：0 条"));
    lblGqtx = label("lblGqtx", QStringLiteral("过期提醒：0 条"));
    lblQk = label("lblQk", QStringLiteral("欠款提醒："));
    auto* counts = new QHBoxLayout;
    counts->setSpacing(24);
    for (QLabel* l : {lblSptx, lblKcbj, lblGqtx, lblQk}) counts->addWidget(l);
    counts->addStretch();
    chkNoShow = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
    chkNoShow->setObjectName(QStringLiteral("chkNoShow"));
    counts->addWidget(chkNoShow);
    lay->addLayout(counts);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const char* name, const QString& caption, void (TF_Sjtx::*handler)()) {
        QPushButton* b = forms::MakeButton(this, QString::fromLatin1(name), caption);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("增加"), &TF_Sjtx::btnAddClick);
    btnModi = button("btnModi", QStringLiteral("修改"), &TF_Sjtx::btnModiClick);
    btnDel = button("btnDel", QStringLiteral("删除"), &TF_Sjtx::btnDelClick);
    buttons->addStretch();
    btnExport = button("btnExport", QStringLiteral("导出"), &TF_Sjtx::btnExportClick);
    btnPrint = button("btnPrint", QStringLiteral("打印"), &TF_Sjtx::btnPrintClick);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    // reject ends in done, so this way of closing also stores the check box through FormClose.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);

    // Each page's grid offers its export on a right click.
    for (ui::DataGrid* g : {gridSptx, gridKcbj, gridGqtx, gridSktx, gridGhs}) {
        auto* menu = new QMenu(g);
        menu->addAction(QStringLiteral("导出到Excel(&E)"), this, &TF_Sjtx::btnExportClick);
        g->setPopupMenu(menu);
    }
    // Connected only after all pages and fields exist, since adding the first tab already changes
    // the current page and pageChanged works with the fields.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TF_Sjtx::pageChanged);
    resize(980, 640);
}

TF_Sjtx::~TF_Sjtx() {
    // The grids go before the queries they show.
    delete PageControl1;
    PageControl1 = nullptr;
}

// Adds a label, a search field and a button to the row; Enter and the button both call the member
// function passed in. The field is returned so that the caller can keep it for reading its text.
QLineEdit* TF_Sjtx::addSearch(QHBoxLayout* row, QWidget* page, const QString& caption, const char* fieldName,
                              const char* buttonName, const QString& buttonCaption, void (TF_Sjtx::*search)()) {
    row->addWidget(new QLabel(caption, page));
    QLineEdit* field = searchField(page, fieldName, [this, search] { (this->*search)(); });
    row->addWidget(field, 1);
    QPushButton* b = forms::MakeButton(page, QString::fromLatin1(buttonName), buttonCaption);
    connect(b, &QPushButton::clicked, this, search);
    row->addWidget(b);
    return field;
}

QWidget* TF_Sjtx::makeRemindersPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("提醒日期："), page));
    dtpSptx1 = new QDateEdit(page);
    dtpSptx1->setObjectName(QStringLiteral("dtpSptx1"));
    ui::SetupDateEdit(dtpSptx1);
    dtpSptx2 = new QDateEdit(page);
    dtpSptx2->setObjectName(QStringLiteral("dtpSptx2"));
    ui::SetupDateEdit(dtpSptx2);
    btnSptxDate = new ui::PeriodPresetButton(page);
    btnSptxDate->setObjectName(QStringLiteral("btnSptxDate"));
    // Choosing a preset sets both dates and searches at once, whereas editing a date by hand waits
    // for the search button or key.
    btnSptxDate->setTarget(dtpSptx1, dtpSptx2, [this] { searchReminders(); });
    top->addWidget(dtpSptx1);
    top->addWidget(new QLabel(QStringLiteral("至"), page));
    top->addWidget(dtpSptx2);
    top->addWidget(btnSptxDate);
    top->addSpacing(16);
    tSptx = addSearch(top, page, QStringLiteral("商品编号、名称或提醒内容："), "tSptx", "btnSptxSearch", QStringLiteral("查询(F2)"), &TF_Sjtx::searchReminders);
    v->addLayout(top);
    gridSptx = makeGrid(page, "gridSptx",
                        {{"g_sn", "商品编号", 90},
                         {"g_name", "商品名称", 180},
                         {"dw_name", "单位", 50},
                         {"gg_name", "规格型号", 100},
                         {"tx_sj", "提醒时间", 110},
                         {"txdx", "提醒对象", 90},
                         {"tx_note", "提醒内容", 120}});
    bind(gridSptx, &Q_Sjtx3, QStringLiteral("g_sn"), QStringLiteral("记录数："));
    connect(gridSptx, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    v->addWidget(gridSptx, 1);
    return page;
}

QWidget* TF_Sjtx::makeStockPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("仓库："), page));
    comCk1 = new QComboBox(page);
    comCk1->setObjectName(QStringLiteral("comCk1"));
    comCk1->setMinimumWidth(140);
    // Filling the combo changes its index as well; m_filling keeps those changes from starting a
    // search for each one.
    connect(comCk1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) searchStock();
    });
    top->addWidget(comCk1);
    top->addSpacing(16);
    tKcbj = addSearch(top, page, QStringLiteral("商品编号或名称："), "tKcbj", "btnKcbjSearch", QStringLiteral("查询(F2)"), &TF_Sjtx::searchStock);
    v->addLayout(top);
    gridKcbj = makeGrid(page, "gridKcbj",
                        {{"g_sn", "商品编号", 90},
                         {"g_name", "商品名称", 200},
                         {"dw_name", "单位", 50},
                         {"gg_name", "规格型号", 110},
                         {"kc", "当前库存", 80, "0.####"},
                         {"g_zdkc", "最低库存", 80, "0.####"}});
    bind(gridKcbj, &Q_Sjtx2, QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    v->addWidget(gridKcbj, 1);
    return page;
}

QWidget* TF_Sjtx::makeExpiryPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("仓库："), page));
    comCk2 = new QComboBox(page);
    comCk2->setObjectName(QStringLiteral("comCk2"));
    comCk2->setMinimumWidth(140);
    top->addWidget(comCk2);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("查询还有"), page));
    tGqts = daysField(page, "tGqts");
    connect(tGqts, &QLineEdit::returnPressed, this, &TF_Sjtx::searchExpiry);
    top->addWidget(tGqts);
    top->addWidget(new QLabel(QStringLiteral("天过期的商品"), page));
    top->addSpacing(12);
    tGqtx = addSearch(top, page, QStringLiteral("商品编号或名称："), "tGqtx", "btnGqtxSearch", QStringLiteral("查询(F2)"), &TF_Sjtx::searchExpiry);
    v->addLayout(top);
    gridGqtx = makeGrid(page, "gridGqtx",
                        {{"g_sn", "商品编号", 90},
                         {"g_name", "商品名称", 170},
                         {"dw_name", "单位", 50},
                         {"gg_name", "商品规格", 90},
                         {"g_sccs", "生产厂商", 140},
                         {"ck_name", "所在仓库", 90},
                         {"t_sl", "库存数量", 70, "0.####"},
                         {"t_yxq", "有效期至", 90},
                         {"t_ph", "生产批号", 100}});
    bind(gridGqtx, &Q_Spbzq, QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    v->addWidget(gridGqtx, 1);
    return page;
}

QWidget* TF_Sjtx::makeReceivablesPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("客户："), page));
    tKh = forms::MakeLineEdit(page, QStringLiteral("tKh"), 64);
    tKh->setMinimumWidth(220);
    // textEdited is sent for typing only, not for setText or clear. takeCustomer and pageChanged
    // can therefore change the field without opening the picker.
    connect(tKh, &QLineEdit::textEdited, this, [this] { openCustomerPicker(); });
    top->addWidget(tKh);
    QPushButton* b = forms::MakeButton(page, QStringLiteral("btnSktxSearch"), QStringLiteral("查询(F2)"));
    connect(b, &QPushButton::clicked, this, &TF_Sjtx::searchReceivables);
    top->addWidget(b);
    btnAllKh = forms::MakeButton(page, QStringLiteral("btnAllKh"), QStringLiteral("查询全部客户"), 110);
    connect(btnAllKh, &QPushButton::clicked, this, &TF_Sjtx::btnAllKhClick);
    top->addWidget(btnAllKh);
    top->addStretch();
    v->addLayout(top);
    gridSktx = makeGrid(page, "gridSktx",
                        {{"kh_name", "客户名称", 170},
                         {"gl_djh", "单据号", 130},
                         {"k_rq", "开单日期", 100},
                         {"k_ljje", "欠款金额", 130, "#,##0.00"},
                         {"k_fkfs", "收款方式", 80},
                         {"u_name", "经办人", 70},
                         {"k_djtxt", "单据类型", 80},
                         {"k_note", "备注", 140}});
    // The amount column gets a sum in its footer, while bind puts the row count under the customer
    // name.
    gridSktx->column(QStringLiteral("k_ljje"))->setFooterKind(ui::Summary::Sum, QStringLiteral("'单据合计：'#,##0.00"));
    bind(gridSktx, &Q_Sjtx1, QStringLiteral("kh_name"), QStringLiteral("记录数："));
    v->addWidget(gridSktx, 1);

    // The customer picker floats over the list under the customer field.
    pnlKh = new QFrame(page);
    // The panel belongs to the page but to no layout, so it can lie over the grid;
    // openCustomerPicker places it each time.
    pnlKh->setObjectName(QStringLiteral("pnlKh"));
    pnlKh->setFrameShape(QFrame::StyledPanel);
    pnlKh->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(pnlKh);
    gridKh = makeGrid(pnlKh, "gridKh",
                      {{"kh_sn", "编号", 70},
                       {"kh_name", "客户名称", 160},
                       {"kh_lxr", "联系人", 70},
                       {"kh_tele", "联系电话", 100},
                       {"kh_address", "联系地址", 160}});
    gridKh->setFooterVisible(false);
    // Set directly rather than through bind, because this grid has no footer to show a count in.
    gridKh->setQuery(&Q_Khxx);
    connect(gridKh, &ui::DataGrid::rowDoubleClicked, this, [this](int) { takeCustomer(); });
    pv->addWidget(gridKh, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    btnKhOK = forms::MakeButton(pnlKh, QStringLiteral("btnKhOK"), QStringLiteral("确定(F5)"));
    btnKhExit = forms::MakeButton(pnlKh, QStringLiteral("btnKhExit"), QStringLiteral("退出(Esc)"));
    connect(btnKhOK, &QPushButton::clicked, this, &TF_Sjtx::takeCustomer);
    connect(btnKhExit, &QPushButton::clicked, this, &TF_Sjtx::closeCustomerPicker);
    pb->addWidget(btnKhOK);
    pb->addWidget(btnKhExit);
    pv->addLayout(pb);
    pnlKh->resize(620, 300);
    pnlKh->hide();
    return page;
}

QWidget* TF_Sjtx::makeSuppliersPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询还有"), page));
    tGhsts = daysField(page, "tGhsts");
    connect(tGhsts, &QLineEdit::returnPressed, this, &TF_Sjtx::searchSuppliers);
    top->addWidget(tGhsts);
    top->addWidget(new QLabel(QStringLiteral("天证件过期的供货商"), page));
    top->addSpacing(12);
    tGhs = addSearch(top, page, QStringLiteral("供货商编号或名称："), "tGhs", "btnGhsSearch", QStringLiteral("查询"), &TF_Sjtx::searchSuppliers);
    v->addLayout(top);
    gridGhs = makeGrid(page, "gridGhs",
                       {{"ghs_name", "供货商名称", 160},     {"ghs_lxr", "联系人", 70},
                        {"ghs_tele", "联系电话", 100},       {"ghs_yyzzh", "营业执照", 100},
                        {"ghs_yyrq", "营业执照有效期", 100}, {"ghs_xkzh", "许可证号", 100},
                        {"ghs_xkrq", "许可证有效期", 100},   {"ghs_gsp", "GSP证号", 100},
                        {"ghs_gsprq", "GSP证书有效期", 100}, {"ghs_gmp", "GMP证号", 100},
                        {"ghs_gmprq", "GMP证书有效期", 100}, {"ghs_wtsh", "委托书号", 100},
                        {"ghs_wtrq", "委托书有效期", 100},   {"ghs_zlbzxy", "质量保证协议号", 110},
                        {"ghs_zlrq", "质量保证协议有效期", 120}, {"ghs_zlrzqk", "质量认证情况", 100},
                        {"ghs_zlrzrq", "质量认证有效期", 100}});
    bind(gridGhs, &Q_Zmhz, QStringLiteral("ghs_name"), QStringLiteral("记录数："));
    v->addWidget(gridGhs, 1);
    return page;
}

void TF_Sjtx::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Only a show asked for by the program resets the window; restoring it from the task bar keeps
    // the page and the search texts.
    if (!e->spontaneous()) FormActivate();
}

// QDialog leads accept, reject and closing the window through done, so FormClose is placed here to
// cover each of them.
void TF_Sjtx::done(int r) {
    FormClose();
    ui::BaseDialog::done(r);
}

// With cs_cgyh at "1", an operator without the administrator role gets only the warehouses allowed
// by OperatorWarehouseWhere, and no "所有仓库" entry is asked for. In all other cases the full list
// with that entry is loaded. m_filling stays set until the first entry is selected.
void TF_Sjtx::fillWarehouses(QComboBox* combo) {
    m_filling = true;
    if (cs_cgyh != QLatin1String("1") || CurrentRoleCode == kAdminRoleCode)
        FillWarehouseCombo(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                           QStringLiteral("id"), {}, QStringLiteral("所有仓库"));
    else
        FillWarehouseCombo(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                           QStringLiteral("id"), OperatorWarehouseWhere());
    if (combo->count() > 0) combo->setCurrentIndex(0);
    m_filling = false;
}

// Resets the fields, runs the reminder, stock and expiry searches, and then chooses the page to
// show. The receivables and supplier searches are left to pageChanged, so they cost nothing until
// their page is entered.
void TF_Sjtx::FormActivate() {
    closeCustomerPicker();
    // The box has the opposite sense of the start setting: "1" means the window no longer opens at
    // each start.
    chkNoShow->setChecked(ExecScalar(QStringLiteral("select t_sjtx from jxc_txdisp order by id limit 1")) ==
                          QLatin1String("1"));
    openStatement(Q_Khxx, reminders::CustomerPickerSql());
    fillWarehouses(comCk1);
    fillWarehouses(comCk2);
    for (QLineEdit* e : {tSptx, tKcbj, tGqtx, tGhs, tKh}) e->clear();
    m_customerCode.clear();
    tGqts->setText(reminders::DefaultExpiryDays());
    tGhsts->setText(QStringLiteral("30"));
    dtpSptx1->setDate(os::Clock::today());
    dtpSptx2->setDate(os::Clock::today());
    searchReminders();
    searchStock();
    searchExpiry();
    // Each label goes back to its starting text first, as the blocks below write one only when
    // rows were found and an old count would otherwise remain.
    lblSptx->setText(QStringLiteral("商品提醒：0 条"));
    lblKcbj->setText(QStringLiteral("库存提醒：0 条"));
    lblGqtx->setText(QStringLiteral("过期提醒：0 条"));
    lblQk->setText(QStringLiteral("欠款提醒："));
    // The page of what was found, in this order; each change runs the
    // page's own opening.
    if (Q_Sjtx2.recordCount() > 0) {
        lblKcbj->setText(QStringLiteral("库存提醒：") + countText(Q_Sjtx2.recordCount()));
        PageControl1->setCurrentIndex(PageStock);
    }
    if (Q_Sjtx3.recordCount() > 0) {
        lblSptx->setText(QStringLiteral("商品提醒：") + countText(Q_Sjtx3.recordCount()));
        PageControl1->setCurrentIndex(PageReminders);
    }
    // The receivables tab is visible only with the "wlzk" permission; a window last left on that
    // page moves to the reminders.
    const bool receivables = HasPermission(QStringLiteral("wlzk"), 3);
    PageControl1->setTabVisible(PageReceivables, receivables);
    if (!receivables && PageControl1->currentIndex() == PageReceivables) PageControl1->setCurrentIndex(PageReminders);
    if (Q_Spbzq.recordCount() > 0) {
        lblGqtx->setText(QStringLiteral("过期提醒：") + countText(Q_Spbzq.recordCount()));
        PageControl1->setCurrentIndex(PageExpiry);
    }
    // Needed here too, because pageChanged does not run when the chosen page was already the
    // current one.
    updateButtons();
}

// Writes the check box to every row of jxc_txdisp, then closes all six queries. The setting is
// stored at each closing, whether or not it was changed.
void TF_Sjtx::FormClose() {
    closeCustomerPicker();
    ExecSQL(QStringLiteral("update jxc_txdisp set t_sjtx = ?"),
            {chkNoShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    for (db::Query* q : {&Q_Sjtx3, &Q_Sjtx2, &Q_Spbzq, &Q_Sjtx1, &Q_Zmhz, &Q_Khxx}) q->close();
}

// An empty field counts as 1 day, while a typed 0 stays 0 and means up to today.
int TF_Sjtx::days(const QLineEdit* field) {
    const QString t = field->text().trimmed();
    return t.isEmpty() ? 1 : t.toInt();
}

void TF_Sjtx::searchReminders() {
    // `today` is passed besides the range because weekly and monthly reminders are matched against
    // the current day.
    openStatement(Q_Sjtx3, reminders::GoodsRemindersSql(cleaned(tSptx), dtpSptx1->date(), dtpSptx2->date(), os::Clock::today()));
    updateButtons();
}

void TF_Sjtx::searchStock() {
    // StockAlarmSql reads an empty warehouse code as all warehouses, so no search is run for an
    // operator whose list holds none.
    if (comCk1->count() == 0) return;
    openStatement(Q_Sjtx2, reminders::StockAlarmSql(GetComboItemCode(comCk1, qMax(0, comCk1->currentIndex())), cleaned(tKcbj)));
}

void TF_Sjtx::searchExpiry() {
    // The same rule as in searchStock: no warehouse in the list, no query.
    if (comCk2->count() == 0) return;
    openStatement(Q_Spbzq, reminders::ExpirySql(GetComboItemCode(comCk2, qMax(0, comCk2->currentIndex())), cleaned(tGqtx),
                                       os::Clock::today(), days(tGqts)));
}

// The chosen code is used only while the field holds a text other than "全部客户"; otherwise the empty
// code lists all customers with a balance. The label is written here because FormActivate does not
// run this search.
void TF_Sjtx::searchReceivables() {
    const QString text = tKh->text().trimmed();
    const bool one = !text.isEmpty() && text != QStringLiteral("全部客户");
    openStatement(Q_Sjtx1, reminders::ReceivablesSql(one ? m_customerCode : QString()));
    lblQk->setText(QStringLiteral("欠款提醒：") + countText(Q_Sjtx1.recordCount()));
}

void TF_Sjtx::searchSuppliers() {
    openStatement(Q_Zmhz, reminders::SupplierLicencesSql(cleaned(tGhs), os::Clock::today(), days(tGhsts)));
}

// The suppliers page is left out, in line with its button, whose caption names no key.
void TF_Sjtx::searchActivePage() {
    switch (PageControl1->currentIndex()) {
    case PageReminders:
        searchReminders();
        break;
    case PageStock:
        searchStock();
        break;
    case PageExpiry:
        searchExpiry();
        break;
    case PageReceivables:
        searchReceivables();
        break;
    default:
        break;
    }
}

// Entering a page starts it afresh: the reminders go back to today, the stock page to the first
// warehouse, and their search texts are cleared. The suppliers keep their text and day count.
void TF_Sjtx::pageChanged(int page) {
    closeCustomerPicker();
    switch (page) {
    case PageReceivables:
        tKh->clear();
        searchReceivables();
        break;
    case PageReminders:
        dtpSptx1->setDate(os::Clock::today());
        dtpSptx2->setDate(os::Clock::today());
        tSptx->clear();
        searchReminders();
        break;
    case PageStock:
        // Refilling sends no search of its own because of m_filling, so the call below is the only
        // one.
        fillWarehouses(comCk1);
        tKcbj->clear();
        searchStock();
        break;
    case PageSuppliers:
        searchSuppliers();
        break;
    // The expiry page keeps its fields and the rows of its last search.
    default:
        break;
    }
    updateButtons();
}

// Adding works on the reminders page only; modifying and deleting also need a row there. Printing
// is limited to the first three pages, the ones prepareReport has a template for.
void TF_Sjtx::updateButtons() {
    const int page = PageControl1->currentIndex();
    const bool reminders = page == PageReminders;
    btnAdd->setEnabled(reminders);
    btnModi->setEnabled(reminders && !Q_Sjtx3.isEmpty());
    btnDel->setEnabled(reminders && !Q_Sjtx3.isEmpty());
    btnPrint->setEnabled(page <= PageExpiry);
}

void TF_Sjtx::btnAddClick() {
    // The page is tested again here rather than left to the state of the button; the modify
    // handler needs this because a double click in the grid also calls it.
    if (PageControl1->currentIndex() != PageReminders) return;
    // The search is repeated only when the dialog was accepted; a cancelled one leaves the rows as
    // they are.
    if (AddReminder(this)) searchReminders();
}

void TF_Sjtx::btnModiClick() {
    if (PageControl1->currentIndex() != PageReminders || Q_Sjtx3.isEmpty()) return;
    if (ModifyReminder(this, Q_Sjtx3.field(QStringLiteral("id")).asInteger())) searchReminders();
}

void TF_Sjtx::btnDelClick() {
    if (PageControl1->currentIndex() != PageReminders || Q_Sjtx3.isEmpty()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除该提醒信息吗！"))) return;
    reminders::DeleteReminder(Q_Sjtx3.field(QStringLiteral("id")).asInteger());
    searchReminders();
}

void TF_Sjtx::btnExportClick() {
    static const char* const names[] = {"商品事件提醒", "商品库存量报警", "商品过期提醒", "我方收款提醒",
                                        "供货商证件过期提醒"};
    // Both arrays follow the tab order, so one index gives the grid and the name, which serves as
    // the suggested file name too.
    ui::DataGrid* grids[] = {gridSptx, gridKcbj, gridGqtx, gridSktx, gridGhs};
    const int page = PageControl1->currentIndex();
    // The range test comes first because it guards the array access; a page without an open query
    // or without rows exports nothing.
    if (page < 0 || page > PageSuppliers || !grids[page]->query() || grids[page]->query()->isEmpty()) return;
    const QString name = QString::fromUtf8(names[page]);
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty()) return;
    forms::ExportGrid(this, grids[page], path, name);
}

// Loads the template of the current page and gives it the page's query, so the print holds the
// rows of the last search. The template comes first, since the data set and the variables are set
// on the loaded report.
bool TF_Sjtx::prepareReport(report::Report& r) {
    auto load = [&](const char* file, db::Query& q) {
        r.loadFromFile(os::programPath(QStringLiteral("report/") + QString::fromLatin1(file)));
        r.setDataset(QStringLiteral("frxDBDataset1"), &q);
        r.setVariable(QStringLiteral("comName"), companyName());
    };
    switch (PageControl1->currentIndex()) {
    case PageReminders:
        load("spsjtxjl.fr3", Q_Sjtx3);
        r.setVariable(QStringLiteral("date1"), os::dateText(dtpSptx1->date()));
        r.setVariable(QStringLiteral("date2"), os::dateText(dtpSptx2->date()));
        return true;
    case PageStock:
        load("kcbjsp.fr3", Q_Sjtx2);
        r.setVariable(QStringLiteral("ckName"), comCk1->currentText());
        return true;
    case PageExpiry:
        // The expiry report is not made without rows; the two cases above load their template even
        // for an empty list.
        if (Q_Spbzq.isEmpty()) return false;
        load("spgqcx.fr3", Q_Spbzq);
        r.setVariable(QStringLiteral("title"),
                      QStringLiteral("查询还有") + QString::number(days(tGqts)) + QStringLiteral("天过期的商品"));
        return true;
    default:
        return false;
    }
}

void TF_Sjtx::btnPrintClick() {
    previewReport(this, [this](report::Report& r) { return prepareReport(r); });
}

// Runs at each typed character and narrows the rows already loaded to those containing the text in
// name, kh_jm or code. The customers are read from the database only if the query is closed.
void TF_Sjtx::openCustomerPicker() {
    if (!Q_Khxx.active()) openStatement(Q_Khxx, reminders::CustomerPickerSql());
    gridKh->setContainsFilter({QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")},
                              tKh->text().trimmed());
    // The field's position is mapped to the panel's parent, as move() expects; the 2 leaves a
    // small gap below the field.
    const QPoint at = tKh->mapTo(pnlKh->parentWidget(), QPoint(0, tKh->height() + 2));
    pnlKh->move(at);
    pnlKh->raise();
    pnlKh->show();
}

// Ignored while the panel is hidden or no row is selected. Code and name are both taken before
// searchReceivables, which reads the field to decide whether the code applies.
void TF_Sjtx::takeCustomer() {
    if (pnlKh->isHidden() || gridKh->currentRow() < 0) return;
    const int row = gridKh->currentRow();
    m_customerCode = Q_Khxx.value(row, QStringLiteral("kh_sn")).toString();
    tKh->setText(Q_Khxx.value(row, QStringLiteral("kh_name")).toString());
    closeCustomerPicker();
    searchReceivables();
}

void TF_Sjtx::closeCustomerPicker() {
    if (pnlKh) pnlKh->hide();
}

void TF_Sjtx::btnAllKhClick() {
    closeCustomerPicker();
    tKh->clear();
    // The stored code is dropped together with the text, so a customer chosen earlier cannot limit
    // a later search.
    m_customerCode.clear();
    searchReceivables();
}

void TF_Sjtx::keyPressEvent(QKeyEvent* e) {
    // F2 is swallowed on the suppliers page, so the base class never sees it there.
    if (e->key() == Qt::Key_F2 && PageControl1->currentIndex() == PageSuppliers) return;
    ui::BaseDialog::keyPressEvent(e);
}

void TF_Sjtx::okPressed() {
    // Confirming has a meaning only while the picker is open; it does not close the window.
    if (!pnlKh->isHidden()) takeCustomer();
}

// Works in two steps: the first press closes an open picker, the next one closes the window.
void TF_Sjtx::cancelPressed() {
    if (!pnlKh->isHidden()) {
        closeCustomerPicker();
        return;
    }
    reject();
}

// ========================================================== reminder list

TF_Sjtxgl2::TF_Sjtxgl2(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Sjtxgl2"), QStringLiteral("事件提醒管理"), {900, 560}) {
    period = makePeriod(QStringLiteral("dtpDate1"), QStringLiteral("dtpDate2"));
    tSearch = makeSearchField(QStringLiteral("tSearch"), 50, [this] { reopen(); });
    btnSearch = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { reopen(); }});
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("登记日期："), this));
    top->addWidget(period.from);
    top->addWidget(new QLabel(QStringLiteral("至"), this));
    top->addWidget(period.to);
    top->addWidget(period.presets);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("提醒内容："), this));
    top->addWidget(tSearch, 1);
    top->addWidget(btnSearch);
    rootLayout()->addLayout(top);
    // The addresses passed in the list are filled with the created buttons, so btnAdd and the
    // others are valid only after this call.
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                stretch(),
                exitTool(&btnExit)});
    ui::DataGrid* g = addGrid({{QStringLiteral("tx_sj"), QStringLiteral("提醒时间"), 110},
                               {QStringLiteral("tx_fstxt"), QStringLiteral("提醒方式"), 80},
                               {QStringLiteral("tx_dx"), QStringLiteral("提醒对象"), 90},
                               {QStringLiteral("tx_ts"), QStringLiteral("提前天数"), 70},
                               {QStringLiteral("tx_note"), QStringLiteral("提醒内容"), 120},
                               {QStringLiteral("zt"), QStringLiteral("状态"), 70},
                               {QStringLiteral("a_name"), QStringLiteral("操作员"), 80}},
                              QStringLiteral("tx_sj"));
    g->column(QStringLiteral("tx_sj"))->setFooterKind(ui::Summary::Count, QStringLiteral("'数量：'0"));
    setColumnsReadOnly();
    g->setEditable(false);
    setListTable(QStringLiteral("jxc_tx"));
    setF2Action([this] { reopen(); });
    setRowAction([this] { btnModiClick(); });
}

// The period is matched with the entry date of a reminder, not with the day on which it is due.
void TF_Sjtxgl2::reopenList() {
    const SqlStatement s = reminders::ReminderListSql(searchText(tSearch), period.from->date(), period.to->date());
    OpenQuery(listQuery(), s.sql, s.params);
}

void TF_Sjtxgl2::btnAddClick() { AddReminder(this); }

void TF_Sjtxgl2::btnModiClick() {
    if (!listHasRows()) return;
    // A missing id converts to 0, which ModifyReminder refuses. After a change the list is
    // reloaded with the current row kept; after a deletion that row is gone, so btnDelClick
    // reopens plainly.
    if (ModifyReminder(this, currentValue(QStringLiteral("id")).toLongLong())) reopenKeepingCurrent();
}

void TF_Sjtxgl2::btnDelClick() {
    if (!listHasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前事件提醒吗！"))) return;
    reminders::DeleteReminder(currentValue(QStringLiteral("id")).toLongLong());
    reopen();
}

// Prints the rows as last listed, with the company name and the two dates as variables; an empty
// list gives no preview.
bool TF_Sjtxgl2::prepareReport(report::Report& r) {
    if (!listHasRows()) return false;
    r.loadFromFile(os::programPath(QStringLiteral("report/sjtxb.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), listQuery());
    r.setVariable(QStringLiteral("comName"), companyName());
    r.setVariable(QStringLiteral("date1"), os::dateText(period.from->date()));
    r.setVariable(QStringLiteral("date2"), os::dateText(period.to->date()));
    return true;
}

void TF_Sjtxgl2::btnPrintClick() {
    previewReport(this, [this](report::Report& r) { return prepareReport(r); });
}

// ======================================================== start-up check

void RunStartupReminderCheck() {
    // With this setting the window opens even when nothing is due, and the shown marks are not
    // touched.
    if (reminders::EventsWindowAtEveryStart()) {
        ui::showModal(ui::ensureForm(F_Sjtx));
        return;
    }
    // Read once, so both due checks use the same day even if the window stays open past midnight.
    const QDate today = os::Clock::today();
    // Without the setting, the window opens only if something is due. Marking afterwards stops
    // once-reminders from opening it again today; daily, weekly and monthly ones ignore the mark.
    if (reminders::DueReminderIds(CurrentOperatorName, today).isEmpty()) return;
    ui::showModal(ui::ensureForm(F_Sjtx));
    // What is due now: the window may have changed the reminders.
    reminders::MarkShown(reminders::DueReminderIds(CurrentOperatorName, today));
}

#include "moc_sjtx.cpp"
