/*
 * Provides the steps that Excel import dialogs are put together from, and a ready two-panel form
 * built on them. A workbook's first sheet is read into memory, arranged by a layout, staged in the
 * database, shown with a coloured mark per row and finally written. The mapping and row-list grids
 * work directly on database rows: a tick or field choice is stored at once, and id lists kept
 * parallel to the grid rows tell which record to update. A loading flag keeps filling those grids
 * from being taken for user input.
 */
#include "forms/importwizard.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/progressrun.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/desktop.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace forms {

using namespace imports;

namespace {

QIcon dot(const QColor& c) {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(c);
    g.setPen(c.darker(140));
    // The circle runs from 1.5 to 12.5, which leaves room inside the 14 pixels for the outline and
    // its smoothed edge.
    g.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return QIcon(p);
}

QTableWidget* makeGrid(QWidget* parent, const QString& objectName, const QStringList& captions) {
    auto* t = new QTableWidget(0, captions.size(), parent);
    t->setObjectName(objectName);
    t->setHorizontalHeaderLabels(captions);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

QTableWidgetItem* cell(const QString& text, bool editable = false) {
    auto* i = new QTableWidgetItem(text);
    if (!editable) i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

QTableWidgetItem* tick(bool on) {
    auto* i = new QTableWidgetItem;
    // The flags are set outright without ItemIsEditable, so the box can be ticked but no text
    // typed beside it.
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return i;
}

// List icons: 1 pending, 2 imported, 3 failed.
QIcon listIcon(int image) {
    if (image == kImported) return dot(QColor(0x2e, 0x9d, 0x4f));
    if (image == kFailed) return dot(QColor(0xd9, 0x3a, 0x2b));
    // Any other value, not just the pending one, is drawn grey.
    return dot(QColor(0x9a, 0xa5, 0xb1));
}

}  // namespace

ImportWizardBase::ImportWizardBase(QWidget* parent, const QString& objectName, const QString& caption,
                                   const QSize& size)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(size);
    auto* v = new QVBoxLayout(this);
    panels = new QStackedWidget(this);
    v->addWidget(panels);
}

// Buttons are reparented to the page, so they show and hide with their panel. The position in the
// stack matters to StagedImportForm, which tells its steps apart by index 0 and 1.
QGroupBox* ImportWizardBase::addPanel(const QString& objectName, const QString& caption, QWidget* body,
                                      const QList<QPushButton*>& buttons, int index) {
    auto* page = new QWidget(panels);
    page->setObjectName(objectName);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(caption, page);
    auto* gv = new QVBoxLayout(group);
    gv->addWidget(body);
    v->addWidget(group, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) {
        b->setParent(page);
        row->addWidget(b);
    }
    v->addLayout(row);
    panels->insertWidget(index, page);
    return group;
}

QLabel* ImportWizardBase::templateLink(const QString& fileName) {
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">软件提供的Excel模板</a>"), this);
    l->setObjectName(QStringLiteral("lblTemplate"));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The file name is captured by value because the link is clicked long after this call has
    // returned. Whether the file exists is likewise looked up at the click.
    connect(l, &QLabel::linkActivated, this, [fileName] {
        const QString path = QDir(os::programDir()).filePath(kTemplateFolder + QLatin1Char('/') + fileName);
        if (!QFileInfo::exists(path)) {
            ui::Warn(QStringLiteral("找不到Excel模板文件：") + QDir::toNativeSeparators(path));
            return;
        }
        ui::OpenUrl(QUrl::fromLocalFile(path));
    });
    return l;
}

