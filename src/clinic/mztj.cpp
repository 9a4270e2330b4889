/*
 * Builds a statistics form of five pages over clinic records: charges and refunds, registrations,
 * examination items, doctors and top-ups. Each page's criteria widgets are turned by filterOf into
 * one clinic::StatsFilter, and the views' source lambdas pass it to the statement builders of the
 * clinic services. The three middle pages hold a detail and a summary table, and their radio
 * buttons decide which one shownOf returns for searching and exporting. The doctors' summary is
 * the exception in the data path: its rows must be written for the period before the view is
 * opened. onActivate has to fill the boxes and periods before the first search, because filterOf
 * reads them.
 */
#include "clinic/mztj.h"

#include "clinic/clinicparts.h"
#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "services/clinic/clinicbase.h"
#include "services/clinic/examitems.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

TF_Mztj* F_Mztj = nullptr;
REGISTER_FORM(TF_Mztj, F_Mztj);

namespace {

// Display text only. The entry is recognised by its code "-1" in filterOf, so rewording it here
// does not change the filtering.
const QString kAllAccounts = QStringLiteral("所有方式");

}  // namespace

TF_Mztj::TF_Mztj(QWidget* parent) : ClinicQueryForm(parent, QStringLiteral("F_Mztj"), QStringLiteral("诊所业务统计")) {
    // Here tab counts from 1 and goes into the object names: criteria(2, true) gives date2a,
    // date2b, tkey2 and btnSearch2. filterOf, page and shownOf count from 0, so the same page is
    // number 1 there.
    auto criteria = [](int tab, bool keyword) {
        Criteria c;
        c.periodCaption = QStringLiteral("查询日期：");
        c.fromName = QStringLiteral("date%1a").arg(tab);
        c.toName = QStringLiteral("date%1b").arg(tab);
        // Pages 1 and 4 pass false and get no keyword names, which is why onActivate and filterOf
        // test page.keyword before using it.
        if (keyword) {
            c.keywordCaption = QStringLiteral("患者姓名/手机：");
            c.keywordName = QStringLiteral("tkey%1").arg(tab);
        }
        c.searchName = QStringLiteral("btnSearch%1").arg(tab);
        return c;
    };
    auto buttons = [this](Page& p, int tab) {
        // The name pointers refer to temporary byte arrays that live until this whole call ends.
        // They are valid while addButtons runs and dangle after it.
        addButtons(p, {stretch(),
                       {QStringLiteral("btnExport%1").arg(tab).toLatin1().constData(), QStringLiteral("导出"), nullptr,
                        [this] { btnExportClick(); }},
                       {QStringLiteral("btnExit%1").arg(tab).toLatin1().constData(), QStringLiteral("退出"), nullptr,
                        [this] { reject(); }}});
    };

    // ------------------------------------------------------------ 1 charges and refunds
    Page& p1 = addPage(QStringLiteral("tabCharges"), QStringLiteral("收费退款明细"), criteria(1, false),
                       [this] { btnSearch1Click(); });
    // onActivate opens this page's query itself through btnSearch1Click, once the periods and
    // boxes have been set.
    p1.runWhenShown = false;
    comLx = clinic_ui::ChoiceBox(p1.widget, QStringLiteral("comLx"),
                                 {QStringLiteral("所有单据"), QStringLiteral("收款单"), QStringLiteral("退款单")});
    comFs1 = new QComboBox(p1.widget);
    comFs1->setObjectName(QStringLiteral("comFs1"));
    comFs1->setMinimumWidth(110);
    // Inserting at count() - 1 puts the box in front of the row's last item. Because the count is
    // taken anew for the next insert, the boxes keep the order of the code: with 5 items this one
    // goes to index 4, the next one to index 5.
    p1.criteria->insertLayout(p1.criteria->count() - 1, captioned(QStringLiteral("单据类型："), comLx));
    p1.criteria->insertLayout(p1.criteria->count() - 1, captioned(QStringLiteral("支付方式："), comFs1));
    charges = addMaster(p1, QStringLiteral("cxGrid1"),
                        {{"ls_xsrq", QStringLiteral("发生日期"), 130},
                         {"ls_name", QStringLiteral("类型"), 220},
                         {"ls_kmmc", QStringLiteral("支付方式"), 80},
                         {"ls_yfje", QStringLiteral("应付金额"), 80, Kind::Amount, true},
                         {"ls_sfje", QStringLiteral("实付金额"), 80, Kind::Amount, true},
                         {"gh_xh", QStringLiteral("挂号序号"), 60},
                         {"hz_name", QStringLiteral("患者姓名"), 80},
                         {"hz_tele", QStringLiteral("联系电话"), 100},
                         {"gl_djh", QStringLiteral("单据号"), 110},
                         {"a_name", QStringLiteral("操作员"), 60}},
                        QStringLiteral("ls_xsrq"));
    // filterOf(0) is called when the lambda runs, not when the form is built, so the dates and
    // boxes count as they stand at that moment. The other filtered sources work the same way.
    charges->setSource([this] { return clinic::ChargeRecordStats(filterOf(0)); });
    buttons(p1, 1);

    // ------------------------------------------------------------ 2 registrations
    Page& p2 = addPage(QStringLiteral("tabRegistrations"), QStringLiteral("挂号统计"), criteria(2, true),
                       [this] { btnSearch2Click(); });
    registrations = addMaster(p2, QStringLiteral("cxGrid2"),
                              {{"gh_rq", QStringLiteral("挂号日期"), 86},
                               {"gh_blxh", QStringLiteral("病历号"), 60},
                               {"gh_xh", QStringLiteral("当日序号"), 60},
                               {"gh_ys", QStringLiteral("主治医生"), 70},
                               {"hz_name", QStringLiteral("患者姓名"), 80},
                               {"hz_tele", QStringLiteral("患者电话"), 100},
                               {"cs", QStringLiteral("次数"), 50, Kind::Qty, true},
                               {"gh_fy", QStringLiteral("挂号费"), 70, Kind::Amount, true},
                               {"gh_fycl", QStringLiteral("挂号费处理"), 80},
                               {"gh_sjfy", QStringLiteral("实际收费"), 70, Kind::Amount, true},
                               {"gh_sfzt", QStringLiteral("收费状态"), 64},
                               {"gl_djh", QStringLiteral("挂号单号"), 110}},
                              QStringLiteral("gh_rq"));
    registrations->setSource([this] { return clinic::RegistrationStats(filterOf(1)); });
    registrationDays = addView(p2.layout, p2.widget, QStringLiteral("cxGrid2b"),
                               {{"rq", QStringLiteral("日期"), 90},
                                {"mc", QStringLiteral("名称"), 120},
                                {"cs", QStringLiteral("次数"), 60, Kind::Qty, true},
                                {"je", QStringLiteral("金额"), 80, Kind::Amount, true}},
                               QStringLiteral("rq"));
    // Takes the same filterOf(1) as the detail table, so both tables of the page answer to the
    // same period and keyword.
    registrationDays->setSource([this] { return clinic::RegistrationDays(filterOf(1)); });
    // The second argument is the index into rbDetail and rbSummary, one less than the page index:
    // 0 belongs to page(1), the registrations.
    addTables(p2, 0, registrations, registrationDays);
    buttons(p2, 2);

    // ------------------------------------------------------------ 3 items
    Page& p3 = addPage(QStringLiteral("tabItems"), QStringLiteral("诊疗项目统计"), criteria(3, true),
                       [this] { btnSearch3Click(); });
    comXm = new QComboBox(p3.widget);
    comXm->setObjectName(QStringLiteral("comXm"));
    comXm->setMinimumWidth(130);
    p3.criteria->insertLayout(p3.criteria->count() - 1, captioned(QStringLiteral("诊疗项目："), comXm));
    items = addMaster(p3, QStringLiteral("cxGrid3"),
                      {{"sj", QStringLiteral("检查时间"), 130},
                       {"mc", QStringLiteral("项目名称"), 160},
                       {"xm_dw", QStringLiteral("单位"), 50},
                       {"fs", QStringLiteral("付款方式"), 70},
                       {"ls_dj", QStringLiteral("单价"), 70, Kind::Price},
                       {"cs", QStringLiteral("次数"), 50, Kind::Qty, true},
                       {"je", QStringLiteral("总金额"), 70, Kind::Amount, true},
                       {"ls_note", QStringLiteral("备注"), 80},
                       {"a_name", QStringLiteral("操作员"), 60},
                       {"gh_xh", QStringLiteral("挂号序号"), 60},
                       {"hz_name", QStringLiteral("患者姓名"), 80},
                       {"hz_tele", QStringLiteral("患者手机"), 100},
                       {"gl_djh", QStringLiteral("单据号"), 110}},
                      QStringLiteral("sj"));
    items->setSource([this] { return clinic::ItemStats(filterOf(2)); });
    itemDays = addView(p3.layout, p3.widget, QStringLiteral("cxGrid3b"),
                       {{"rq", QStringLiteral("日期"), 90},
                        {"mc", QStringLiteral("名称"), 160},
                        {"cs", QStringLiteral("次数"), 60, Kind::Qty, true},
                        {"je", QStringLiteral("金额"), 80, Kind::Amount, true}},
                       QStringLiteral("rq"));
    itemDays->setSource([this] { return clinic::ItemDays(filterOf(2)); });
    addTables(p3, 1, items, itemDays);
    buttons(p3, 3);

    // ------------------------------------------------------------ 4 doctors
    Page& p4 = addPage(QStringLiteral("tabDoctors"), QStringLiteral("医生诊疗统计"), criteria(4, false),
                       [this] { btnSearch4Click(); });
    comYs = new QComboBox(p4.widget);
    comYs->setObjectName(QStringLiteral("comYs"));
    comYs->setMinimumWidth(110);
    p4.criteria->insertLayout(p4.criteria->count() - 1, captioned(QStringLiteral("医生："), comYs));
    doctors = addMaster(p4, QStringLiteral("cxGrid4"),
                        {{"rq", QStringLiteral("日期"), 130},
                         {"mc", QStringLiteral("项目名称"), 160},
                         {"dw", QStringLiteral("单位"), 50},
                         {"dj", QStringLiteral("单价"), 70, Kind::Price},
                         {"sl", QStringLiteral("数量"), 50, Kind::Qty, true},
                         {"je", QStringLiteral("金额"), 80, Kind::Amount, true},
                         {"ys", QStringLiteral("医生"), 60},
                         {"gh_xh", QStringLiteral("挂号序号"), 60},
                         {"gl_djh", QStringLiteral("单据号"), 110}},
                        QStringLiteral("rq"));
    doctors->setSource([this] { return clinic::DoctorStats(filterOf(3)); });
    doctorDays = addView(p4.layout, p4.widget, QStringLiteral("cxGrid4b"),
                         {{"rq", QStringLiteral("日期"), 90},
                          {"ys", QStringLiteral("医生"), 70},
                          {"rc", QStringLiteral("挂号人次"), 70, Kind::Qty, true},
                          {"ghje", QStringLiteral("挂号金额"), 80, Kind::Amount, true},
                          {"zlje", QStringLiteral("诊疗金额"), 80, Kind::Amount, true},
                          {"cfje", QStringLiteral("处方金额"), 80, Kind::Amount, true},
                          {"je", QStringLiteral("金额"), 80, Kind::Amount, true}},
                         QStringLiteral("rq"));
    // No filter is passed here. The period reaches this table through WriteDoctorSummary, which
    // btnSearch4Click calls first; opened without that step, the view would not follow the dates
    // now chosen.
    doctorDays->setSource([] { return clinic::DoctorDays(); });
    addTables(p4, 2, doctors, doctorDays);
    buttons(p4, 4);

    // ------------------------------------------------------------ 5 top-ups
    Page& p5 = addPage(QStringLiteral("tabTopUps"), QStringLiteral("患者充值明细"), criteria(5, true),
                       [this] { btnSearch5Click(); });
    comFs5 = new QComboBox(p5.widget);
    comFs5->setObjectName(QStringLiteral("comFs5"));
    comFs5->setMinimumWidth(110);
    p5.criteria->insertLayout(p5.criteria->count() - 1, captioned(QStringLiteral("支付方式："), comFs5));
    topUps = addMaster(p5, QStringLiteral("cxGrid5"),
                       {{"gl_djh", QStringLiteral("充值单号"), 110},
                        {"cz_rq", QStringLiteral("充值时间"), 90},
                        {"cz_je", QStringLiteral("充值金额"), 80, Kind::Amount, true},
                        {"cz_kmmc", QStringLiteral("付款方式"), 80},
                        {"hz_name", QStringLiteral("患者姓名"), 80},
                        {"hz_tele", QStringLiteral("患者电话"), 100},
                        {"a_name", QStringLiteral("操作员"), 60}},
                       QStringLiteral("gl_djh"));
    topUps->setSource([this] { return clinic::TopUpStats(filterOf(4)); });
    buttons(p5, 5);
}

