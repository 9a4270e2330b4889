/*
 * Builds query forms from parts: toolbars, search fields, periods, grids with their queries, and
 * the printing and export of what a grid shows. A QueryView ties one grid to one query and takes
 * its statement from a source function each time it opens. The form keeps its views and a current
 * one, which tab pages and the detail/summary choice switch as the user moves between them.
 * Showing the form checks its right, loads the saved grid layouts and then hands over to
 * onActivate. Printing turns the grid's columns into a report template and feeds it the view's own
 * query, so a view must be open and have rows.
 */
#include "forms/queryform.h"
#include "forms/progressrun.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/docpreview.h"
#include "forms/gridmsg.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace forms {

// ------------------------------------------------------------------ view

QueryView::QueryView(ui::DataGrid* grid, QObject* parent) : QObject(parent), m_grid(grid), m_query(MainDb()) {
    m_query.setConnection(MainDb());
    m_grid->setQuery(&m_query);
}

// Asks the source for the statement on every open, so the result follows what the source returns
// at that moment. Without a source nothing is opened and `opened` is not emitted. A key that is
// not found leaves the cursor where the open put it, and `opened` is still emitted.
void QueryView::open(const QString& keyField, const QVariant& key) {
    m_query.setConnection(MainDb());
    if (!m_source) return;
    const QuerySource s = m_source();
    m_query.close();
    m_query.setSql(s.sql, s.params);
    if (!s.countSql.isEmpty()) m_query.setCountStatement(s.countSql, s.countParams, s.countParts);
    m_query.open();
    if (!keyField.isEmpty() && key.isValid() && m_query.locate(keyField, key)) m_grid->setCurrentRow(m_query.recNo());
    emit opened();
}

// Grid and query each have their own paging switch, and both are turned off together.
void QueryView::setReadWhole() {
    m_grid->setPagedReading(false);
    m_query.setPaged(false);
}

void QueryView::setCountBeside() {
    m_query.setCountAfter(true);
    m_query.setCountBeside(true);
}

void QueryView::reopenKeeping(const QString& keyField) {
    // The key has to be read before open(), which closes the query and loses the current row.
    const QString key = value(keyField);
    if (key.isEmpty())
        open();
    else
        open(keyField, key);
}

void QueryView::close() { m_query.close(); }

bool QueryView::hasRows() const { return m_query.active() && !m_query.isEmpty(); }

QString QueryView::value(const QString& field) const {
    // A closed query, an empty list and an unknown field all give "", so callers need no check of
    // their own.
    return hasRows() && m_query.hasField(field) ? m_query.field(field).asString() : QString();
}

// ------------------------------------------------------------------ view choice

bool ViewChoice::detailChosen() const { return detailButton && detailButton->isChecked(); }

// With no detail button the choice counts as summary, since detailChosen() is then false.
QueryView* ViewChoice::shown() const { return detailChosen() ? detail : summary; }

void ViewChoice::choose(bool detailView) const {
    // The toggled handlers set up in addViewChoice call this method, so both buttons are silenced
    // while they are set; otherwise the change would run the handlers again.
    const QSignalBlocker a(detailButton), b(summaryButton);
    detailButton->setChecked(detailView);
    summaryButton->setChecked(!detailView);
    stack->setCurrentWidget(detailView ? detail->grid() : summary->grid());
}

// ------------------------------------------------------------------ warehouses

