/*
 * Builds the counter window as two parallel tabs and the two tick dialogs they open. On each tab a
 * search fills the master list, and the visit number gl_djh of its current row drives the lines
 * below, the dialog and the prints. The lists' sources are closures that read the criteria boxes
 * or the current row when they are called, so a changed criterion needs no handing over. A dialog
 * that answers "ok" makes its tab's master reload. The dialogs share their patient labels and
 * differ in the lines they offer and the service call that saves the ticked ones.
 */
#include "clinic/mzfy.h"

#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "services/clinic/dispensing.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

TF_Mzfy* F_Mzfy = nullptr;
TF_Mzfy_Fy* F_Mzfy_Fy = nullptr;
TF_Mzfy_Fyth* F_Mzfy_Fyth = nullptr;
REGISTER_FORM(TF_Mzfy, F_Mzfy);
REGISTER_FORM(TF_Mzfy_Fy, F_Mzfy_Fy);
REGISTER_FORM(TF_Mzfy_Fyth, F_Mzfy_Fyth);

namespace {

// Takes the master list, not the lines: both values come from its current row. A row with gh_xh 12
// gives "挂号序号：12，患者：" and then the name.
QString visitCaption(const forms::QueryView* v) {
    return QStringLiteral("挂号序号：") + v->value(QStringLiteral("gh_xh")) + QStringLiteral("，患者：") +
           v->value(QStringLiteral("hz_name"));
}

}  // namespace