// Adds the detail/summary choice to a page whose two views already exist. The tab index runs from
// 0 to 2 for page(1) to page(3), while the object names count pages from 1: tab 0 gives rbDetail2
// and rbSummary2.
void TF_Mztj::addTables(Page& p, int tab, forms::QueryView* detail, forms::QueryView* summary) {
    rbDetail[tab] = new QRadioButton(QStringLiteral("明细表"), p.widget);
    rbDetail[tab]->setObjectName(QStringLiteral("rbDetail%1").arg(tab + 2));
    rbSummary[tab] = new QRadioButton(QStringLiteral("汇总表"), p.widget);
    rbSummary[tab]->setObjectName(QStringLiteral("rbSummary%1").arg(tab + 2));
    // A button group is exclusive by default, so checking one of the two clears the other and
    // shownOf needs to look at rbSummary alone.
    auto* group = new QButtonGroup(p.widget);
    group->addButton(rbDetail[tab]);
    group->addButton(rbSummary[tab]);
    rbDetail[tab]->setChecked(true);
    // The table choice on a row of its own under the criteria.
    auto* row = new QHBoxLayout;
    row->addWidget(rbDetail[tab]);
    row->addWidget(rbSummary[tab]);
    row->addStretch(1);
    // The row takes the position of the detail grid and pushes it down, so the grid must already
    // be in the page's layout. Otherwise indexOf gives -1 and the row is appended at the end.
    p.layout->insertLayout(p.layout->indexOf(detail->grid()), row);
    // Matches the detail button checked above; from here on the visible grid and the checked
    // button have to change together.
    summary->grid()->hide();
    const int index = tab + 1;
    // buttonClicked comes from a click, not from setChecked, so code that sets a radio button must
    // also switch the grids itself, as onActivate does. By the time it arrives the checked state
    // is already the new one, and the page is run again for the table now visible.
    connect(group, &QButtonGroup::buttonClicked, this, [this, index, detail, summary] {
        const bool sum = rbSummary[index - 1]->isChecked();
        detail->grid()->setVisible(!sum);
        summary->grid()->setVisible(sum);
        page(index).run();
    });
}