void FillWarehouseChoice(QComboBox* combo, WarehouseChoice how) {
    combo->clear();
    // Scoping applies only when the setting is "1" and the user's role is not the administrator's;
    // the list is then cut to warehouses whose ck_asn contains the operator's code.
    const bool scoped = cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode;
    QString sql = QStringLiteral("select ck_name, ck_sn from jxc_ckxx");
    QVariantList params;
    if (scoped) {
        sql += QStringLiteral(" where instr(coalesce(ck_asn,''), ?) > 0");
        params << CurrentOperatorCode;
    }
    // AllFirstOfTheirs gets the "all" entry in every case, AllFirst only when the list is not
    // scoped. An operator limited to two warehouses thus sees three entries with the former and
    // two with the latter.
    const bool allEntry = how == WarehouseChoice::AllFirstOfTheirs || (how == WarehouseChoice::AllFirst && !scoped);
    if (allEntry) AddComboItem(combo, QStringLiteral("所有仓库"), kAllEntriesCode);
    for (const db::Row& r : MainDb()->select(sql + QStringLiteral(" order by id"), params).rows)
        AddComboItem(combo, db::valueText(r.value(0)), db::valueText(r.value(1)));
    // An operator with no warehouse may end up with an empty combo, which has no index 0 to
    // select.
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

// ------------------------------------------------------------------ form

QueryFormBase::QueryFormBase(QWidget* parent, const QString& objectName, const QString& title, const QSize& size)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    resize(size);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(10, 10, 10, 10);
    m_root->setSpacing(8);
}

QPushButton* QueryFormBase::makeTool(const Tool& t, QWidget* parent) {
    QPushButton* b = MakeButton(parent ? parent : this, QString::fromLatin1(t.name), t.caption, 72);
    if (t.out) *t.out = b;
    // The handler is copied into the connection because the Tool lives only as long as the list
    // passed to addToolbar.
    if (t.handler) connect(b, &QPushButton::clicked, this, [h = t.handler] { h(); });
    return b;
}

QHBoxLayout* QueryFormBase::addToolbar(std::initializer_list<Tool> tools, QBoxLayout* into, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    for (const Tool& t : tools) {
        // An entry without a name stands for a stretch, which pushes the tools after it to the far
        // end.
        if (t.name)
            row->addWidget(makeTool(t, parent));
        else
            row->addStretch();
    }
    (into ? into : m_root)->addLayout(row);
    return row;
}

// Puts the controls before the first horizontal stretch, or at the end when there is none. In a
// row of two buttons, a stretch and a button, `at` is 2: the gap goes to 2, the controls to 3, and
// the stretch moves on to 4.
void QueryFormBase::addToToolbar(QHBoxLayout* toolbar, QLayout* controls) {
    int at = toolbar->count();
    for (int i = 0; i < toolbar->count(); ++i)
        if (QSpacerItem* s = toolbar->itemAt(i)->spacerItem(); s && (s->expandingDirections() & Qt::Horizontal)) {
            at = i;
            break;
        }
    toolbar->insertSpacing(at, 12);
    toolbar->insertLayout(at + 1, controls);
}

// Builds the grid from the column descriptions and wraps it in a view owned by the form. The
// footer is shown only when a column is summed or counted. Without `into` the grid is placed in no
// layout, which leaves that to the caller.
QueryView* QueryFormBase::addView(QBoxLayout* into, QWidget* parent, const QString& gridName,
                                  const QVector<Column>& columns, const QString& countField,
                                  const QString& countCaption, const QStringList& bands) {
    auto* grid = new ui::DataGrid(parent ? parent : this);
    grid->setObjectName(gridName);
    for (const QString& b : bands) grid->addBand(b);
    bool footer = false;
    for (const Column& c : columns) {
        ui::GridColumn* col = grid->addColumn(c.field, c.caption, c.width);
        if (c.band >= 0) col->setBand(c.band);
        switch (c.kind) {
        case Kind::Qty:
            ApplyQtyFormatToColumn(col);
            if (c.sum) ApplyQtyFormatToFooter(col);
            break;
        case Kind::Price:
            ApplyPriceFormatToColumn(col);
            break;
        case Kind::Amount:
            ApplyPriceFormatToColumn(col);
            if (c.sum) ApplyAmountFormatToFooter(col);
            break;
        case Kind::Rate:
            col->setDisplayFormat(QStringLiteral("0.00"));
            break;
        case Kind::Check:
            col->setCheckBox(true);
            break;
        case Kind::Text:
            break;
        }
        if (c.sum) {
            // The footer format set by the switch above is read back and passed on, so the switch
            // has to come first.
            col->setFooterKind(ui::Summary::Sum, col->footerFormat());
            footer = true;
        }
        col->setReadOnly(true);
    }
    if (!countField.isEmpty() && grid->column(countField)) {
        // The caption is quoted to keep it literal and the 0 after it takes the number: "记录"
        // becomes "'记录'0". Coming after the loop, this replaces a sum on the same column.
        grid->column(countField)->setFooterKind(ui::Summary::Count, QLatin1Char('\'') + countCaption + QStringLiteral("'0"));
        footer = true;
    }
    grid->setFooterVisible(footer);
    auto* view = new QueryView(grid, this);
    m_views << view;
    // The first view added becomes the current one until a page or a view choice selects another.
    if (!m_current) m_current = view;
    if (into) into->addWidget(grid, 1);
    return view;
}