bool ImportWizardBase::openWorkbook() {
    QFileDialog dlg(this, QStringLiteral("打开"), QString(),
                    QStringLiteral("Excel工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls)"));
    dlg.setObjectName(QStringLiteral("OpenDialog1"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::showModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    // Read into a local first: a workbook that cannot be read leaves the sheet from an earlier
    // opening as it was. Cancelling the dialog ends quietly, while a failed read is told.
    Sheet s;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Outcome o = ReadFirstSheet(dlg.selectedFiles().first(), &s);
    // Restored before the outcome is shown, so the message box does not appear under a wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_sheet = s;
    return true;
}

RunResult ImportWizardBase::runImport(int rows, const QString& text,
                                      const std::function<RunResult(const Progress&)>& job) {
    RunResult r;
    // Small jobs run under a wait cursor and get an empty Progress, so a job must not count on
    // having one to report to. Only above kProgressRows is the progress window used.
    if (rows <= kProgressRows) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        r = job({});
        QApplication::restoreOverrideCursor();
        return r;
    }
    RunWithProgress(this, windowTitle(), text, [&](const ProgressHooks& h) {
        r = job([&h](int done, int total) {
            h.progress(done, total);
            // The answer tells the job whether to go on: true normally, false once the cancel flag
            // is set. The flag pointer may be null, which means going on.
            return !(h.cancel && *h.cancel);
        });
    });
    return r;
}

void ImportWizardBase::showRun(const RunResult& r, bool withCancelled) {
    if (r.outcome.ok()) ui::Info(SummaryText(r.counts, withCancelled));
    else ShowOutcome(r.outcome);
}

// ------------------------------------------------------------ mapping

QTableWidget* ImportWizardBase::makeMappingGrid(const QString& importTable, bool editRules) {
    // The table's field list is fetched here and read by loadMapping, so the grid has to be made
    // before the mapping is loaded.
    m_importTable = importTable;
    m_editRules = editRules;
    m_fields = CatalogueFields(importTable);
    m_mapping = makeGrid(this, QStringLiteral("grdMapping"),
                         {QString(), QString(), QStringLiteral("Excel文件的字段"), QStringLiteral("数据库的字段")});
    m_mapping->setColumnWidth(0, 28);
    m_mapping->setColumnWidth(1, 28);
    m_mapping->setColumnWidth(2, 260);
    connect(m_mapping, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        // itemChanged also fires for changes made by code. The loading flag shuts out the fill,
        // and the column test shuts out the icon that saveMappingRow changes in column 1.
        if (m_loading || i->column() != 0) return;
        const bool on = i->checkState() == Qt::Checked;
        auto* box = qobject_cast<QComboBox*>(m_mapping->cellWidget(i->row(), 3));
        if (m_editRules && box) {
            // Index 0 is the blank entry, so unticking also clears the assigned field. That stores
            // the row through the box's own signal if the index moves; the save below covers the
            // case where it was blank already.
            if (!on) box->setCurrentIndex(0);
            box->setEnabled(on);
            if (on) box->setFocus();
        }
        saveMappingRow(i->row());
    });
    return m_mapping;
}

void ImportWizardBase::loadMapping() {
    m_loading = true;
    // Rows belong to an operator and to a program; those with an empty a_inst are taken as well.
    // The order by id fixes which grid row goes with which entry of m_mappingIds.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select id, i_fieldid, i_excelfield, i_sele from jxc_importchk where a_name = ? and coalesce(a_inst,'') in ('',?) order by id"),
        {CurrentOperatorName, ProgramKey()});
    m_mapping->setRowCount(rs.rows.size());
    m_mappingIds.clear();
    for (int r = 0; r < rs.rows.size(); ++r) {
        const db::Row& row = rs.rows[r];
        m_mappingIds << row.value(0).toLongLong();
        const bool on = db::toNumber(db::valueText(row.value(3))) != 0;
        m_mapping->setItem(r, 0, tick(on));
        auto* icon = cell(QString());
        icon->setIcon(dot(on ? QColor(0x2e, 0x9d, 0x4f) : QColor(0x9a, 0xa5, 0xb1)));
        m_mapping->setItem(r, 1, icon);
        m_mapping->setItem(r, 2, cell(db::valueText(row.value(2))));
        auto* box = new QComboBox(m_mapping);
        // The blank first entry stands for no field. It stays selected when the stored field is
        // not among the table's fields, as the loop below then finds no match.
        box->addItem(QString(), QString());
        const QString field = db::valueText(row.value(1));
        for (const auto& [f, title] : m_fields) {
            box->addItem(title, f);
            if (f.compare(field, Qt::CaseInsensitive) == 0) box->setCurrentIndex(box->count() - 1);
        }
        // With rule editing the box follows the tick; without it the box can be used whatever the
        // tick says.
        box->setEnabled(!m_editRules || on);
        // Connected after the stored field has been selected. The captured row number stays right
        // because each reload makes new boxes for its rows.
        connect(box, &QComboBox::currentIndexChanged, this, [this, r] {
            if (!m_loading) saveMappingRow(r);
        });
        m_mapping->setCellWidget(r, 3, box);
    }
    m_loading = false;
}

