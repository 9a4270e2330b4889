/*
 * Builds the widgets and modal dialogs that clinic windows share, along with report previews of a
 * visit's documents. A ClinicDialog keeps its arguments, runs FormActivate as it shows and hands
 * its result back through openWith. TickDialog adds a TickList, whose rows are read in
 * FormActivate, ticked in memory and passed as keys to the subclass's save. In a TickList, table
 * row n and m_rows[n] are the same record, so filtering hides rows instead of removing them, and
 * sorting the table would break that link.
 */
#include "clinic/clinicparts.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "platform/ui/msgbox.h"
#include "services/clinic/clinicbase.h"
#include "services/clinic/diagnosis.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace clinic_ui {

// ------------------------------------------------------------ patient panel

InfoPanel::InfoPanel(QWidget* parent, const QVector<Field>& fields, int columns) : QWidget(parent) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    int i = 0;
    for (const Field& f : fields) {
        // Each field takes two grid columns, caption then value. With columns = 2 the field at i =
        // 3 lands in row 1, its caption in column 2 and its value in column 3. columns must be at
        // least 1, since it divides here.
        const int row = i / columns;
        const int col = (i % columns) * 2;
        auto* caption = new QLabel(f.caption, this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(f.key));
        value->setMinimumWidth(120);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        g->addWidget(caption, row, col);
        g->addWidget(value, row, col + 1);
        // The hash holds one label per key, so of two fields with the same key only the later one
        // can be filled by set().
        m_values.insert(QString::fromLatin1(f.key), value);
        ++i;
    }
    for (int c = 0; c < columns; ++c) g->setColumnStretch(c * 2 + 1, 1);
}

// A key without a label is skipped, which lets ShowPatient fill height and weight on a panel built
// without them.
void InfoPanel::set(const QString& key, const QString& text) {
    if (QLabel* l = m_values.value(key)) l->setText(text);
}

QString InfoPanel::text(const QString& key) const {
    QLabel* l = m_values.value(key);
    return l ? l->text() : QString();
}

void InfoPanel::clear() {
    for (QLabel* l : m_values) l->clear();
}

// ------------------------------------------------------------------- boxes

void FillDoctorBox(QComboBox* box, bool withAll) {
    // Listeners on the box hear nothing of the refill, not even the final choice, so a caller that
    // depends on the chosen doctor has to read it afterwards.
    const QSignalBlocker quiet(box);
    box->clear();
    // The fee is written with two decimals, so 15 becomes "15.00" and no doctor's code can equal
    // the "-1" of the entry for all doctors.
    for (const clinic::Doctor& d : clinic::Doctors()) AddComboItem(box, d.name, QString::number(d.fee, 'f', 2));
    if (withAll) AddComboItem(box, QStringLiteral("全部"), QStringLiteral("-1"));
    // A filter box starts on the last entry, all doctors; an entry box starts on the first doctor,
    // or on nothing when there are none.
    box->setCurrentIndex(withAll ? box->count() - 1 : (box->count() ? 0 : -1));
}

// The entry for all is recognised by its code and not by its caption. The result is the doctor's
// name, since the item code holds the fee; no choice and all doctors both give an empty string.
QString ChosenDoctor(const QComboBox* box) {
    if (box->currentIndex() < 0 || CurrentComboCode(box) == QLatin1String("-1")) return {};
    return box->currentText();
}

// Refills silently, like FillDoctorBox, and leaves the first account chosen, or no choice when the
// list is empty.
void FillAccountBox(QComboBox* box, bool withBalance) {
    const QSignalBlocker quiet(box);
    box->clear();
    for (const clinic::Account& a : clinic::Accounts(withBalance)) AddComboItem(box, a.name, a.code);
    box->setCurrentIndex(box->count() ? 0 : -1);
}