// Puts the form back to its starting state: this month's period, empty keywords, the "all" choices
// and the detail tables. The account and item boxes are read again, so changes to those lists show
// up at the next activation.
void TF_Mztj::onActivate() {
    for (int i = 0; i < 5; ++i) {
        resetPeriod(page(i).period, ui::PeriodPreset::ThisMonth);
        if (page(i).keyword) page(i).keyword->clear();
    }
    comLx->setCurrentIndex(0);
    {
        // Clearing and filling would emit index changes for half-filled states; the blocker holds
        // the signals back until the end of this block.
        const QSignalBlocker quiet(comFs1);
        comFs1->clear();
        AddComboItem(comFs1, kAllAccounts, QStringLiteral("-1"));
        for (const clinic::Account& a : clinic::Accounts(true)) AddComboItem(comFs1, a.name, a.code);
        comFs1->setCurrentIndex(0);
    }
    {
        const QSignalBlocker quiet(comXm);
        comXm->clear();
        AddComboItem(comXm, QStringLiteral("所有项目"), QStringLiteral("-1"));
        const clinic::Statement s = clinic::ExamItemList({});
        // Columns are taken by position: r[3] becomes the text and r[1] the code. A change in the
        // column order of ExamItemList must be followed here, since filterOf hands the text on as
        // the item filter.
        for (const auto& r : MainDb()->select(s.sql, s.params).rows)
            AddComboItem(comXm, r[3].toString(), r[1].toString());
        comXm->setCurrentIndex(0);
    }
    clinic_ui::FillDoctorBox(comYs, true);
    {
        const QSignalBlocker quiet(comFs5);
        clinic_ui::FillAccountBox(comFs5, false);
        AddComboItem(comFs5, kAllAccounts, QStringLiteral("-1"));
        // In this box the "all" entry is added after the accounts, so it is the last index and not
        // 0 as in comFs1: with 4 accounts it is index 4.
        comFs5->setCurrentIndex(comFs5->count() - 1);
    }
    for (int t = 0; t < 3; ++t) {
        // setChecked does not trigger the click handler, so the next two lines show the detail
        // grid and hide the summary grid by hand. Without them a summary left open earlier would
        // stay visible under a checked detail button.
        rbDetail[t]->setChecked(true);
        (t == 0 ? registrations : t == 1 ? items : doctors)->grid()->show();
        (t == 0 ? registrationDays : t == 1 ? itemDays : doctorDays)->grid()->hide();
    }
    showFirstPage();
    // Comes last because the query reads the period, comLx and comFs1 through filterOf(0).
    btnSearch1Click();
}