void ImportWizardBase::saveMappingRow(int row) {
    if (row < 0 || row >= m_mappingIds.size()) return;
    const bool on = m_mapping->item(row, 0)->checkState() == Qt::Checked;
    auto* box = qobject_cast<QComboBox*>(m_mapping->cellWidget(row, 3));
    const QString field = box ? box->currentData().toString() : QString();
    // Operator and program are repeated beside the id, so the update reaches only rows that
    // loadMapping could have listed.
    ExecSQL(QStringLiteral("update jxc_importchk set i_fieldid = ?, i_sele = ? where id = ? and a_name = ? and coalesce(a_inst,'') in ('',?)"),
            {field, on ? 1 : 0, m_mappingIds[row], CurrentOperatorName, ProgramKey()});
    m_mapping->item(row, 1)->setIcon(dot(on ? QColor(0x2e, 0x9d, 0x4f) : QColor(0x9a, 0xa5, 0xb1)));
}

// ----------------------------------------------------------- row list

QTableWidget* ImportWizardBase::makeRowListGrid(const QString& caption) {
    m_list = makeGrid(this, QStringLiteral("grdRows"), {QString(), QString(), caption, QStringLiteral("导入状态")});
    m_list->setColumnWidth(0, 28);
    m_list->setColumnWidth(1, 28);
    m_list->setColumnWidth(2, 320);
    connect(m_list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        // The length test covers a grid row that has no id behind it. Each tick is stored
        // immediately, so the import can read the selection from the table rather than from the
        // grid.
        if (m_loading || i->column() != 0 || i->row() >= m_listIds.size()) return;
        ExecSQL(QStringLiteral("update jxc_importdata set id_sele = ? where id = ? and a_name = ? and coalesce(a_inst,'') in ('',?)"),
                {i->checkState() == Qt::Checked ? 1 : 0, m_listIds[i->row()], CurrentOperatorName, ProgramKey()});
    });
    return m_list;
}

bool ImportWizardBase::fillRowList(const QVector<QPair<int, QString>>& entries, bool ticked) {
    // The list is written to the database first and then read back, which gives every row the id
    // its tick is stored under. If writing fails, the earlier list and its sheet rows stay.
    const Outcome o = WriteRowList(entries, ticked);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_sheetRows.clear();
    // Kept in the order of the entries; listedRows() hands these numbers on to connect list rows
    // with the sheet.
    for (const auto& e : entries) m_sheetRows << e.first;
    loadRowList();
    return true;
}

void ImportWizardBase::loadRowList() {
    m_loading = true;
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select id, id_sele, id_image, id_exceldata, id_status from jxc_importdata where a_name = ? and coalesce(a_inst,'') in ('',?) "
                       "order by id"),
        {CurrentOperatorName, ProgramKey()});
    m_list->setRowCount(rs.rows.size());
    m_listIds.clear();
    for (int r = 0; r < rs.rows.size(); ++r) {
        const db::Row& row = rs.rows[r];
        m_listIds << row.value(0).toLongLong();
        m_list->setItem(r, 0, tick(db::toNumber(db::valueText(row.value(1))) != 0));
        auto* icon = cell(QString());
        icon->setIcon(listIcon(int(db::toNumber(db::valueText(row.value(2))))));
        m_list->setItem(r, 1, icon);
        m_list->setItem(r, 2, cell(db::valueText(row.value(3))));
        m_list->setItem(r, 3, cell(db::valueText(row.value(4))));
    }
    m_loading = false;
}

QVector<ListedRow> ImportWizardBase::listedRows() const { return ListedRows(m_sheetRows); }

// ------------------------------------------------------------ staging

QTableWidget* ImportWizardBase::makeStagingGrid(const QStringList& captions) {
    // An uncaptioned column for the mark icon comes first, so caption n (from 0) stands in grid
    // column n + 1.
    m_staging = makeGrid(this, QStringLiteral("grdStaged"), QStringList{QString()} + captions);
    m_staging->setColumnWidth(0, 28);
    return m_staging;
}

void ImportWizardBase::loadStaging(const QString& sql) {
    // The statement's columns: id, mark, then one per caption.
    const db::ResultSet rs = MainDb()->select(sql, OwnParams());
    m_staging->setRowCount(rs.rows.size());
    for (int r = 0; r < rs.rows.size(); ++r) {
        const db::Row& row = rs.rows[r];
        auto* icon = cell(QString());
        icon->setIcon(markIcon(db::valueText(row.value(1)).toInt()));
        m_staging->setItem(r, 0, icon);
        // The id is not shown and the mark became the icon, so value 2 goes to grid column 1. With
        // three captions the grid has four columns and c runs from 2 to 4; further values of the
        // statement are ignored.
        for (int c = 2; c < row.size() && c - 1 < m_staging->columnCount(); ++c)
            m_staging->setItem(r, c - 1, cell(db::valueText(row.value(c))));
    }
}