QLabel* Caption(const QString& text, QWidget* parent, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

QComboBox* ChoiceBox(QWidget* parent, const QString& name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// Hands back the box and the button through the two pointers, which must not be null. The button
// is named after the box by swapping its three-letter prefix: "comYf" gives "btnYf". The returned
// row has no parent yet, so the caller must add it to a layout.
QHBoxLayout* ParameterBox(QWidget* parent, const QString& name, QComboBox** box, QPushButton** button, int maxLength) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    *box = new QComboBox(parent);
    (*box)->setObjectName(name);
    (*box)->setEditable(true);
    (*box)->lineEdit()->setMaxLength(maxLength);
    *button = new QPushButton(QStringLiteral("…"), parent);
    (*button)->setObjectName(QStringLiteral("btn") + name.mid(3));
    (*button)->setFixedWidth(28);
    (*button)->setAutoDefault(false);
    row->addWidget(*box, 1);
    row->addWidget(*button);
    return row;
}

// A form 650 high gets 245, one 660 high gets (660 - 260) / 2 = 200, and one 1000 high gets 370.
int LowerPanelHeight(int formHeight) { return formHeight <= 650 ? 245 : (formHeight - 260) / 2; }

// Loads the template first, then sets the variables and the dataset on it, and shows the preview
// last, when everything the template refers to is in place.
void PreviewClinicDocument(QWidget* parent, const QString& templateFile, const QString& docNo, const QString& lineKind,
                           const QString& printKind, const QString& paymentTime) {
    report::Report r;
    r.loadFromFile(ReportTemplatePath(templateFile));
    if (printKind.isEmpty()) {
        // The clearing has to come before the company's variables are set, or it would wipe them
        // too.
        r.clearVariables();
        SetCompanyPrintVariables(r);
    } else {
        SetDocumentPrintVariables(r, docNo, printKind);
    }
    const PrintLinesQuery q = BuildPrintLinesSql(docNo, lineKind, paymentTime);
    // The query is a local passed to the report by pointer, so the report may read it only until
    // this function returns. When there is no statement for the line kind it stays unopened but is
    // still attached under the dataset name.
    db::Query lines(MainDb());
    if (!q.isEmpty()) lines.open(q.sql, q.params);
    r.setDataset(QStringLiteral("frxDBDataset1"), &lines);
    r.showPreview(parent);
}

void PreviewChargeReceipt(QWidget* parent, const QString& visit, const QString& paymentTime) {
    PreviewClinicDocument(parent, QStringLiteral("mzsfd.fr3"), visit, QStringLiteral("MZSF"), QStringLiteral("mzsf"),
                          paymentTime);
}

void PreviewPrescription(QWidget* parent, const QString& visit) {
    PreviewClinicDocument(parent, QStringLiteral("mzcfd.fr3"), visit, QStringLiteral("MZCF"), QStringLiteral("mzcf"));
}

void PreviewCaseRecord(QWidget* parent, const QString& visit) {
    PreviewClinicDocument(parent, QStringLiteral("mzbld.fr3"), visit, QStringLiteral("MZBL"), QStringLiteral("mzbl"));
}

// The panel fills row by row in two columns, so the order of this list is the order on screen.
// Height and weight share the fourth row when asked for; without them native place and address
// move up into it, giving four rows instead of five.
InfoPanel* PatientLabels(QWidget* parent, bool heightAndWeight) {
    QVector<InfoPanel::Field> all{{"lName", QStringLiteral("姓名：")},   {"lAge", QStringLiteral("年龄：")},
                                  {"lTele", QStringLiteral("手机：")},   {"lSex", QStringLiteral("性别：")},
                                  {"lYs", QStringLiteral("主治医生：")}, {"lXh", QStringLiteral("挂号序号：")}};
    if (heightAndWeight) all << InfoPanel::Field{"lSg", QStringLiteral("身高(cm)：")} << InfoPanel::Field{"lTz", QStringLiteral("体重(kg)：")};
    all << InfoPanel::Field{"lJg", QStringLiteral("籍贯：")} << InfoPanel::Field{"lAddress", QStringLiteral("地址：")};
    return new InfoPanel(parent, all, 2);
}

void ShowPatient(InfoPanel* panel, const QString& patient, const QString& visit) {
    const clinic::PatientRecord p = clinic::ReadPatient(patient);
    // Clearing first keeps the previous patient's doctor and queue number from staying on the
    // panel when no visit is given, because the early return below skips those two labels.
    panel->clear();
    panel->set(QStringLiteral("lName"), p.name);
    panel->set(QStringLiteral("lAge"), clinic::AgeText(p.birthday));
    panel->set(QStringLiteral("lTele"), p.phone);
    panel->set(QStringLiteral("lSex"), p.sex);
    panel->set(QStringLiteral("lSg"), QString::number(p.height));
    panel->set(QStringLiteral("lTz"), QString::number(p.weight));
    panel->set(QStringLiteral("lJg"), p.native);
    panel->set(QStringLiteral("lAddress"), p.address);
    if (visit.isEmpty()) return;
    const clinic::Visit v = clinic::ReadVisit(visit);
    panel->set(QStringLiteral("lYs"), v.doctor);
    panel->set(QStringLiteral("lXh"), v.queue);
}

// ---------------------------------------------------------------- tick list

TickList::TickList(QWidget* parent, const QString& objectName, const QString& tickCaption,
                   std::initializer_list<Column> columns, const QString& keyField)
    : QWidget(parent), m_columns(columns), m_key(keyField) {
    setObjectName(objectName);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    m_table = new QTableWidget(this);
    m_table->setObjectName(objectName + QStringLiteral("Table"));
    // Column 0 holds the tick, so the data column at index i of m_columns sits at table column i +
    // 1 throughout this class.
    m_table->setColumnCount(m_columns.size() + 1);
    QStringList captions{tickCaption};
    for (const Column& c : m_columns) captions << c.caption;
    m_table->setHorizontalHeaderLabels(captions);
    m_table->setColumnWidth(0, 44);
    for (int i = 0; i < m_columns.size(); ++i) m_table->setColumnWidth(i + 1, m_columns[i].width);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops typing into cells only; the check boxes still respond, as they depend on the
    // item's flags.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(m_table, 1);
    m_footer = new QLabel(this);
    m_footer->setObjectName(objectName + QStringLiteral("Footer"));
    v->addWidget(m_footer);
    // Both a click on a check box and setTicked() arrive here, so rowTicked is also emitted for
    // ticks set from code. Changes made while m_loading is set are ignored, which keeps load() and
    // tickAll() from signalling once per row.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        if (m_loading || it->column() != 0) return;
        updateFooter();
        emit rowTicked(it->row(), it->checkState() == Qt::Checked);
        emit tickChanged();
    });
    // A click anywhere on a row's tick cell, or the space bar, flips it.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { setTicked(row, !ticked(row)); });
    updateFooter();
}