QMenu* QueryFormBase::addPopupMenu(QueryView* view, std::initializer_list<MenuEntry> entries) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_") + view->grid()->objectName());
    for (const MenuEntry& e : entries) {
        // An entry without a name is a separator.
        if (!e.name) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(QString::fromLatin1(e.name));
        connect(a, &QAction::triggered, this, [h = e.handler] { h(); });
    }
    // The layout entry depends on the view's layout name at this moment, so the name must be set
    // before the menu is built.
    if (!view->layoutName().isEmpty()) {
        menu->addSeparator();
        QAction* layout = menu->addAction(GridLayoutMenuCaption());
        layout->setObjectName(QStringLiteral("btnLayout"));
        // The caption is asked for again each time the menu opens, as it may have changed since
        // the menu was built.
        connect(menu, &QMenu::aboutToShow, layout, [layout] { layout->setText(GridLayoutMenuCaption()); });
        connect(layout, &QAction::triggered, this,
                [view] { DefineGridLayout(view->layoutName(), view->grid()); });
    }
    view->grid()->setPopupMenu(menu);
    return menu;
}

QLineEdit* QueryFormBase::makeSearchField(const QString& objectName, int maxLength, std::function<void()> search,
                                          QWidget* parent) {
    QLineEdit* e = MakeLineEdit(parent ? parent : this, objectName, maxLength);
    RefuseSearchKeyChars(e);
    // Enter in a search field searches rather than moving on.
    if (search) connect(e, &QLineEdit::returnPressed, this, [s = std::move(search)] { s(); });
    // Marks the field as one that keeps Enter for itself, with or without a search function.
    ui::keepEnter(e);
    return e;
}

QString QueryFormBase::searchText(const QLineEdit* field) { return SanitizeInput(field->text().trimmed()); }

QueryFormBase::Period QueryFormBase::makePeriod(const QString& fromName, const QString& toName,
                                                std::function<void()> search, QWidget* parent) {
    Period p;
    QWidget* host = parent ? parent : this;
    p.from = new QDateEdit(host);
    p.from->setObjectName(fromName);
    p.to = new QDateEdit(host);
    p.to->setObjectName(toName);
    ui::SetupDateEdit(p.from);
    ui::SetupDateEdit(p.to);
    p.presets = new ui::PeriodPresetButton(host);
    // `search` is moved into the preset button here and must not be used further down.
    p.presets->setTarget(p.from, p.to, std::move(search));
    resetPeriod(p);
    return p;
}

void QueryFormBase::resetPeriod(const Period& p, ui::PeriodPreset preset) {
    const ui::DateRange r = ui::PeriodRange(preset);
    p.from->setDate(r.from);
    p.to->setDate(r.to);
}

