/*
 * Shows the clinic's diagnosis work on two tabs: the patients waiting and the diagnoses made. Each
 * list builds its statement from its own criteria when it is opened, so a search is just a call to
 * open. From the queue a visit goes by its number to F_Mzzd_Zd, and the queue is reloaded
 * afterwards; the history drives a table of lines and offers previews and a correction of the
 * patient's data. Actions take their key from the current row and do nothing when there is none.
 */
#include "clinic/mzzd.h"

#include "clinic/clinicparts.h"
#include "clinic/mzzd_sele.h"
#include "clinic/mzzd_zd.h"
#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/registration.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

TF_Mzzd* F_Mzzd = nullptr;
REGISTER_FORM(TF_Mzzd, F_Mzzd);

// Builds both tabs and their wiring. The doctor boxes and periods are left for onActivate to fill,
// and the sources only read them when a list is opened.
TF_Mzzd::TF_Mzzd(QWidget* parent) : ClinicQueryForm(parent, QStringLiteral("F_Mzzd"), QStringLiteral("诊断管理")) {
    // ------------------------------------------------------------ the queue
    Page& p1 = addPage(QStringLiteral("tabQueue"), QStringLiteral("待诊断信息"),
                       patientCriteria(1, QStringLiteral("主治医生：")), [this] { btnSearch1Click(); });
    // The page's widgets are kept as members because the source below and onActivate both use
    // them. Each tab has its own set, so a search on one leaves the criteria of the other alone.
    period1 = p1.period;
    comYs1 = p1.doctor;
    tkey1 = p1.keyword;
    queue = addMaster(p1, QStringLiteral("cxGrid1"),
                      {{"gh_jzsj", QStringLiteral("就诊时间"), 130},
                       {"gh_xh", QStringLiteral("挂号序号"), 60},
                       {"gh_rq", QStringLiteral("挂号日期"), 86},
                       {"hz_name", QStringLiteral("患者姓名"), 80},
                       {"hz_sex", QStringLiteral("性别"), 40},
                       {"hz_tele", QStringLiteral("患者电话"), 100},
                       {"gh_ys", QStringLiteral("主治医生"), 70},
                       {"gh_zttxt", QStringLiteral("状态"), 60},
                       {"gh_fycl", QStringLiteral("挂号费处理"), 80},
                       {"gh_sjfy", QStringLiteral("实收挂号费"), 80, Kind::Amount},
                       {"gh_blxh", QStringLiteral("病历序号"), 60},
                       {"gl_djh", QStringLiteral("挂号单号"), 110},
                       {"a_name", QStringLiteral("操作员"), 60}},
                      QStringLiteral("gh_jzsj"));
    queue->setLayoutName(QStringLiteral("mzzd1"));
    // Runs when the list is opened and builds a fresh filter, so no value from an earlier search
    // is carried over.
    queue->setSource([this] {
        clinic::RegistrationFilter f;
        f.from = period1.from->date();
        f.to = period1.to->date();
        f.doctor = clinic_ui::ChosenDoctor(comYs1);
        f.keyword = tkey1->text();
        return clinic::QueueList(f);
    });
    addPopupMenu(queue, {{"N_Zd", QStringLiteral("诊断(&Z)"), [this] { btn_ZdClick(); }}});
    // The menu entry, the double click and the button all end in btn_ZdClick, which checks for a
    // row itself; a change there covers all three.
    connect(queue->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ZdClick(); });
    addButtons(p1, {{"btn_Zd", QStringLiteral("诊断"), nullptr, [this] { btn_ZdClick(); }},
                    {"btn_Export1", QStringLiteral("导出"), nullptr, [this] { exportView(queue, QStringLiteral("待诊断信息")); }},
                    stretch(),
                    {"btn_Exit1", QStringLiteral("退出"), nullptr, [this] { reject(); }}});

    // ------------------------------------------------------------ the history
    Page& p2 = addPage(QStringLiteral("tabHistory"), QStringLiteral("诊断信息查询"),
                       patientCriteria(2, QStringLiteral("医生：")), [this] { btnSearch2Click(); });
    period2 = p2.period;
    comYs2 = p2.doctor;
    tkey2 = p2.keyword;
    history = addMaster(p2, QStringLiteral("cxGrid2"),
                        {{"gl_djh", QStringLiteral("单据号"), 110},
                         {"ls_xsrq", QStringLiteral("诊断时间"), 130},
                         {"hz_name", QStringLiteral("患者姓名"), 80},
                         {"hz_tele", QStringLiteral("患者电话"), 100},
                         {"hz_sex", QStringLiteral("性别"), 40},
                         {"hz_birthday", QStringLiteral("出生日期"), 86},
                         {"ls_jblx", QStringLiteral("疾病类型"), 70},
                         {"ls_jbmc", QStringLiteral("疾病名称"), 80},
                         {"ls_jbbz", QStringLiteral("具体病症"), 80},
                         {"gh_xh", QStringLiteral("挂号序号"), 60},
                         {"ls_sg", QStringLiteral("身高"), 50},
                         {"ls_tz", QStringLiteral("体重"), 50},
                         {"ls_xy", QStringLiteral("血压"), 60},
                         {"ls_xt", QStringLiteral("血糖"), 60},
                         {"a_name", QStringLiteral("医生"), 60},
                         {"ls_qzzt", QStringLiteral("确诊状态"), 64},
                         {"ls_sfzt", QStringLiteral("收费"), 60},
                         {"ls_fyzt", QStringLiteral("发药"), 60}},
                        QStringLiteral("gl_djh"));
    history->setLayoutName(QStringLiteral("mzzd2"));
    // Works like the queue's source but reads the second tab's widgets and fills a HistoryFilter;
    // mixing up period1 and period2 would compile and search the wrong dates.
    history->setSource([this] {
        clinic::HistoryFilter f;
        f.from = period2.from->date();
        f.to = period2.to->date();
        f.doctor = clinic_ui::ChosenDoctor(comYs2);
        f.keyword = tkey2->text();
        return clinic::HistoryList(f);
    });
    addPopupMenu(history, {{"N_Cf", QStringLiteral("查看处方(&X)"), [this] { prinMzcfd(); }},
                           {"N_Bl", QStringLiteral("查看病历(&Y)"), [this] { btn_Prin3Click(); }},
                           {"N_Modi", QStringLiteral("修改患者信息(&Z)"), [this] { btn_ModiClick(); }}});
    lines = addLines(p2, QStringLiteral("诊断信息："), QStringLiteral("cxGrid3"),
                     {{"gname", QStringLiteral("药品或项目名称"), 150},
                      {"dw_name", QStringLiteral("单位"), 50},
                      {"ls_dj", QStringLiteral("单价"), 70, Kind::Price},
                      {"ls_sl", QStringLiteral("数量"), 50, Kind::Qty, true},
                      {"ls_zje", QStringLiteral("总金额"), 70, Kind::Amount, true},
                      {"t_dcyl", QStringLiteral("单次用量"), 60},
                      {"t_yf", QStringLiteral("用法"), 60},
                      {"t_pl", QStringLiteral("频次"), 70},
                      {"ls_bz", QStringLiteral("备注"), 80},
                      {"t_fk", QStringLiteral("付款状态"), 64},
                      {"t_fy", QStringLiteral("发药状态"), 64}},
                     QStringLiteral("gname"));
    pnlLines = p2.lower;
    lCaption = p2.caption;
    // The lower table is tied to the upper one by gl_djh alone, so that column has to stay in the
    // history's statement.
    lines->setSource([this] { return clinic::HistoryLines(history->value(QStringLiteral("gl_djh"))); });
    // Gives the caption over the lines. For registration number 5 it reads "挂号序号：5，患者：" followed
    // by the patient's name.
    followMaster(p2, [this] {
        return QStringLiteral("挂号序号：") + history->value(QStringLiteral("gh_xh")) + QStringLiteral("，患者：") +
               history->value(QStringLiteral("hz_name"));
    });
    addButtons(p2, {{"btn_Prin2", QStringLiteral("查看处方"), nullptr, [this] { prinMzcfd(); }},
                    {"btn_Prin3", QStringLiteral("查看病历"), nullptr, [this] { btn_Prin3Click(); }},
                    {"btn_Modi", QStringLiteral("修改"), nullptr, [this] { btn_ModiClick(); }},
                    {"btn_Export2", QStringLiteral("导出"), nullptr,
                     [this] { exportView(history, QStringLiteral("诊断信息查询")); }},
                    stretch(),
                    {"btn_Exit2", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
}

// Resets both tabs at each activation: the queue to today, the history to this month. The boxes
// and dates are set before btnSearch1Click, since the queue's source reads them at once. Only the
// queue is opened here; the history has its own search.
void TF_Mzzd::onActivate() {
    clinic_ui::FillDoctorBox(comYs1, true);
    clinic_ui::FillDoctorBox(comYs2, true);
    resetPeriod(period1, ui::PeriodPreset::Today);
    resetPeriod(period2, ui::PeriodPreset::ThisMonth);
    tkey1->clear();
    tkey2->clear();
    showFirstPage();
    btnSearch1Click();
}

void TF_Mzzd::btnSearch1Click() { queue->open(); }

void TF_Mzzd::btnSearch2Click() { history->open(); }

// The number is read before the dialog opens because it is needed twice: to tell the dialog which
// visit to work on, and to find the row again once the queue is reloaded. The dialog's answer is
// deliberately not tested.
void TF_Mzzd::btn_ZdClick() {
    if (!queue->hasRows()) return;
    const QString number = queue->value(QStringLiteral("gl_djh"));
    ui::ensureForm(F_Mzzd_Zd)->openWith({QStringLiteral("mzzd"), number});
    // Saved, cancelled or left: the queue shows the visit as it is now.
    queue->open(QStringLiteral("gl_djh"), number);
}

// Previews by the document number of the current history row. The guard matters because the menu
// and button can be used while the list is empty.
void TF_Mzzd::prinMzcfd() {
    if (history->hasRows()) clinic_ui::PreviewPrescription(this, history->value(QStringLiteral("gl_djh")));
}

void TF_Mzzd::btn_Prin3Click() {
    if (history->hasRows()) clinic_ui::PreviewCaseRecord(this, history->value(QStringLiteral("gl_djh")));
}

// Corrects the patient behind the current diagnosis. The dialog is opened with hz_sn, the
// patient's key, whereas the row is found again by gl_djh, the document's number, since one
// patient can have several diagnoses in the list.
void TF_Mzzd::btn_ModiClick() {
    if (!history->hasRows()) return;
    const QString number = history->value(QStringLiteral("gl_djh"));
    // The whole list is reloaded on "ok", not just this row, because the name, phone and other
    // patient columns may appear in further rows of the same patient. On any other answer the list
    // stays untouched.
    if (ui::ensureForm(F_Mzzd_HzModi)->openWith({{}, history->value(QStringLiteral("hz_sn"))}) == QLatin1String("ok"))
        history->open(QStringLiteral("gl_djh"), number);
}

#include "moc_mzzd.cpp"