// Keeps the raw values of every field in m_rows, including fields without a column, so that
// filters, keys and sums don't depend on the formatted cell text. Ticks are lost on a reload and
// tickChanged is not emitted, so a caller showing a total must refresh it itself.
void TickList::load(const QString& sql, const QVariantList& params) {
    const db::ResultSet rs = MainDb()->select(sql, params);
    m_fields = rs.fields;
    m_rows.clear();
    for (const db::Row& r : rs.rows) {
        QVector<QVariant> values;
        for (int i = 0; i < rs.fields.size(); ++i) values << r.value(i);
        m_rows << values;
    }
    // Filling the table raises itemChanged for each cell; the flag holds the handler back until
    // all rows have their items.
    m_loading = true;
    m_table->setRowCount(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(Qt::Unchecked);
        m_table->setItem(row, 0, tick);
        for (int c = 0; c < m_columns.size(); ++c) {
            const Column& col = m_columns[c];
            // A column whose field is not in the statement gives index -1, and value(-1) is a null
            // variant, so its cells stay blank.
            const QVariant v = m_rows[row].value(m_fields.indexOf(col.field));
            QString text = v.isNull() ? QString() : v.toString();
            // A null is left blank and is not formatted as zero.
            if (!col.format.isEmpty() && !v.isNull()) text = FormatFloat(col.format, v.toDouble());
            auto* it = new QTableWidgetItem(text);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!col.format.isEmpty()) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, c + 1, it);
        }
        // Hiding belongs to the row's position and survives a reload, so a row hidden by an
        // earlier filter must be shown again.
        m_table->setRowHidden(row, false);
    }
    m_loading = false;
    updateFooter();
}