// Each step can end the run with false: the user cancels, the layout refuses the sheet, the user
// declines to leave columns out, or staging fails. Refusals and failures have been told by then,
// so callers need no message of their own.
bool ImportWizardBase::openAndStage(const Layout& layout, const std::function<StageResult(const Progress&)>& stage) {
    if (!openWorkbook()) return false;
    QStringList leftOut;
    const QString refusal = ArrangeByLayout(layout, &m_sheet, &leftOut);
    if (!refusal.isEmpty()) {
        ui::Warn(refusal);
        return false;
    }
    // Columns of the workbook the import will not read are told first.
    if (!leftOut.isEmpty() && !ui::Ask(LeftOutQuestion(leftOut))) return false;
    StageResult staged;
    // runImport carries only a RunResult, so the stage result is kept in the local outside and
    // just its outcome is passed through.
    runImport(m_sheet.rowCount(), QStringLiteral("正在检查数据，请稍候……"), [&](const Progress& p) {
        staged = stage(p);
        RunResult r;
        r.outcome = staged.outcome;
        return r;
    });
    if (!staged.outcome.ok()) {
        ShowOutcome(staged.outcome);
        return false;
    }
    return true;
}

QHBoxLayout* ImportWizardBase::markLegend(QWidget* parent) {
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("符号："), parent));
    const QStringList texts = {QStringLiteral("表示数据正确"), QStringLiteral("表示数据存在问题，但可导入"),
                               QStringLiteral("表示不可导入")};
    // The loop number is used as the mark itself, so the texts must stand in the order of the mark
    // values.
    for (int m = 0; m < 3; ++m) {
        auto* icon = new QLabel(parent);
        icon->setPixmap(markIcon(m).pixmap(14, 14));
        legend->addWidget(icon);
        legend->addWidget(new QLabel(texts[m], parent));
    }
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), parent));
    legend->addStretch();
    return legend;
}

// --------------------------------------------------- fixed-column imports

QString StagedImportForm::standardInstructions() {
    return QStringLiteral(
        "1、编辑处理您要导入的Excel文件。格式必须和软件提供的Excel模板中的数据格式一致。否则，会导致导入操作失败。\n"
        "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个操作步骤的面板。\n"
        "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。此时，用户可以点击"
        "“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮导入正确的数据记录。\n"
        "4、导入操作完成。点击“完成”按钮，结束当前导入操作。");
}