TF_Mzfy::TF_Mzfy(QWidget* parent) : ClinicQueryForm(parent, QStringLiteral("F_Mzfy"), QStringLiteral("处方发药")) {
    // Shared by both tabs, with the dispensing state after the visit's own columns; the second tab
    // extends a copy of it.
    const QVector<Column> lineColumns = visitLineColumns() << Column{"t_fy", QStringLiteral("发药状态"), 64};
    // ------------------------------------------------------------ to hand out
    Page& p1 = addPage(QStringLiteral("tabFy"), QStringLiteral("处方发药"), patientCriteria(1),
                       [this] { btnSearch1Click(); });
    // The criteria's widgets are kept in members because the sources and onActivate reach them
    // through this, not through the page.
    period1 = p1.period;
    tkey1 = p1.keyword;
    visits = addMaster(p1, QStringLiteral("cxGrid1"),
                       {{"gh_jzsj", QStringLiteral("就诊时间"), 130},
                        {"gh_xh", QStringLiteral("挂号序号"), 60},
                        {"hz_name", QStringLiteral("患者姓名"), 80},
                        {"hz_sex", QStringLiteral("性别"), 40},
                        {"hz_tele", QStringLiteral("患者电话"), 100},
                        {"ls_sfzt", QStringLiteral("收费状态"), 64},
                        {"ls_fyzt", QStringLiteral("发药状态"), 64},
                        {"gl_djh", QStringLiteral("挂号单号"), 110}},
                       QStringLiteral("gh_jzsj"));
    visits->setLayoutName(QStringLiteral("mzfy1"));
    visits->setSource([this] {
        return clinic::VisitsToDispense({period1.from->date(), period1.to->date(), tkey1->text()});
    });
    addPopupMenu(visits, {{"N_Fy", QStringLiteral("发药(&X)"), [this] { btn_FyClick(); }},
                          {"N_Cf1", QStringLiteral("查看处方(&Y)"), [this] { prinCf(); }},
                          {"N_Bl1", QStringLiteral("查看病历(&Z)"), [this] { prinBl(); }}});
    // Double click, menu and button all end in btn_FyClick, which tests for a row itself, so none
    // of the three has to.
    connect(visits->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_FyClick(); });
    lines1 = addLines(p1, QStringLiteral("发药信息："), QStringLiteral("cxGrid2"), lineColumns, QStringLiteral("gname"));
    // The number is read from the master at each call, so these lines mean something only while
    // visits has a current row; followMaster below ties the two together.
    lines1->setSource([this] { return clinic::UndispensedLines(visits->value(QStringLiteral("gl_djh"))); });
    followMaster(p1, [this] { return visitCaption(visits); });
    // The third entry is null throughout because the class keeps no pointers to its buttons.
    addButtons(p1, {{"btn_Fy", QStringLiteral("发药"), nullptr, [this] { btn_FyClick(); }},
                    {"btn_Export1", QStringLiteral("导出"), nullptr, [this] { exportView(visits, QStringLiteral("处方发药")); }},
                    {"btn_Sfd", QStringLiteral("收费单"), nullptr, [this] { btn_SfdClick(); }},
                    {"btn_Cf1", QStringLiteral("查看处方"), nullptr, [this] { prinCf(); }},
                    {"btn_Bl1", QStringLiteral("查看病历"), nullptr, [this] { prinBl(); }},
                    stretch(),
                    {"btn_Exit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}});

    // ------------------------------------------------------------ handed out
    Page& p2 = addPage(QStringLiteral("tabFycx"), QStringLiteral("处方发药查询"), patientCriteria(2),
                       [this] { btnSearch2Click(); });
    // patientCriteria(2) names this tab's dates date3 and date4 (2n-1 and 2n), so they don't clash
    // with date1 and date2 of the first tab.
    period2 = p2.period;
    tkey2 = p2.keyword;
    dispensed = addMaster(p2, QStringLiteral("cxGrid3"),
                          {{"gl_djh", QStringLiteral("单据号"), 110},
                           {"ls_xsrq", QStringLiteral("诊断时间"), 130},
                           {"hz_name", QStringLiteral("患者姓名"), 80},
                           {"hz_tele", QStringLiteral("患者电话"), 100},
                           {"hz_sex", QStringLiteral("性别"), 40},
                           {"gh_xh", QStringLiteral("挂号序号"), 60},
                           {"ls_sfzt", QStringLiteral("收费状态"), 64},
                           {"ls_fyzt", QStringLiteral("发药状态"), 64}},
                          QStringLiteral("gl_djh"));
    dispensed->setLayoutName(QStringLiteral("mzfy2"));
    dispensed->setSource([this] {
        return clinic::DispensedVisits({period2.from->date(), period2.to->date(), tkey2->text()});
    });
    addPopupMenu(dispensed, {{"N_Fyth", QStringLiteral("撤销发药(&X)"), [this] { btn_FythClick(); }},
                             {"N_Cf2", QStringLiteral("查看处方(&Y)"), [this] { prinCf(); }},
                             {"N_Bl2", QStringLiteral("查看病历(&Z)"), [this] { prinBl(); }}});
    connect(dispensed->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_FythClick(); });
    // A copy, so that the time and person of dispensing appear only on the lines already handed
    // out.
    QVector<Column> withTimes = lineColumns;
    withTimes << Column{"t_fysj", QStringLiteral("发药时间"), 130} << Column{"t_fyr", QStringLiteral("发药人"), 60};
    lines2 = addLines(p2, QStringLiteral("诊断信息："), QStringLiteral("cxGrid4"), withTimes, QStringLiteral("gname"));
    lines2->setSource([this] { return clinic::DispensedLines(dispensed->value(QStringLiteral("gl_djh"))); });
    followMaster(p2, [this] { return visitCaption(dispensed); });
    addButtons(p2, {{"btn_Cf2", QStringLiteral("查看处方"), nullptr, [this] { prinCf(); }},
                    {"btn_Export2", QStringLiteral("导出"), nullptr,
                     [this] { exportView(dispensed, QStringLiteral("处方发药查询")); }},
                    {"btn_Bl2", QStringLiteral("查看病历"), nullptr, [this] { prinBl(); }},
                    {"btn_Fyth", QStringLiteral("撤销发药"), nullptr, [this] { btn_FythClick(); }},
                    stretch(),
                    {"btn_Exit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
}

void TF_Mzfy::onActivate() {
    // Done at each activation rather than once in the constructor, so a window shown again has its
    // price columns set afresh.
    for (const forms::QueryView* v : {lines1, lines2}) clinic_ui::ShowSalePrices(v->grid(), {"ls_dj", "ls_zje"});
    tkey1->clear();
    tkey2->clear();
    // The criteria are reset before the search below, whose source reads them. The counter starts
    // with today's visits, while the query tab looks back over the month.
    resetPeriod(period1, ui::PeriodPreset::Today);
    resetPeriod(period2, ui::PeriodPreset::ThisMonth);
    showFirstPage();
    // showFirstPage runs no search of its own, so the first list is loaded here; the second waits
    // until its tab is opened.
    btnSearch1Click();
}

// Index 0 is the tab added first in the constructor. The prints shared by both tabs rely on that
// order, so a tab put before it would make them read the wrong list.
forms::QueryView* TF_Mzfy::currentVisits() const { return PageControl1->currentIndex() == 0 ? visits : dispensed; }

void TF_Mzfy::btn_FyClick() {
    if (!visits->hasRows()) return;
    // Kept in a local because the reload replaces the rows it came from. The same number then asks
    // for the visit's row again, so the user can go on with its remaining lines.
    const QString number = visits->value(QStringLiteral("gl_djh"));
    if (ui::ensureForm(F_Mzfy_Fy)->openWith({{}, number}) == QLatin1String("ok"))
        visits->open(QStringLiteral("gl_djh"), number);
}

void TF_Mzfy::btn_FythClick() {
    if (!dispensed->hasRows()) return;
    // The number travels as the dialog's key. The reload names no row here, unlike the one after
    // "发药".
    if (ui::ensureForm(F_Mzfy_Fyth)->openWith({{}, dispensed->value(QStringLiteral("gl_djh"))}) == QLatin1String("ok"))
        dispensed->open();
}

void TF_Mzfy::btn_SfdClick() {
    if (visits->hasRows()) clinic_ui::PreviewChargeReceipt(this, visits->value(QStringLiteral("gl_djh")));
}

void TF_Mzfy::prinCf() {
    if (currentVisits()->hasRows()) clinic_ui::PreviewPrescription(this, currentVisits()->value(QStringLiteral("gl_djh")));
}

void TF_Mzfy::prinBl() {
    if (currentVisits()->hasRows()) clinic_ui::PreviewCaseRecord(this, currentVisits()->value(QStringLiteral("gl_djh")));
}

// ============================================================ the two dialogs

DispensingDialog::DispensingDialog(QWidget* parent, const QString& objectName, const QString& title,
                                   const QString& heading)
    : TickDialog(parent, objectName, title, heading, clinic_ui::PatientLabels(nullptr, false)) {}

// Reads the visit anew by the key, so the labels follow whichever visit the dialog was opened for.
void DispensingDialog::showLabels() { clinic_ui::ShowPatient(labels, clinic::ReadVisit(key()).patient, key()); }

TF_Mzfy_Fy::TF_Mzfy_Fy(QWidget* parent)
    : DispensingDialog(parent, QStringLiteral("F_Mzfy_Fy"), QStringLiteral("处方发药"), QStringLiteral("选择发药信息")) {}

// The same statement as the window's lower panel, so the dialog offers the lines the user has just
// seen there.
clinic::Statement TF_Mzfy_Fy::lines() const { return clinic::UndispensedLines(key()); }

// Gets the ticked ids along with the visit, so the stock check can be limited to the chosen lines.
// The withdrawal dialog has no override of its own and keeps the base's checks.
Checks TF_Mzfy_Fy::checks(const QStringList& ids) const { return clinic::CheckDispensingStock(key(), ids); }

Outcome TF_Mzfy_Fy::save(const QStringList& ids) { return clinic::Dispense(key(), ids); }

TF_Mzfy_Fyth::TF_Mzfy_Fyth(QWidget* parent)
    : DispensingDialog(parent, QStringLiteral("F_Mzfy_Fyth"), QStringLiteral("撤回发药"), QStringLiteral("选择撤回药品信息")) {}

// The opposite set to TF_Mzfy_Fy: only lines already handed out can be ticked for withdrawal.
clinic::Statement TF_Mzfy_Fyth::lines() const { return clinic::DispensedLines(key()); }

Outcome TF_Mzfy_Fyth::save(const QStringList& ids) { return clinic::Withdraw(key(), ids); }

#include "moc_mzfy.cpp"