QHBoxLayout* QueryFormBase::captioned(const QString& caption, QWidget* control) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // The label takes the control's parent, so the pair also works inside a page or panel rather
    // than the form itself.
    auto* label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);  // a refusal of the control names it
    row->addWidget(label);
    row->addWidget(control, 1);
    return row;
}

QHBoxLayout* QueryFormBase::periodRow(const QString& caption, const Period& p) {
    return PeriodRow(p.from, p.to, p.presets, caption);
}

QHBoxLayout* PeriodRow(QDateEdit* from, QDateEdit* to, QWidget* presets, const QString& caption, const QString& between) {
    auto* row = new QHBoxLayout;
    // The labels are created under the parent of `from`, so that edit must already have its final
    // parent.
    QWidget* host = from->parentWidget();
    row->addWidget(new QLabel(caption, host));
    row->addWidget(from);
    row->addWidget(new QLabel(between, host));
    row->addWidget(to);
    row->addWidget(presets);
    return row;
}

QComboBox* QueryFormBase::makeCombo(const QString& objectName, int minWidth, QWidget* parent) {
    auto* c = new QComboBox(parent ? parent : this);
    c->setObjectName(objectName);
    c->setMinimumWidth(minWidth);
    return c;
}

void QueryFormBase::FormActivate() {
    // Saved layouts are applied before onActivate, so whatever it opens appears in columns already
    // arranged. Views without a layout name keep the columns they were built with.
    for (QueryView* v : m_views)
        if (!v->layoutName().isEmpty()) LoadGridLayout(v->layoutName(), v->grid());
    onActivate();
}

// Has to be called before the form is shown, as showEvent does the check. An empty module means no
// check; `refusal` completes the sentence the user is shown.
void QueryFormBase::setOwnRight(const QString& module, int position, const QString& refusal) {
    m_rightModule = module;
    m_rightPosition = position;
    m_refusal = refusal;
}