// Blank texts are dropped and the others trimmed, so {"", " ab "} searches for "ab" and matches
// "xABy", as case is ignored. One hit in one field is enough to show a row. Ticks are left as they
// are, even on rows that become hidden.
void TickList::filter(const QStringList& fields, const QStringList& texts) {
    QStringList wanted;
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty()) wanted << t.trimmed();
    for (int row = 0; row < m_rows.size(); ++row) {
        // With nothing to search for every row starts as shown; otherwise a row has to earn it by
        // a match below.
        bool shown = wanted.isEmpty();
        for (const QString& f : fields) {
            const QString value = m_rows[row].value(m_fields.indexOf(f)).toString();
            for (const QString& t : wanted) shown = shown || value.contains(t, Qt::CaseInsensitive);
        }
        m_table->setRowHidden(row, !shown);
    }
    updateFooter();
}

// Sets up the columns and the search but gives the panel no statement; LoadGoodsPanel supplies
// that. The field g_jm is searched without being a column, so the statement must return it as
// well.
forms::PickerPanel* GoodsPanel(QWidget* parent, QLineEdit* search) {
    auto* p = new forms::PickerPanel(parent, QStringLiteral("pnlGoods"));
    p->setColumns({{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                   {QStringLiteral("g_name"), QStringLiteral("商品名称"), 200},
                   {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                   {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110},
                   {QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 80}});
    p->setKeyFields(QStringLiteral("g_sn"), QStringLiteral("g_name"));
    p->setSearchFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    p->setSearchIndexKey(QStringLiteral("g_sn"));
    p->attachEdit(search);
    p->setPanelSize(QSize(620, 300));
    return p;
}

void LoadGoodsPanel(forms::PickerPanel* panel) {
    const clinic::Statement goods = clinic::DrugGoodsList();
    panel->setStatement(goods.sql, goods.params);
}

// Fields that the grid has no column for are skipped, so one list can serve grids with different
// columns.
void ShowSalePrices(ui::DataGrid* g, std::initializer_list<const char*> fields) {
    for (const char* f : fields)
        if (ui::GridColumn* c = g->column(QString::fromLatin1(f))) c->setVisible(MayViewSalePrice);
}

int TickList::rowCount() const { return m_rows.size(); }

void TickList::setColumnVisible(const QString& field, bool on) {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field) m_table->setColumnHidden(i + 1, !on);
}

// Counts by the hidden flag of each row, so the result is right even while the list itself is not
// on screen.
int TickList::shownCount() const {
    int n = 0;
    for (int row = 0; row < m_rows.size(); ++row) n += m_table->isRowHidden(row) ? 0 : 1;
    return n;
}

// Goes through the item, so the itemChanged handler updates the footer and emits the signals. A
// row out of range is ignored.
void TickList::setTicked(int row, bool on) {
    if (row < 0 || row >= m_rows.size()) return;
    m_table->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Ticks hidden rows too: with 10 rows and 3 shown, all 10 end up ticked, and tickedShownKeys()
// then returns 3 keys. The handler is held back, so listeners get a single tickChanged and no
// rowTicked.
void TickList::tickAll(bool on) {
    m_loading = true;
    for (int row = 0; row < m_rows.size(); ++row) m_table->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    m_loading = false;
    updateFooter();
    emit tickChanged();
}

bool TickList::ticked(int row) const {
    return row >= 0 && row < m_rows.size() && m_table->item(row, 0)->checkState() == Qt::Checked;
}

QStringList TickList::tickedKeys() const {
    QStringList keys;
    const int k = m_fields.indexOf(m_key);
    for (int row = 0; row < m_rows.size(); ++row)
        if (ticked(row)) keys << m_rows[row].value(k).toString();
    return keys;
}

// Leaves out ticked rows that a filter hides, unlike tickedKeys() and tickedSum(), which count
// them.
QStringList TickList::tickedShownKeys() const {
    QStringList keys;
    const int k = m_fields.indexOf(m_key);
    for (int row = 0; row < m_rows.size(); ++row)
        if (ticked(row) && !m_table->isRowHidden(row)) keys << m_rows[row].value(k).toString();
    return keys;
}

// Adds the raw values, not the rounded cell text; a null or non-numeric value counts as 0.
double TickList::tickedSum(const QString& field) const {
    double sum = 0;
    const int f = m_fields.indexOf(field);
    for (int row = 0; row < m_rows.size(); ++row)
        if (ticked(row)) sum += m_rows[row].value(f).toDouble();
    return sum;
}

// Gives the raw value as text, without the column's display format. A bad row, an unknown field
// and a null all come back as an empty string.
QString TickList::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariant v = m_rows[row].value(m_fields.indexOf(field));
    return v.isNull() ? QString() : v.toString();
}

void TickList::updateFooter() { m_footer->setText(QStringLiteral("记录数：") + QString::number(shownCount())); }

// ------------------------------------------------------------ tick dialog

TickDialog::TickDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& heading,
                       InfoPanel* info)
    : ClinicDialog(parent), labels(info) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    // The caller builds the panel before this dialog exists; from here on the dialog owns it. It
    // must not be null.
    labels->setParent(this);
    v->addWidget(labels);
    auto* box = new QGroupBox(heading, this);
    auto* bv = new QVBoxLayout(box);
    const QString price = PriceDisplayFormat();
    // No key field is named, so the list uses its default "id", and the statement from lines()
    // must return that field.
    list = new TickList(box, QStringLiteral("cxGrid"), QStringLiteral("选择 "),
                        {{QStringLiteral("gname"), QStringLiteral("名称"), 200},
                         {QStringLiteral("ls_dj"), QStringLiteral("单价"), 80, price},
                         {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                         {QStringLiteral("ls_sl"), QStringLiteral("数量"), 60, QtyDisplayFormat()},
                         {QStringLiteral("ls_zje"), QStringLiteral("金额"), 80, price}});
    bv->addWidget(list, 1);
    v->addWidget(box, 1);
    auto* buttons = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("全选"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    buttons->addWidget(chkAll);
    forms::AddDialogButtons(this, buttons, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    v->addLayout(buttons);
    // clicked comes only from the user, so the reset of the box in FormActivate does not run
    // tickAll on the list.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { list->tickAll(on); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    resize(620, 500);
}

// Reads everything afresh each time the dialog shows. The subclass fills the labels first and is
// then asked for its statement.
void TickDialog::FormActivate() {
    showLabels();
    // Prices and amounts of drugs handed out or taken back are sale prices.
    for (const char* f : {"ls_dj", "ls_zje"}) list->setColumnVisible(QString::fromLatin1(f), MayViewSalePrice);
    // load() clears every tick, so the box is cleared to match.
    chkAll->setChecked(false);
    const Statement s = lines();
    list->load(s.sql, s.params);
    list->table()->setFocus();
}

void TickDialog::btnSaveClick() {
    // Only what the dialog shows is saved.
    const QStringList ids = list->tickedShownKeys();
    // A failed check leaves the dialog open with its ticks kept, and so does a failed save below;
    // the user can correct the choice and try again. An empty choice is passed on too, so checks()
    // or save() must deal with it.
    if (!PassChecks(checks(ids))) return;
    const Outcome o = save(ids);
    if (!o) {
        ShowOutcome(o);
        return;
    }
    ui::Info(savedMessage());
    // The answer is set only after a successful save, so leaving the dialog another way gives
    // openWith an empty result.
    setAnswer(QStringLiteral("ok"));
    accept();
}

// ------------------------------------------------------------ dialog base

QString ClinicDialog::openWith(const forms::FormArgs& args) {
    // The arguments must be stored before the dialog shows, because showing it runs FormActivate,
    // which reads them through args() and key().
    m_args = args;
    m_result.clear();
    ui::showModal(this);
    return m_result;
}

void ClinicDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Reloading on those would throw away the user's ticks and entries.
    if (!e->spontaneous()) {
        m_result.clear();
        FormActivate();
    }
}

}  // namespace clinic_ui

#include "moc_clinicparts.cpp"