// Collects the criteria of one page, counted from 0. Fields that do not belong to the page keep
// the defaults of StatsFilter; page 1, for example, sets just the dates and the keyword.
clinic::StatsFilter TF_Mztj::filterOf(int tab) const {
    const Page& p = page(tab);
    clinic::StatsFilter f;
    f.from = p.period.from->date();
    f.to = p.period.to->date();
    if (p.keyword) f.keyword = p.keyword->text();
    if (tab == 0) {
        // The code serves only to detect the "all" entry, which becomes an empty string. For a
        // real account the displayed name is passed on, not its code.
        f.account = CurrentComboCode(comFs1) == QLatin1String("-1") ? QString() : comFs1->currentText();
        // Relies on the order of the texts given to comLx in the constructor: 1 is charges, 2 is
        // refunds. Index 0, and also -1 for no selection, falls through to All.
        f.records = comLx->currentIndex() == 1   ? clinic::StatsFilter::Records::Charges
                    : comLx->currentIndex() == 2 ? clinic::StatsFilter::Records::Refunds
                                                 : clinic::StatsFilter::Records::All;
    }
    // Same rule as for the accounts: "-1" becomes an empty item, anything else is passed on by its
    // displayed name.
    if (tab == 2) f.item = CurrentComboCode(comXm) == QLatin1String("-1") ? QString() : comXm->currentText();
    if (tab == 3) f.doctor = clinic_ui::ChosenDoctor(comYs);
    if (tab == 4) f.account = CurrentComboCode(comFs5) == QLatin1String("-1") ? QString() : comFs5->currentText();
    return f;
}

