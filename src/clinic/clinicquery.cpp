/*
 * Builds query forms made of tabs, where each page can have a criteria row, a master grid, a lower
 * grid of lines and buttons. A subclass adds pages with addPage, then their parts with addMaster,
 * addLines and addButtons; the order of these calls is the order from top to bottom. The tab index
 * is also the index into m_pages, and tab changes, F2 and the search controls all use it to find
 * the page to run. followMaster then keeps the lower grid in step with the master's current row.
 */
#include "clinic/clinicquery.h"

#include "clinic/clinicparts.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

ClinicQueryForm::ClinicQueryForm(QWidget* parent, const QString& objectName, const QString& title)
    : forms::QueryFormBase(parent, objectName, title, QSize(1000, 660)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    rootLayout()->addWidget(PageControl1, 1);
    // The index is -1 when no tab is current, hence the range check. The page's master becomes the
    // current view before its query runs.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && i < int(m_pages.size()) && page(i).master) setCurrentView(page(i).master);
        if (i >= 0 && i < int(m_pages.size()) && page(i).runWhenShown) runCurrentPage();
    });
    setF2Action([this] { runCurrentPage(); });
}

// Numbers the controls by page, counting from 1: n = 1 gives date1 and date2, n = 2 gives date3
// and date4 with tkey2 and btnSearch2. An empty doctor caption leaves the doctor fields unset, and
// addPage then makes no doctor box.
ClinicQueryForm::Criteria ClinicQueryForm::patientCriteria(int n, const QString& doctorCaption) {
    Criteria c;
    c.fromName = QStringLiteral("date%1").arg(2 * n - 1);
    c.toName = QStringLiteral("date%1").arg(2 * n);
    if (!doctorCaption.isEmpty()) {
        c.doctorCaption = doctorCaption;
        c.doctorName = QStringLiteral("comYs%1").arg(n);
    }
    c.keywordCaption = QStringLiteral("患者：");
    c.keywordName = QStringLiteral("tkey%1").arg(n);
    c.keywordHint = QStringLiteral("患者姓名或身份证或手机");
    c.searchName = QStringLiteral("btnSearch%1").arg(n);
    return c;
}

QVector<ClinicQueryForm::Column> ClinicQueryForm::visitLineColumns() {
    return {{"gname", QStringLiteral("药品或项目名称"), 150},
            {"dw_name", QStringLiteral("单位"), 50},
            {"ls_dj", QStringLiteral("单价"), 70, Kind::Price},
            {"ls_sl", QStringLiteral("数量"), 50, Kind::Qty, true},
            {"ls_zje", QStringLiteral("总金额"), 70, Kind::Amount, true},
            {"t_dcyl", QStringLiteral("单次用量"), 60},
            {"t_yf", QStringLiteral("用法"), 60},
            {"t_pl", QStringLiteral("频次"), 70},
            {"ls_bz", QStringLiteral("备注"), 80},
            {"t_fk", QStringLiteral("付款状态"), 64}};
}

ClinicQueryForm::Page& ClinicQueryForm::addPage(const QString& objectName, const QString& tabCaption, const Criteria& c,
                                                std::function<void()> run) {
    // The page is stored before its tab is added, so the tab's index has an entry in m_pages as
    // soon as it exists.
    m_pages.emplace_back();
    Page& p = m_pages.back();
    p.run = std::move(run);
    p.widget = new QWidget(PageControl1);
    p.widget->setObjectName(objectName);
    p.layout = new QVBoxLayout(p.widget);
    p.criteria = new QHBoxLayout;
    p.criteria->setSpacing(6);
    const int index = int(m_pages.size()) - 1;
    // The page is looked up by its index when the search runs, so the callback holds no reference
    // to p.
    auto runIt = [this, index] { page(index).run(); };
    if (!c.periodCaption.isEmpty()) {
        p.period = makePeriod(c.fromName, c.toName, runIt, p.widget);
        p.criteria->addWidget(new QLabel(c.periodCaption, p.widget));
        p.criteria->addWidget(p.period.from);
        p.criteria->addWidget(new QLabel(QStringLiteral("至"), p.widget));
        p.criteria->addWidget(p.period.to);
        p.criteria->addWidget(p.period.presets);
    }
    if (!c.doctorCaption.isEmpty()) {
        p.doctor = new QComboBox(p.widget);
        p.doctor->setObjectName(c.doctorName);
        p.doctor->setMinimumWidth(90);
        p.criteria->addLayout(captioned(c.doctorCaption, p.doctor));
    }
    if (!c.keywordCaption.isEmpty()) {
        p.keyword = makeSearchField(c.keywordName, 32, runIt, p.widget);
        p.keyword->setPlaceholderText(c.keywordHint);
        p.criteria->addLayout(captioned(c.keywordCaption, p.keyword), 1);
    } else if (!c.periodCaption.isEmpty() || !c.doctorCaption.isEmpty()) {
        // Without a keyword field to take up the spare width, a stretch keeps the criteria to the
        // left.
        p.criteria->addStretch(1);
    }
    if (!c.searchName.isEmpty()) {
        // The tool is given a bare pointer into this array, so the array has to live until
        // makeTool returns.
        const QByteArray name = c.searchName.toLatin1();
        p.search = makeTool({name.constData(), QStringLiteral("查询(F2)"), nullptr, runIt}, p.widget);
    }
    if (p.search) p.criteria->addWidget(p.search);
    // A page without criteria (an entry page) has no row for them.
    if (!c.periodCaption.isEmpty() || !c.doctorCaption.isEmpty() || !c.keywordCaption.isEmpty() || p.search) {
        p.layout->addLayout(p.criteria);
    } else {
        // The row was never added to a layout and has no owner, so it is deleted here. The null
        // tells later code that the page has no criteria row.
        delete p.criteria;
        p.criteria = nullptr;
    }
    {
        // The first tab added becomes current: nothing runs before the form is built.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->addTab(p.widget, tabCaption);
    }
    return p;
}