void QueryFormBase::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Skipping them keeps the form from activating again and losing what the user had on
    // screen.
    if (e->spontaneous()) return;
    if (!m_rightModule.isEmpty() && !HasPermission(m_rightModule, m_rightPosition)) {
        ui::MessageBox(QStringLiteral("您没有权限进行") + m_refusal + QStringLiteral("\n\n或者没有可用的仓库。"),
                       ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
        // The dialog is still being shown here, so closing it waits for the event loop.
        // FormActivate is skipped, and no view is opened for a refused user.
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    FormActivate();
}

void QueryFormBase::addPressed() {
    if (m_f2) m_f2();
}

// ------------------------------------------------------------------ print and export

namespace {

// A literal text in a template (brackets doubled); "[name]" of one of
// `variables` stays the variable's expression.
QString literal(QString t, const QVector<QPair<QString, QString>>& variables = {}) {
    // All brackets are doubled first, then the known variables are turned back. With the variable
    // "ck", "[ck] [x]" becomes "[[ck]] [[x]]" and then "[ck] [[x]]", so only the first is still
    // evaluated.
    t.replace(QLatin1Char('['), QStringLiteral("[["));
    t.replace(QLatin1Char(']'), QStringLiteral("]]"));
    for (const auto& v : variables)
        t.replace(QStringLiteral("[[") + v.first + QStringLiteral("]]"), QLatin1Char('[') + v.first + QLatin1Char(']'));
    return t;
}

report::Object textObject(const QString& name, double x, double w, double h, const QString& text, double size = 0,
                          bool bold = false, const QString& align = QStringLiteral("left"), const QString& frame = {}) {
    report::Object o;
    o.type = report::ObjectType::Text;
    o.name = name;
    o.x = x;
    // Objects start at the top of their band; callers that need another line set y afterwards.
    o.y = 0;
    o.w = w;
    o.h = h;
    o.text = text;
    o.hAlign = align;
    o.font.size = size;
    o.font.bold = bold;
    o.frame = frame;
    return o;
}

// The report printing the grid's visible columns over frxDBDataset1: the
// title and header lines (repeated on the pages after the first), the
// captions on every page, a row per record, the
// count and sums, the page number (also in the header after `pageCaption`
// when there is one). Columns keep their widths in proportion; wide lists
// turn the page.
report::Template gridTemplate(const ui::DataGrid* grid, const ListPrint& print) {
    const QString& title = print.title;
    const QStringList& headerLines = print.headerLines;
    const QStringList& fields = print.fields;
    const QStringList& captions = print.captions;
    const QString& pageCaption = print.pageCaption;
    const QString& countCaption = print.countCaption;
    const auto& vars = print.variables;
    report::Template t;
    t.title = title;
    // The template's own title gets the values written in, while the printed title keeps the
    // expressions and has them evaluated by the report.
    for (const auto& v : vars) {
        t.title.replace(QLatin1Char('[') + v.first + QLatin1Char(']'), v.second);
        t.variables << v;
    }
    QVector<ui::GridColumn*> cols;
    QStringList heads;
    // Without a field list the grid's visible columns are printed and `heads` stays empty, so the
    // captions fall back to the grid's. With a list, a field the grid lacks is skipped together
    // with its caption, which keeps `heads` in step with `cols`.
    if (fields.isEmpty())
        cols = grid->visibleColumns();
    else
        for (int i = 0; i < fields.size(); ++i)
            if (ui::GridColumn* c = grid->column(fields[i])) {
                cols << c;
                heads << captions.value(i);
            }
    const int seqWidth = 36;  // the line number's column, in grid pixels
    double pixels = seqWidth;
    // Widths below 20 count as 20, here and where the columns are laid out; the two must agree or
    // the columns would not fill the page. Columns of 100, 200 and 10 give 36 + 100 + 200 + 20 =
    // 356, which stays upright.
    for (const ui::GridColumn* c : cols) pixels += qMax(c->width(), 20);
    t.page.landscape = pixels > 760;
    const double width = t.page.pageWidth() - t.page.left - t.page.right;
    const double rowH = 6;

    report::Band head;
    head.type = report::BandType::ReportTitle;
    head.name = QStringLiteral("ReportTitle1");
    head.objects << textObject(QStringLiteral("mTitle"), 0, width, 9, literal(title, vars), 15, true, QStringLiteral("center"));
    double y = 10;
    // The header lines as template texts: the caller's and the print date
    // literal, the page line with the page number's field.
    QStringList lines;
    for (const QString& l : headerLines) lines << literal(l, vars);
    lines << literal(QStringLiteral("打印日期：") + os::Clock::nowText());
    // The page caption is escaped but the page field is added after that, so the field is still
    // evaluated.
    const QString pageLine = pageCaption.isEmpty() ? QString() : literal(pageCaption) + QStringLiteral("[Page#]");
    if (!pageLine.isEmpty()) lines << pageLine;
    // Two lines share a row, even ones on the left and odd ones on the right. Of three lines the
    // third stands at the left with y = 10 + 1 * 6 = 16, and the band height comes to 10 + 2 * 6 =
    // 22.
    for (int i = 0; i < lines.size(); ++i) {
        report::Object o = textObject(QStringLiteral("mHead%1").arg(i), (i % 2) * width / 2, width / 2, rowH - 0.5,
                                      lines[i]);
        o.y = y + (i / 2) * rowH;
        head.objects << o;
    }
    head.height = y + ((lines.size() + 1) / 2) * rowH;
    // Pages after the first repeat the title and the query's header lines.
    report::Band running;
    running.type = report::BandType::PageHeader;
    running.name = QStringLiteral("PageHeader1");
    // The first page already has the full title band, so this shorter header starts on the second.
    // It leaves out the print date.
    running.printOnFirstPage = false;
    running.height = rowH;
    running.objects << textObject(QStringLiteral("pTitle"), 0, width * 0.4, rowH - 0.5, literal(title, vars), 0, true);
    QStringList runningLines;
    for (const QString& l : headerLines) runningLines << literal(l, vars);
    if (!pageLine.isEmpty()) runningLines << pageLine;
    running.objects << textObject(QStringLiteral("pHead"), width * 0.4, width * 0.6, rowH - 0.5,
                                  runningLines.join(QStringLiteral("　")));

    report::Band caps;
    caps.type = report::BandType::Header;
    caps.name = QStringLiteral("Header1");
    caps.height = rowH;
    report::Band data;
    data.type = report::BandType::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.dataset = QStringLiteral("frxDBDataset1");
    data.height = rowH;
    // Rows may grow in height, which the wrapped text cells below need.
    data.stretch = true;
    report::Band foot;
    foot.type = report::BandType::Footer;
    foot.name = QStringLiteral("Footer1");
    foot.height = rowH;

    // Each width is its share of `pixels`: with grid columns of 100 and 64 the total is 200, so
    // the line number gets 18%, the columns 50% and 32%, and the row fills the page exactly.
    const double seqW = width * seqWidth / pixels;
    caps.objects << textObject(QStringLiteral("hSeq"), 0, seqW, rowH, QStringLiteral("序号"), 0, true,
                               QStringLiteral("center"), QStringLiteral("ltrb"));
    data.objects << textObject(QStringLiteral("dSeq"), 0, seqW, rowH, QStringLiteral("[Line#]"), 0, false,
                               QStringLiteral("center"), QStringLiteral("ltrb"));
    foot.objects << textObject(QStringLiteral("fSeq"), 0, seqW, rowH, QStringLiteral("合计"), 0, true,
                               QStringLiteral("center"), QStringLiteral("ltrb"));
    double x = seqW;
    bool first = true;
    for (int i = 0; i < cols.size(); ++i) {
        const ui::GridColumn* c = cols[i];
        const double w = width * qMax(c->width(), 20) / pixels;
        const QString num = QString::number(i);
        // A column with a display format or a sum is treated as a number: aligned right and not
        // wrapped, so its digits stay on one line.
        const bool number = !c->displayFormat().isEmpty() || c->footerKind() == ui::Summary::Sum;
        const QString align = number ? QStringLiteral("right") : QStringLiteral("left");
        const QString head = heads.value(i).isEmpty() ? c->caption() : heads.value(i);
        caps.objects << textObject(QStringLiteral("h") + num, x, w, rowH, literal(head, vars), 0, true,
                                   QStringLiteral("center"), QStringLiteral("ltrb"));
        report::Object d = textObject(QStringLiteral("d") + num, x, w, rowH,
                                      QStringLiteral("[frxDBDataset1.\"%1\"]").arg(c->fieldName()), 0, false, align,
                                      QStringLiteral("ltrb"));
        d.format = c->displayFormat();
        d.wrap = !number;
        data.objects << d;
        // A summed column shows its sum. The count goes into the first column only, and only when
        // that one has no sum; the other cells stay empty but framed.
        QString total;
        if (c->footerKind() == ui::Summary::Sum) {
            total = QStringLiteral("[SUM(<frxDBDataset1.\"%1\">)]").arg(c->fieldName());
        } else if (first) {
            // "%1" in the caption stands where the count goes ("共%1种商品").
            const QString count = QStringLiteral("[COUNT(MasterData1)]");
            total = countCaption.contains(QLatin1String("%1")) ? countCaption.arg(count) : countCaption + count;
        }
        report::Object f = textObject(QStringLiteral("f") + num, x, w, rowH, total, 0, true, align, QStringLiteral("ltrb"));
        // A sum without a footer format of its own is printed in the format of the column's cells.
        if (c->footerKind() == ui::Summary::Sum) f.format = c->footerFormat().isEmpty() ? c->displayFormat() : c->footerFormat();
        foot.objects << f;
        first = false;
        x += w;
    }

    if (!print.captionedSums.isEmpty()) {
        // One line of captioned totals in place of the footer row.
        foot.objects.clear();
        foot.height = rowH + 1;
        // The caption is escaped before the count expression is put in; the other way round the
        // expression's brackets would be doubled and printed as text.
        QStringList texts{countCaption.contains(QLatin1String("%1"))
                              ? literal(countCaption).arg(QStringLiteral("[COUNT(MasterData1)]"))
                              : literal(countCaption) + QStringLiteral("[COUNT(MasterData1)]")};
        QStringList formats{QString()};
        for (const auto& [field, caption] : print.captionedSums) {
            // The field need not be a column of the grid: the sum is taken from the dataset, and
            // only the format is left empty.
            const ui::GridColumn* c = grid->column(field);
            texts << literal(caption) + QStringLiteral("[SUM(<frxDBDataset1.\"%1\">)]").arg(field);
            formats << (c ? (c->footerFormat().isEmpty() ? c->displayFormat() : c->footerFormat()) : QString());
        }
        // The totals share the width equally: the count and two sums take a third each.
        const double slot = width / texts.size();
        for (int i = 0; i < texts.size(); ++i) {
            report::Object o = textObject(QStringLiteral("fTotal%1").arg(i), i * slot, slot, rowH, texts[i], 0, true,
                                          QStringLiteral("left"), QStringLiteral("t"));
            o.y = 0.5;
            o.format = formats[i];
            foot.objects << o;
        }
    }

    report::Band pageFoot;
    pageFoot.type = report::BandType::PageFooter;
    pageFoot.name = QStringLiteral("PageFooter1");
    pageFoot.height = rowH;
    pageFoot.objects << textObject(QStringLiteral("mPage"), 0, width, rowH,
                                   QStringLiteral("第 [Page#] 页 / 共 [TotalPages#] 页"), 8, false,
                                   QStringLiteral("center"));
    t.bands = {head, running, caps, data, foot, pageFoot};
    if (!print.summaryLine.isEmpty()) {
        report::Band summary;
        summary.type = report::BandType::ReportSummary;
        summary.name = QStringLiteral("ReportSummary1");
        summary.height = rowH + 2;
        // The summary line goes in unescaped, so bracketed expressions in it are evaluated, and
        // summaryFormat applies to the result.
        report::Object o = textObject(QStringLiteral("mSummary"), 0, width, rowH, print.summaryLine, 0, true);
        o.y = 2;
        o.format = print.summaryFormat;
        summary.objects << o;
        // Inserted before the last band, which keeps the page footer at the end of the list.
        t.bands.insert(t.bands.size() - 1, summary);
    }
    return t;
}

}  // namespace

void QueryFormBase::printView(QueryView* view, const QString& title, const QStringList& headerLines,
                              const QStringList& fields, const QStringList& captions, const QString& pageCaption,
                              const QString& summaryLine, const QString& summaryFormat, const QString& countCaption) {
    // The variables and captioned sums keep their defaults here; a caller that needs them fills a
    // ListPrint itself.
    ListPrint p;
    p.title = title;
    p.headerLines = headerLines;
    p.fields = fields;
    p.captions = captions;
    p.pageCaption = pageCaption;
    p.summaryLine = summaryLine;
    p.summaryFormat = summaryFormat;
    p.countCaption = countCaption;
    printView(view, p);
}

void QueryFormBase::printView(QueryView* view, const ListPrint& print) {
    if (!view || !view->hasRows()) return;
    report::Report r;
    r.setTemplate(gridTemplate(view->grid(), print));
    for (const auto& [name, value] : print.variables) r.setVariable(name, value);
    // The name must be the one gridTemplate writes into its data band and field expressions.
    r.setDataset(QStringLiteral("frxDBDataset1"), view->query());
    r.showPreview(this);
}

void QueryFormBase::printTemplate(QueryView* view, const QString& file, const QString& dataset,
                                  const QVector<QPair<QString, QString>>& vars) {
    if (!view || !view->hasRows()) return;
    report::Report r;
    // Nothing is previewed when the template cannot be loaded.
    if (!LoadShippedTemplate(r, file)) return;
    SetCompanyPrintVariables(r);
    for (const auto& [name, value] : vars) r.setVariable(name, value);
    r.setDataset(dataset, view->query());
    r.showPreview(this);
}

// Entries of `perPage` belong to the tabs by position; a tab beyond the list is ignored. The view
// is asked for at each change, so a page whose shown view varies gives the one in use. Moving to a
// page searches it, and the F2 action searches the page in front.
void QueryFormBase::setPages(QTabWidget* pages, const QVector<Page>& perPage) {
    m_pages = perPage;
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
        if (i < 0 || i >= m_pages.size()) return;
        setCurrentView(m_pages[i].view());
        m_pages[i].search();
    });
    setF2Action([this, pages] {
        const int i = pages->currentIndex();
        if (i >= 0 && i < m_pages.size()) m_pages[i].search();
    });
}