StagedImportForm::StagedImportForm(QWidget* parent, const QString& objectName, const QString& caption,
                                   const Description& d)
    : ImportWizardBase(parent, objectName, caption, QSize(780, 560)), m_desc(d) {
    auto* intro = new QWidget(this);
    auto* iv = new QVBoxLayout(intro);
    // Remembered so that addToIntro can still put widgets into the first panel after construction.
    m_intro = iv;
    if (!d.instructions.isEmpty()) {
        auto* steps = new QLabel(QStringLiteral("操作说明："), intro);
        iv->addWidget(steps);
        auto* text = new QLabel(d.instructions, intro);
        text->setWordWrap(true);
        iv->addWidget(text);
        iv->addWidget(templateLink(d.layout->templateFile));
    }
    if (d.introExtra) {
        d.introExtra->setParent(intro);
        iv->addWidget(d.introExtra);
    }
    // Must remain the last item: addToIntro inserts at count() - 1, which is directly above this
    // stretch.
    iv->addStretch();
    btnOpen = MakeButton(this, QStringLiteral("btnOpen"), QStringLiteral("打开文件(F2)"));
    btnNext = MakeButton(this, QStringLiteral("btnNext"), QStringLiteral("下一步(&N)"));
    auto* cancel1 = MakeButton(this, QStringLiteral("btnCancel1"), QStringLiteral("取消(Esc)"));
    addPanel(QStringLiteral("pnlIntro"), QStringLiteral("第一步：准备导入数据"), intro, {btnOpen, btnNext, cancel1});
    // Where the rows are shown as soon as a file is opened, there is no step left for this button.
    btnNext->setVisible(!d.rowsOnOpen);

    auto* body = new QWidget(this);
    auto* bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->addLayout(markLegend(body));
    grdStaged = makeStagingGrid(d.captions);
    // Shifted by one past the mark column. A shorter width list leaves the remaining columns at
    // their default.
    for (int c = 0; c < d.widths.size(); ++c) grdStaged->setColumnWidth(c + 1, d.widths[c]);
    bv->addWidget(grdStaged, 1);
    btnPrior = MakeButton(this, QStringLiteral("btnPrior"), QStringLiteral("上一步(&P)"));
    btnImport = MakeButton(this, QStringLiteral("btnImport"), QStringLiteral("导入(F5)"));
    auto* cancel2 = MakeButton(this, QStringLiteral("btnCancel2"), QStringLiteral("取消(Esc)"));
    addPanel(QStringLiteral("pnlRows"), d.rowsCaption, body, {btnPrior, btnImport, cancel2});

    connect(btnOpen, &QPushButton::clicked, this, [this] { openFile(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showRows(); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { reset(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { importRows(); });
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
}

// Also serves the "上一步" button, so going back discards what was staged and the file has to be
// opened again.
void StagedImportForm::reset() {
    // A fresh start: the first panel, nothing read, the operator's staging emptied.
    panels->setCurrentIndex(0);
    m_read = false;
    btnNext->setEnabled(false);
    ClearStaging(m_desc.staging);
}

void StagedImportForm::showEvent(QShowEvent* e) {
    ImportWizardBase::showEvent(e);
    reset();
}

void StagedImportForm::done(int r) {
    // accept() and reject() both end in done(), so the staging rows are removed whether the import
    // went through or was given up. They have to be read before the dialog closes.
    ClearStaging(m_desc.staging);
    ImportWizardBase::done(r);
}

// For forms that describe their steps themselves instead of passing instructions. The labels are
// made without a parent and get one when the row is inserted into the intro's layout.
void StagedImportForm::addTemplateStep() {
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和")));
    first->addWidget(templateLink(m_desc.layout->templateFile));
    first->addWidget(new QLabel(QStringLiteral("中的数据格式一致。")));
    first->addStretch();
    addToIntro(first);
}

void StagedImportForm::addToIntro(QWidget* w) { m_intro->insertWidget(m_intro->count() - 1, w); }

void StagedImportForm::addToIntro(QLayout* l) { m_intro->insertLayout(m_intro->count() - 1, l); }

void StagedImportForm::keyPressEvent(QKeyEvent* e) {
    // N and P step between the panels as their buttons do.
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_N && panels->currentIndex() == 0 &&
        btnNext->isEnabled()) {
        showRows();
        return;
    }
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_P && panels->currentIndex() == 1) {
        reset();
        return;
    }
    ImportWizardBase::keyPressEvent(e);
}

void StagedImportForm::addPressed() {
    // The shortcut works on the whole dialog, so the panel is tested here; on the second panel it
    // does nothing.
    if (panels->currentIndex() == 0) openFile();
}

void StagedImportForm::okPressed() {
    if (panels->currentIndex() == 1) importRows();
}

void StagedImportForm::openFile() {
    // Withdrawn before anything is tried: after a cancelled or failed opening the user cannot move
    // on with rows of an earlier file.
    m_read = false;
    btnNext->setEnabled(false);
    // The layout is dereferenced without a test, so every description has to carry one.
    if (!openAndStage(*m_desc.layout, [this](const Progress& p) { return stage(sheet(), p); })) return;
    m_read = true;
    btnNext->setEnabled(true);
    if (m_desc.rowsOnOpen) showRows();
}

void StagedImportForm::showRows() {
    if (!m_read) return;
    // Read from the database on each showing, so the grid reflects what staging has written rather
    // than the sheet in memory.
    loadStaging(m_desc.stagedSql);
    panels->setCurrentIndex(1);
}

bool StagedImportForm::importRows() {
    // Guards against a call from the first panel, where the grid may hold nothing or the rows of
    // an earlier file.
    if (panels->currentIndex() != 1) return false;
    const RunResult r = runImport(grdStaged->rowCount(), QStringLiteral("正在导入，请稍候……"),
                                  [this](const Progress& p) { return write(p); });
    showRun(r, false);
    if (!r.outcome.ok()) {
        // The staging is read again so that the grid shows its state after the failed run, and the
        // form stays on this panel. On success accept() follows instead, which empties the staging
        // by way of done().
        loadStaging(m_desc.stagedSql);
        return false;
    }
    accept();
    return true;
}

QIcon ImportWizardBase::markIcon(int mark) {
    if (mark == int(Mark::Ok)) return dot(QColor(0x2e, 0x9d, 0x4f));
    if (mark == int(Mark::Problem)) return dot(QColor(0xe8, 0xa3, 0x17));
    // Any mark that is neither Ok nor Problem is shown red, the colour the legend explains as not
    // importable.
    return dot(QColor(0xd9, 0x3a, 0x2b));
}

}  // namespace forms

#include "moc_importwizard.cpp"