// Tells searching and exporting which table of a page counts. Page n from 1 to 3 looks at
// rbSummary[n - 1]; pages 0 and 4 have one table each, and any other number also ends at topUps.
forms::QueryView* TF_Mztj::shownOf(int tab) const {
    switch (tab) {
        case 0: return charges;
        case 1: return rbSummary[0]->isChecked() ? registrationDays : registrations;
        case 2: return rbSummary[1]->isChecked() ? itemDays : items;
        case 3: return rbSummary[2]->isChecked() ? doctorDays : doctors;
        default: return topUps;
    }
}

void TF_Mztj::btnSearch1Click() { charges->open(); }

void TF_Mztj::btnSearch2Click() {
    // The page has two views, so the one matching the radio button is made current before it is
    // opened. Pages 0 and 4 have a single view and skip this.
    setCurrentView(shownOf(1));
    shownOf(1)->open();
}

void TF_Mztj::btnSearch3Click() {
    setCurrentView(shownOf(2));
    shownOf(2)->open();
}

void TF_Mztj::btnSearch4Click() {
    setCurrentView(shownOf(3));
    // Only the summary needs the write; the detail table gets its period and doctor directly from
    // filterOf(3).
    if (rbSummary[2]->isChecked()) {
        // The operator's own scratch rows, written afresh for the period.
        const Outcome o = clinic::WriteDoctorSummary(filterOf(3));
        // A failed write is reported and ends the search before the view is opened, so rows that
        // do not belong to the chosen period are not loaded as its result.
        if (!o) {
            ShowOutcome(o);
            return;
        }
    }
    shownOf(3)->open();
}

void TF_Mztj::btnSearch5Click() { topUps->open(); }

void TF_Mztj::btnExportClick() {
    // Indexed by page from 0, so the order must follow the addPage calls. The literals are decoded
    // with fromUtf8 below and therefore have to be compiled as UTF-8.
    static const char* names[] = {"收费退款明细", "挂号统计", "诊疗项目统计", "医生诊疗统计", "患者充值明细"};
    const int tab = currentPage();
    // The clamp keeps the lookup inside the five names. The name depends on the page alone, so a
    // detail table and its summary are exported under the same one.
    exportView(shownOf(tab), QString::fromUtf8(names[qBound(0, tab, 4)]));
}

#include "moc_mztj.cpp"