void QueryFormBase::showPage(QTabWidget* pages, int index) {
    {
        // Blocking the signal switches the page without running its search. The handler in
        // setPages is then not called either, so the current view is set by hand below.
        const QSignalBlocker quiet(pages);
        pages->setCurrentIndex(index);
    }
    if (index >= 0 && index < m_pages.size()) setCurrentView(m_pages[index].view());
}

// Stacks the grids of two existing views and lets a pair of radio buttons switch between them. The
// stack takes both grids over, so the views should have been added without a layout of their own.
ViewChoice QueryFormBase::addViewChoice(QBoxLayout* views, QBoxLayout* buttons, QWidget* parent, QueryView* detail,
                                        QueryView* summary, const QString& detailName, const QString& summaryName,
                                        std::function<void()> changed, bool summaryFirst) {
    QWidget* host = parent ? parent : this;
    ViewChoice c;
    c.detail = detail;
    c.summary = summary;
    c.stack = new QStackedWidget(host);
    c.stack->addWidget(detail->grid());
    c.stack->addWidget(summary->grid());
    views->addWidget(c.stack, 1);
    c.detailButton = new QRadioButton(QStringLiteral("明细表"), host);
    c.detailButton->setObjectName(detailName);
    c.summaryButton = new QRadioButton(QStringLiteral("汇总表"), host);
    c.summaryButton->setObjectName(summaryName);
    buttons->addWidget(summaryFirst ? c.summaryButton : c.detailButton);
    buttons->addWidget(summaryFirst ? c.detailButton : c.summaryButton);
    // Done before the buttons are connected, so the starting state does not call `changed`. The
    // form's current view is not touched here.
    c.choose(true);
    // The choice is captured by value: it holds pointers to the widgets, so this copy and the one
    // returned act on the same buttons and stack.
    auto pick = [this, c, changed](bool detailView) {
        c.choose(detailView);
        setCurrentView(c.shown());
        if (changed) changed();
    };
    // A switch toggles both buttons, one on and one off. Acting only on the one turned on makes
    // `changed` run once per switch.
    connect(c.detailButton, &QRadioButton::toggled, this, [pick](bool on) {
        if (on) pick(true);
    });
    connect(c.summaryButton, &QRadioButton::toggled, this, [pick](bool on) {
        if (on) pick(false);
    });
    return c;
}

void QueryFormBase::exportView(QueryView* view, const QString& name) {
    // An empty list is refused before the user is asked for a file name; an empty path means the
    // dialog was cancelled.
    if (!view || !view->hasRows()) return;
    const QString path = AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                         name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty()) return;
    forms::ExportGrid(this, view->grid(), path, name);
}

}  // namespace forms

#include "moc_queryform.cpp"