forms::QueryView* ClinicQueryForm::addMaster(Page& p, const QString& gridName, const QVector<Column>& columns,
                                             const QString& countField) {
    p.master = addView(p.layout, p.widget, gridName, columns, countField);
    return p.master;
}

// Puts heading, caption and grid into one panel below what the page already holds, so addMaster
// comes first. The caption stays blank until followMaster fills it.
forms::QueryView* ClinicQueryForm::addLines(Page& p, const QString& heading, const QString& gridName,
                                            const QVector<Column>& columns, const QString& countField) {
    p.lower = new QWidget(p.widget);
    p.lower->setObjectName(gridName + QStringLiteral("Panel"));
    auto* v = new QVBoxLayout(p.lower);
    v->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(heading, p.lower));
    p.caption = new QLabel(p.lower);
    p.caption->setObjectName(gridName + QStringLiteral("Caption"));
    head->addWidget(p.caption, 1);
    v->addLayout(head);
    p.lines = addView(v, p.lower, gridName, columns, countField);
    p.layout->addWidget(p.lower);
    // Sets the height for the form's present size; resizeEvent repeats it whenever the form
    // changes.
    p.lower->setFixedHeight(clinic_ui::LowerPanelHeight(height()));
    return p.lines;
}

void ClinicQueryForm::addButtons(Page& p, std::initializer_list<Tool> tools) { addToolbar(tools, p.layout, p.widget); }

int ClinicQueryForm::currentPage() const { return PageControl1->currentIndex(); }

// Runs the page whether or not runWhenShown is set, as this is an explicit request. A page without
// a query only has its view made current.
void ClinicQueryForm::runCurrentPage() {
    const int i = currentPage();
    if (i < 0 || i >= int(m_pages.size())) return;
    Page& p = page(i);
    if (p.master) setCurrentView(p.master);
    if (p.run) p.run();
}

// With the signals blocked the tab handler doesn't run, so the current view is set by hand and the
// first page's query is not started.
void ClinicQueryForm::showFirstPage() {
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
    if (!m_pages.empty() && m_pages.front().master) setCurrentView(m_pages.front().master);
}

// Needs addMaster and addLines to have been called for the page, since their widgets are copied
// into the callback here. The copies also spare the callback from holding p.
void ClinicQueryForm::followMaster(Page& p, const std::function<QString()>& caption) {
    forms::QueryView* master = p.master;
    forms::QueryView* lines = p.lines;
    QLabel* label = p.caption;
    auto refresh = [master, lines, label, caption] {
        // An empty master closes the lines and blanks the caption, so the details of an earlier
        // row don't stay on screen.
        if (!master->hasRows()) {
            lines->close();
            label->clear();
            return;
        }
        label->setText(caption());
        lines->open();
    };
    connect(master->grid(), &ui::DataGrid::currentRowChanged, this, [refresh](int) { refresh(); });
    // A newly opened result also refreshes the lines, which covers a query that returns no rows or
    // leaves the current row number unchanged.
    connect(master, &forms::QueryView::opened, this, refresh);
}

void ClinicQueryForm::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // All pages are resized, not just the one on top, so a tab opened later already has the right
    // height.
    for (Page& p : m_pages)
        if (p.lower) p.lower->setFixedHeight(clinic_ui::LowerPanelHeight(height()));
}

#include "moc_clinicquery.cpp"
