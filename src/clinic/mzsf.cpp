/*
 * Runs the cashier's window, with pages for waiting visits, settled visits and patients, and the
 * dialogs that charge a visit, top up or refund a balance and refund charged lines. On each page a
 * master list drives a detail list, and their source lambdas read the filters or the current row
 * when they run. An action takes its key from the current row, runs a service check where there is
 * one, and opens a dialog through openWith(). An empty answer ends the action; otherwise the
 * answer identifies what to print, and the list is read again.
 */
#include "clinic/mzsf.h"

#include "clinic/mzzd_sele.h"
#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Mzsf* F_Mzsf = nullptr;
TF_Mzsf_Sf* F_Mzsf_Sf = nullptr;
TF_Mzsf_Cz* F_Mzsf_Cz = nullptr;
TF_Mzsf_Cztk* F_Mzsf_Cztk = nullptr;
TF_Mzsf_Sftk* F_Mzsf_Sftk = nullptr;
REGISTER_FORM(TF_Mzsf, F_Mzsf);
REGISTER_FORM(TF_Mzsf_Sf, F_Mzsf_Sf);
REGISTER_FORM(TF_Mzsf_Cz, F_Mzsf_Cz);
REGISTER_FORM(TF_Mzsf_Cztk, F_Mzsf_Cztk);
REGISTER_FORM(TF_Mzsf_Sftk, F_Mzsf_Sftk);

using clinic_ui::InfoPanel;

namespace {

QString mzsfMoney(double v) { return FormatFloat(PriceDisplayFormat(), v); }

// The visit of a charge record: its own number, or for a refund record the visit it names.
QString visitOf(const forms::QueryView* v) {
    // A row whose gl_djh begins with TK, in either case, is a refund record, and its visit stands
    // in gl_djh2. With gl_djh TK5 and gl_djh2 G3 the result is G3; with gl_djh G3 it is G3 itself.
    // The charge, the receipts and the detail lists work on the visit's number, so they take it
    // from here and not straight from the column.
    const QString no = v->value(QStringLiteral("gl_djh"));
    return no.startsWith(QLatin1String("TK"), Qt::CaseInsensitive) ? v->value(QStringLiteral("gl_djh2")) : no;
}

QString chargeCaption(const forms::QueryView* v) {
    return QStringLiteral("挂号序号：") + v->value(QStringLiteral("gh_xh")) + QStringLiteral("，患者：") +
           v->value(QStringLiteral("hz_name"));
}

// A dialog's closing row.
QHBoxLayout* closing(QDialog* d, QPushButton*& save, QPushButton*& exit, const QString& exitCaption) {
    // Made without a parent, so the caller must add the row to a layout of the dialog. save and
    // exit refer to the caller's members, which is why the callers connect btnSave only after this
    // has run.
    auto* row = new QHBoxLayout;
    forms::AddDialogButtons(d, row, save, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), exit,
                            QStringLiteral("btnExit"), exitCaption);
    return row;
}

}  // namespace

// ==================================================================== TF_Mzsf

TF_Mzsf::TF_Mzsf(QWidget* parent) : ClinicQueryForm(parent, QStringLiteral("F_Mzsf"), QStringLiteral("门诊收费退款")) {
    const QVector<Column> charges{{"jzrq", QStringLiteral("就诊日期"), 86},
                                  {"gh_xh", QStringLiteral("挂号序号"), 60},
                                  {"hz_name", QStringLiteral("患者姓名"), 80},
                                  {"hz_sex", QStringLiteral("性别"), 40},
                                  {"hz_tele", QStringLiteral("患者电话"), 100},
                                  {"hz_zhje", QStringLiteral("账户余额"), 80, Kind::Amount},
                                  {"a_name", QStringLiteral("主治医生"), 70},
                                  {"ls_yfje", QStringLiteral("应付金额"), 80, Kind::Amount, true},
                                  {"ls_sfje", QStringLiteral("已付金额"), 80, Kind::Amount, true},
                                  {"wfje", QStringLiteral("未付金额"), 80, Kind::Amount, true},
                                  {"ls_sfzt", QStringLiteral("收费状态"), 64},
                                  {"gl_djh", QStringLiteral("挂号单号"), 110}};
    // Not const, since two columns, payment time and dispensing state, are appended for the
    // settled page after lines1 has been built.
    QVector<Column> lineColumns = visitLineColumns();

    // ------------------------------------------------------------ waiting
    Page& p1 = addPage(QStringLiteral("tabWaiting"), QStringLiteral("待收费信息"),
                       patientCriteria(1, QStringLiteral("主治医生：")), [this] { btnSearch1Click(); });
    // The filter widgets are kept in members because the source lambda and onActivate() need them
    // after this constructor has returned.
    period1 = p1.period;
    comYs1 = p1.doctor;
    tkey1 = p1.keyword;
    waiting = addMaster(p1, QStringLiteral("cxGrid1"), charges, QStringLiteral("jzrq"));
    waiting->setLayoutName(QStringLiteral("mzsf1"));
    // Period, doctor and keyword are read when the lambda runs, not now, so opening the list again
    // picks up what the boxes hold then.
    waiting->setSource([this] {
        return clinic::WaitingCharges(
            {period1.from->date(), period1.to->date(), clinic_ui::ChosenDoctor(comYs1), tkey1->text()});
    });
    addPopupMenu(waiting, {{"N_Sf", QStringLiteral("收费(&V)"), [this] { btn_SfClick(); }},
                           {"N_Cz1", QStringLiteral("充值(&W)"), [this] { btn_CzClick(); }},
                           {"N_Cf1", QStringLiteral("查看处方(&X)"), [this] { prinCf(); }},
                           {"N_Bl1", QStringLiteral("查看病历(&Y)"), [this] { prinBl(); }},
                           {"N_Modi1", QStringLiteral("修改患者信息(&Z)"), [this] { btn_ModiClick(); }}});
    lines1 = addLines(p1, QStringLiteral("明细信息："), QStringLiteral("cxGrid2"), lineColumns, QStringLiteral("gname"));
    lines1->setSource([this] { return clinic::ChargeLines(visitOf(waiting)); });
    followMaster(p1, [this] { return chargeCaption(waiting); });
    addButtons(p1, {{"btn_Exit1", QStringLiteral("退出"), nullptr, [this] { reject(); }},
                    {"btn_Sf", QStringLiteral("收费"), nullptr, [this] { btn_SfClick(); }},
                    {"btn_Export1", QStringLiteral("导出"), nullptr, [this] { exportView(waiting, QStringLiteral("待收费信息")); }},
                    {"btn_Cz1", QStringLiteral("充值"), nullptr, [this] { btn_CzClick(); }},
                    {"btn_Cf1", QStringLiteral("查看处方"), nullptr, [this] { prinCf(); }},
                    {"btn_Bl1", QStringLiteral("查看病历"), nullptr, [this] { prinBl(); }},
                    {"btn_Modi1", QStringLiteral("修改"), nullptr, [this] { btn_ModiClick(); }},
                    stretch()});

    // ------------------------------------------------------------ settled
    Page& p2 = addPage(QStringLiteral("tabSettled"), QStringLiteral("门诊收费信息查询"),
                       patientCriteria(2, QStringLiteral("医生：")), [this] { btnSearch2Click(); });
    period2 = p2.period;
    comYs2 = p2.doctor;
    tkey2 = p2.keyword;
    // A copy, so that the six payment and refund columns do not reach the waiting list.
    QVector<Column> records = charges;
    records << Column{"t_fksj", QStringLiteral("收费时间"), 130} << Column{"t_fkr", QStringLiteral("收费员"), 60}
            << Column{"ls_tkje", QStringLiteral("退款金额"), 70, Kind::Amount}
            << Column{"t_tksj", QStringLiteral("退款时间"), 130} << Column{"gl_djh2", QStringLiteral("退款单号"), 110}
            << Column{"t_tkr", QStringLiteral("退款员"), 60};
    settled = addMaster(p2, QStringLiteral("cxGrid3"), records, QStringLiteral("jzrq"));
    // The four refund columns are in the grid but start hidden. The names must match those added
    // to records above, as column() is asked for each.
    for (const char* hidden : {"ls_tkje", "t_tksj", "gl_djh2", "t_tkr"})
        settled->grid()->column(QString::fromLatin1(hidden))->setVisible(false);
    settled->setLayoutName(QStringLiteral("mzsf2"));
    settled->setSource([this] {
        return clinic::SettledCharges(
            {period2.from->date(), period2.to->date(), clinic_ui::ChosenDoctor(comYs2), tkey2->text()});
    });
    addPopupMenu(settled, {{"N_Sfd", QStringLiteral("查看药费收款单(&T)"), [this] { btn_SfdClick(); }},
                           {"N_Cf2", QStringLiteral("查看处方(&U)"), [this] { prinCf(); }},
                           {"N_Bl2", QStringLiteral("查看病历(&V)"), [this] { prinBl(); }},
                           {"N_Sftk", QStringLiteral("药费退款(&W)"), [this] { btn_SftkClick(); }},
                           {"N_Cztk2", QStringLiteral("账户余额退款(&X)"), [this] { btn_CztkClick(); }},
                           {"N_Tkd", QStringLiteral("查看药费退款单(&Y)"), [this] { btn_TkdClick(); }},
                           {"N_Modi2", QStringLiteral("修改患者信息(&Z)"), [this] { btn_ModiClick(); }}});
    lineColumns << Column{"t_fksj", QStringLiteral("付款时间"), 130} << Column{"t_fy", QStringLiteral("发药状态"), 64};
    lines2 = addLines(p2, QStringLiteral("明细信息："), QStringLiteral("cxGrid4"), lineColumns, QStringLiteral("gname"));
    // For a refund record visitOf() leads back to the visit, so the lines shown are those of the
    // visit it belongs to.
    lines2->setSource([this] { return clinic::ChargeLines(visitOf(settled)); });
    followMaster(p2, [this] { return chargeCaption(settled); });
    addButtons(p2, {{"btn_Cf2", QStringLiteral("查看处方"), nullptr, [this] { prinCf(); }},
                    {"btn_Exit2", QStringLiteral("退出"), nullptr, [this] { reject(); }},
                    {"btn_Export2", QStringLiteral("导出"), nullptr,
                     [this] { exportView(settled, QStringLiteral("门诊收费信息查询")); }},
                    {"btn_Bl2", QStringLiteral("查看病历"), nullptr, [this] { prinBl(); }},
                    {"btn_Modi2", QStringLiteral("修改"), nullptr, [this] { btn_ModiClick(); }},
                    {"btn_Sfd", QStringLiteral("收费单"), nullptr, [this] { btn_SfdClick(); }},
                    {"btn_Cztk2", QStringLiteral("余额退款"), nullptr, [this] { btn_CztkClick(); }},
                    {"btn_Sftk", QStringLiteral("药费退款"), nullptr, [this] { btn_SftkClick(); }},
                    {"btn_Tkd", QStringLiteral("退款单"), nullptr, [this] { btn_TkdClick(); }},
                    stretch()});

    // ------------------------------------------------------------ patients
    Criteria c3;
    c3.periodCaption.clear();
    c3.keywordCaption = QStringLiteral("患者姓名电话地址信息：");
    c3.keywordName = QStringLiteral("tkey3");
    c3.searchName = QStringLiteral("btnSearch3");
    Page& p3 = addPage(QStringLiteral("tabPatients"), QStringLiteral("患者资料查询"), c3, [this] { btnSearch3Click(); });
    tkey3 = p3.keyword;
    comShow = clinic_ui::ChoiceBox(p3.widget, QStringLiteral("comShow"),
                                   {QStringLiteral("显示最新100位患者信息"), QStringLiteral("显示最新200位患者信息"),
                                    QStringLiteral("显示最新300位患者信息"), QStringLiteral("显示全部患者信息")});
    // Goes in front of the row's last item: if the row holds four items, the new one gets index 3
    // and the old last one moves to index 4.
    p3.criteria->insertLayout(p3.criteria->count() - 1, captioned(QStringLiteral("显示设置："), comShow));
    patients = addMaster(p3, QStringLiteral("cxGrid5"),
                         {{"hz_name", QStringLiteral("患者姓名"), 80},
                          {"hz_sex", QStringLiteral("性别"), 40},
                          {"hz_tele", QStringLiteral("患者电话"), 100},
                          {"hz_zhje", QStringLiteral("账户余额"), 80, Kind::Amount, true},
                          {"hz_zje", QStringLiteral("消费总额"), 80, Kind::Amount, true},
                          {"hz_czje", QStringLiteral("充值总额"), 80, Kind::Amount, true},
                          {"hz_birthday", QStringLiteral("生日"), 86},
                          {"hz_sg", QStringLiteral("身高cm"), 50},
                          {"hz_tz", QStringLiteral("体重kg"), 50},
                          {"hz_hf", QStringLiteral("婚否"), 50},
                          {"hz_sy", QStringLiteral("生育"), 60},
                          {"hz_jg", QStringLiteral("籍贯"), 60},
                          {"hz_jzrq", QStringLiteral("首次就诊日期"), 90},
                          {"hz_lxr", QStringLiteral("紧急联系人"), 70},
                          {"hz_lxtele", QStringLiteral("紧急联系电话"), 100},
                          {"hz_gx", QStringLiteral("关系"), 50},
                          {"hz_shr", QStringLiteral("收货人"), 60},
                          {"hz_shtele", QStringLiteral("收货电话"), 100},
                          {"hz_address", QStringLiteral("收货地址"), 160}},
                         QStringLiteral("hz_name"));
    patients->setLayoutName(QStringLiteral("mzsf3"));
    // The chosen entry picks the row limit: index 0 gives 100, 1 gives 200, 2 gives 300, and 3,
    // the entry for all patients, passes 0. qBound() keeps the index inside the table, so -1, a
    // box with nothing selected, is read as the first entry. A new entry in comShow needs a value
    // here and a higher upper bound.
    patients->setSource([this] {
        static const int limits[] = {100, 200, 300, 0};
        return clinic::Patients(tkey3->text(), limits[qBound(0, comShow->currentIndex(), 3)]);
    });
    // activated is sent only when the user picks an entry, so setCurrentIndex(0) in onActivate()
    // does not start a search of its own.
    connect(comShow, &QComboBox::activated, this, [this] { btnSearch3Click(); });
    addPopupMenu(patients, {{"N_Cz3", QStringLiteral("账户充值(&X)"), [this] { btn_CzClick(); }},
                            {"N_Cztk3", QStringLiteral("余额退款(&Y)"), [this] { btn_CztkClick(); }},
                            {"N_Modi3", QStringLiteral("修改患者信息(&Z)"), [this] { btn_ModiClick(); }}});
    topUps = addLines(p3, QStringLiteral("患者："), QStringLiteral("cxGrid6"),
                      {{"gl_djh", QStringLiteral("充值单号"), 110},
                       {"cz_rq", QStringLiteral("充值时间"), 90},
                       {"cz_je", QStringLiteral("充值金额"), 80, Kind::Amount, true},
                       {"cz_kmmc", QStringLiteral("付款方式"), 80},
                       {"a_name", QStringLiteral("操作员"), 60}},
                      QStringLiteral("gl_djh"));
    // hz_sn is not among the columns shown, yet the patient query has to return it: top-ups,
    // balance refunds and edits take it as their key.
    topUps->setSource([this] { return clinic::TopUps(patients->value(QStringLiteral("hz_sn"))); });
    followMaster(p3, [this] { return patients->value(QStringLiteral("hz_name")) + QStringLiteral("充值及退款信息"); });
    connect(topUps->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] {
        if (topUps->hasRows()) printTopUp(topUps->value(QStringLiteral("gl_djh")));
    });
    addButtons(p3, {{"btn_Czd", QStringLiteral("充值单"), nullptr, [this] { btn_CzdClick(); }},
                    {"btn_Exit3", QStringLiteral("退出"), nullptr, [this] { reject(); }},
                    {"btn_Export3", QStringLiteral("导出"), nullptr, [this] { exportView(patients, QStringLiteral("患者资料")); }},
                    {"btn_Modi3", QStringLiteral("修改"), nullptr, [this] { btn_ModiClick(); }},
                    {"btn_Cztk3", QStringLiteral("余额退款"), nullptr, [this] { btn_CztkClick(); }},
                    {"btn_Cz3", QStringLiteral("账户充值"), nullptr, [this] { btn_CzClick(); }},
                    stretch()});
}

// Brings the window back to its starting state. The filters are set before btnSearch1Click(),
// because that search reads them: today for the waiting page, this month for the settled one. Only
// the waiting page's search is called from here.
void TF_Mzsf::onActivate() {
    tkey1->clear();
    tkey2->clear();
    tkey3->clear();
    clinic_ui::FillDoctorBox(comYs1, true);
    clinic_ui::FillDoctorBox(comYs2, true);
    resetPeriod(period1, ui::PeriodPreset::Today);
    resetPeriod(period2, ui::PeriodPreset::ThisMonth);
    comShow->setCurrentIndex(0);
    showFirstPage();
    btnSearch1Click();
}

// Page 0 is the waiting list, 1 the settled list, and any other the patients. An empty result
// means there is no row, and the callers stop on it.
QString TF_Mzsf::currentPatient() const {
    const forms::QueryView* v = currentPage() == 0 ? waiting : currentPage() == 1 ? settled : patients;
    return v->hasRows() ? v->value(QStringLiteral("hz_sn")) : QString();
}

// Any page but the first reads settled, so this is meant for pages 0 and 1; the patients page
// wires up no handler that calls it.
QString TF_Mzsf::currentVisit() const {
    const forms::QueryView* v = currentPage() == 0 ? waiting : settled;
    return v->hasRows() ? visitOf(v) : QString();
}

// Charges the visit of the current row. The number is read once and kept, so the check, the
// dialog, the receipt and the reopening all concern the same registration even if the current row
// changes meanwhile.
void TF_Mzsf::btn_SfClick() {
    if (!waiting->hasRows()) return;
    const QString visit = visitOf(waiting);
    // Cancelled at the registration desk since the list was read.
    if (const Outcome cancelled = clinic::CheckCharge(visit); !cancelled) {
        ShowOutcome(cancelled);
        waiting->open();
        return;
    }
    // The dialog answers with the time that ChargeVisit() reported, and the receipt is made for
    // that visit and time. An empty answer means no charge was saved here.
    const QString time = ui::ensureForm(F_Mzsf_Sf)->openWith({{}, visit});
    if (time.isEmpty()) return;
    clinic_ui::PreviewChargeReceipt(this, visit, time);
    waiting->open(QStringLiteral("gl_djh"), visit);
}

// Wired on the waiting and patients pages, so the list to read again is one of those two. The
// patient is kept before the dialog opens and serves as the key for the reopening.
void TF_Mzsf::btn_CzClick() {
    const QString patient = currentPatient();
    if (patient.isEmpty()) return;
    const QString number = ui::ensureForm(F_Mzsf_Cz)->openWith({{}, patient});
    if (number.isEmpty()) return;
    printTopUp(number);
    forms::QueryView* v = currentPage() == 2 ? patients : waiting;
    v->open(QStringLiteral("hz_sn"), patient);
}

// Wired on the settled and patients pages, which is why the fallback list here is settled where
// btn_CzClick() has waiting. A refusal from CheckBalanceRefund() is shown without opening the
// dialog.
void TF_Mzsf::btn_CztkClick() {
    const QString patient = currentPatient();
    if (patient.isEmpty()) return;
    const Outcome none = clinic::CheckBalanceRefund(patient);
    if (!none) {
        ShowOutcome(none);
        return;
    }
    const QString number = ui::ensureForm(F_Mzsf_Cztk)->openWith({{}, patient});
    if (number.isEmpty()) return;
    printTopUp(number);
    forms::QueryView* v = currentPage() == 2 ? patients : settled;
    v->open(QStringLiteral("hz_sn"), patient);
}

// Can be started from a refund record too, as visitOf() turns it into its visit.
void TF_Mzsf::btn_SftkClick() {
    if (!settled->hasRows()) return;
    const QString visit = visitOf(settled);
    const Outcome dispensed = clinic::CheckLineRefund(visit);
    if (!dispensed) {
        ShowOutcome(dispensed);
        return;
    }
    const QString tk = ui::ensureForm(F_Mzsf_Sftk)->openWith({{}, visit});
    if (tk.isEmpty()) return;
    clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzsftkd.fr3"), tk, QStringLiteral("MZSFTK"),
                                     QStringLiteral("mzsftk"));
    // Reopened with the visit's number, not with the refund number just printed.
    settled->open(QStringLiteral("gl_djh"), visit);
}

// Passes no time, whereas btn_SfClick() names the payment it has just taken.
void TF_Mzsf::btn_SfdClick() {
    if (settled->hasRows()) clinic_ui::PreviewChargeReceipt(this, visitOf(settled));
}

// Passes the row's gl_djh as it stands, without visitOf(): a refund record has to keep its own
// number here, or the lookup would start from its visit instead. One preview opens for each number
// returned, and none when there are no refunds.
void TF_Mzsf::btn_TkdClick() {
    if (!settled->hasRows()) return;
    // Every refund of the visit (or the refund record itself).
    for (const QString& tk : clinic::RefundNumbersOf(settled->value(QStringLiteral("gl_djh"))))
        clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzsftkd.fr3"), tk, QStringLiteral("MZSFTK"),
                                         QStringLiteral("mzsftk"));
}

void TF_Mzsf::btn_CzdClick() {
    if (topUps->hasRows()) printTopUp(topUps->value(QStringLiteral("gl_djh")));
}

void TF_Mzsf::printTopUp(const QString& number) {
    // Top-ups and balance refunds share one list and are told apart by the amount: 200 prints
    // mzczd.fr3, -50 prints mzcztkd.fr3. An amount of 0 also takes the refund form.
    const bool refund = clinic::TopUpAmount(number) <= 0;
    clinic_ui::PreviewClinicDocument(this, refund ? QStringLiteral("mzcztkd.fr3") : QStringLiteral("mzczd.fr3"), number,
                                     refund ? QStringLiteral("MZCZTK") : QStringLiteral("MZCZ"), {});
}

void TF_Mzsf::prinCf() {
    const QString visit = currentVisit();
    if (!visit.isEmpty()) clinic_ui::PreviewPrescription(this, visit);
}

void TF_Mzsf::prinBl() {
    const QString visit = currentVisit();
    if (!visit.isEmpty()) clinic_ui::PreviewCaseRecord(this, visit);
}

void TF_Mzsf::btn_ModiClick() {
    const QString patient = currentPatient();
    if (patient.isEmpty()) return;
    // The answer "ok" means the patient was saved. Only the waiting list makes its reload depend
    // on that; the settled and patients lists are read again either way.
    const bool saved = ui::ensureForm(F_Mzzd_HzModi)->openWith({{}, patient}) == QLatin1String("ok");
    switch (currentPage()) {
        case 0:
            if (saved) waiting->open(QStringLiteral("hz_sn"), patient);
            break;
        case 1: settled->open(QStringLiteral("hz_sn"), patient); break;
        default: patients->open(QStringLiteral("hz_sn"), patient); break;
    }
}

// ================================================================ TF_Mzsf_Sf

TF_Mzsf_Sf::TF_Mzsf_Sf(QWidget* parent) : ClinicDialog(parent) {
    setObjectName(QStringLiteral("F_Mzsf_Sf"));
    setWindowTitle(QStringLiteral("门诊收费"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(10);
    auto* box = new QGroupBox(QStringLiteral("患者信息"), this);
    auto* bv = new QVBoxLayout(box);
    patient = clinic_ui::PatientLabels(box);
    bv->addWidget(patient);
    v->addWidget(box);
    auto* money = new QGroupBox(QStringLiteral("收费信息"), this);
    auto* mv = new QVBoxLayout(money);
    amounts = new InfoPanel(money,
                            {{"lZhje", QStringLiteral("账户余额：")},
                             {"lZje", QStringLiteral("累计消费：")},
                             {"lCzje", QStringLiteral("累计充值：")},
                             {"lGhf", QStringLiteral("待收挂号费：")},
                             {"lXm", QStringLiteral("待收诊疗项目总计：")},
                             {"lYp", QStringLiteral("待收处方药费总计：")},
                             {"lDue", QStringLiteral("待收费总计：")}},
                            2);
    amounts->label(QStringLiteral("lDue"))->setStyleSheet(QStringLiteral("font-size: 16pt; color: #c00000;"));
    mv->addWidget(amounts);
    auto* acc = new QHBoxLayout;
    comSkfs = new QComboBox(money);
    comSkfs->setObjectName(QStringLiteral("comSkfs"));
    acc->addWidget(clinic_ui::Caption(QStringLiteral("收款方式："), money));
    acc->addWidget(comSkfs, 1);
    mv->addLayout(acc);
    v->addWidget(money);
    v->addStretch(1);
    auto* buttons = closing(this, btnSave, btnExit, QStringLiteral("取消(Esc)"));
    btnCz = forms::MakeButton(this, QStringLiteral("btnCz"), QStringLiteral("充值"));
    buttons->insertWidget(0, btnCz);
    v->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCz, &QPushButton::clicked, this, [this] { btnCzClick(); });
    resize(600, 460);
}

// Reads what is due once and keeps it in m_due, from which the labels and later the charge are
// taken. key() is the visit's number, m_due.patient the patient's, and ShowPatient() is given
// both.
void TF_Mzsf_Sf::FormActivate() {
    m_due = clinic::ReadChargeDue(key());
    clinic_ui::ShowPatient(patient, m_due.patient, key());
    patient->set(QStringLiteral("lXh"), m_due.queue);
    amounts->set(QStringLiteral("lGhf"), mzsfMoney(m_due.fee));
    amounts->set(QStringLiteral("lXm"), mzsfMoney(m_due.items));
    amounts->set(QStringLiteral("lYp"), mzsfMoney(m_due.drugs));
    amounts->set(QStringLiteral("lDue"), mzsfMoney(m_due.due));
    showAccount();
    clinic_ui::FillAccountBox(comSkfs, true);
    comSkfs->setFocus();
}

// Kept apart from FormActivate() because btnCzClick() shows these three amounts again without
// touching what is due.
void TF_Mzsf_Sf::showAccount() {
    amounts->set(QStringLiteral("lZhje"), mzsfMoney(m_due.balance));
    amounts->set(QStringLiteral("lZje"), mzsfMoney(m_due.spent));
    amounts->set(QStringLiteral("lCzje"), mzsfMoney(m_due.toppedUp));
}

void TF_Mzsf_Sf::btnSaveClick() {
    QString time;
    // The total that was shown goes along with the visit, so the service receives the amount the
    // cashier saw. A refusal leaves the dialog open with no answer set, and another account can be
    // chosen or a top-up made before saving again.
    const Outcome o = clinic::ChargeVisit(key(), CurrentComboCode(comSkfs, QString()), m_due.due, &time);
    if (!o) {
        ShowOutcome(o);
        return;
    }
    ui::Info(QStringLiteral("付款成功！"));
    setAnswer(time);
    accept();
}

void TF_Mzsf_Sf::btnCzClick() {
    // The top-up dialog is keyed by the patient, not by this dialog's visit. An empty answer means
    // no top-up was made, and the amounts stay as they are.
    const QString number = ui::ensureForm(F_Mzsf_Cz)->openWith({{}, m_due.patient});
    if (number.isEmpty()) return;
    // The balance and the top-ups afresh; what is due stays as shown.
    const clinic::ChargeDue now = clinic::ReadChargeDue(key());
    // Three fields are copied instead of the whole record. Were m_due replaced, m_due.due could
    // change while lDue still showed the old total, and btnSaveClick() would pass on an amount
    // that is not on the screen. With 80 due and a balance raised from 20 to 120, the balance
    // label goes to 120 and the charge stays at 80.
    m_due.balance = now.balance;
    m_due.spent = now.spent;
    m_due.toppedUp = now.toppedUp;
    showAccount();
    clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzczd.fr3"), number, QStringLiteral("MZCZ"), {});
}

// ============================================================== balance dialogs

BalanceDialog::BalanceDialog(QWidget* parent, const QString& objectName, const QString& title,
                             const QString& amountCaption, const QString& accountCaption)
    : ClinicDialog(parent), m_records(nullptr, objectName + QStringLiteral(".records")) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(10);
    auto* box = new QGroupBox(QStringLiteral("患者信息"), this);
    auto* bv = new QVBoxLayout(box);
    patient = clinic_ui::PatientLabels(box);
    bv->addWidget(patient);
    account = new InfoPanel(box,
                            {{"lZhje", QStringLiteral("账户余额：")},
                             {"lZje", QStringLiteral("累计消费：")},
                             {"lCzje", QStringLiteral("累计充值：")}},
                            3);
    bv->addWidget(account);
    v->addWidget(box);
    auto* g = new QGridLayout;
    tje = forms::MakePriceEdit(this, QStringLiteral("tje"));
    tje->setMaximum(999999.99);  // nine characters
    g->addWidget(clinic_ui::Caption(amountCaption, this, tje), 0, 0);
    g->addWidget(tje, 0, 1);
    comFs = new QComboBox(this);
    comFs->setObjectName(QStringLiteral("comFs"));
    g->addWidget(clinic_ui::Caption(accountCaption, this), 0, 2);
    g->addWidget(comFs, 0, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("充值记录："), this));
    cxGrid = new ui::DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    // The field names are plain ASCII and go through fromLatin1(); the Chinese captions need
    // fromUtf8(), or they would come out garbled. The columns are read-only, since the grid only
    // shows past records.
    for (const auto& [field, caption, width] :
         {std::tuple{"gl_djh", "充值单号", 110}, std::tuple{"cz_rq", "充值时间", 90}, std::tuple{"cz_je", "充值金额", 80},
          std::tuple{"cz_kmmc", "付款方式", 80}, std::tuple{"a_name", "操作员", 60}}) {
        ui::GridColumn* c = cxGrid->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        c->setReadOnly(true);
    }
    cxGrid->column(QStringLiteral("cz_je"))->setDisplayFormat(PriceDisplayFormat());
    v->addWidget(cxGrid, 1);
    v->addLayout(closing(this, btnSave, btnExit, QStringLiteral("退出(Esc)")));
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    resize(620, 520);
}

// Fills the dialog for the patient in key(). The account is read before tje is set, because the
// starting amount is worked out from the balance.
void BalanceDialog::FormActivate() {
    clinic_ui::ShowPatient(patient, key());
    const clinic::PatientAccount a = clinic::ReadPatientAccount(key());
    account->set(QStringLiteral("lZhje"), mzsfMoney(a.balance));
    account->set(QStringLiteral("lZje"), mzsfMoney(a.spent));
    account->set(QStringLiteral("lCzje"), mzsfMoney(a.toppedUp));
    clinic_ui::FillAccountBox(comFs, false);
    tje->setValue(startingAmount(a.balance));
    m_records.setConnection(MainDb());
    const clinic::Statement s = clinic::TopUps(key());
    OpenQuery(&m_records, s.sql, s.params);
    // The same query object serves each opening of the dialog, so the grid is tied to it only the
    // first time; later activations just open the query again underneath it.
    if (cxGrid->query() != &m_records) cxGrid->setQuery(&m_records);
    tje->setFocus();
    // With the suggested amount selected, the first key typed replaces it.
    tje->selectAll();
}

// The save shared by both balance dialogs. save() is the step each of them supplies; it writes the
// new record's number into number, which becomes the answer and is what the caller prints. After a
// refusal the dialog stays open with the focus on the amount.
void BalanceDialog::btnSaveClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    QString number;
    const Outcome o = save(tje->value(), CurrentComboCode(comFs, QString()), &number);
    if (!o) {
        ShowOutcome(o);
        tje->setFocus();
        return;
    }
    ui::Info(savedMessage());
    setAnswer(number);
    accept();
}

// In Qt accept() and reject() both end in done(), so the record query is closed whichever way the
// dialog is left. FormActivate() opens it again next time.
void BalanceDialog::done(int r) {
    m_records.close();
    ClinicDialog::done(r);
}

TF_Mzsf_Cz::TF_Mzsf_Cz(QWidget* parent)
    : BalanceDialog(parent, QStringLiteral("F_Mzsf_Cz"), QStringLiteral("患者充值"), QStringLiteral("充值金额："),
                    QStringLiteral("收款方式：")) {}

Outcome TF_Mzsf_Cz::save(double amount, const QString& accountCode, QString* number) {
    return clinic::TopUp(key(), amount, accountCode, number);
}

TF_Mzsf_Cztk::TF_Mzsf_Cztk(QWidget* parent)
    : BalanceDialog(parent, QStringLiteral("F_Mzsf_Cztk"), QStringLiteral("患者余额退款"), QStringLiteral("退款金额："),
                    QStringLiteral("退款方式：")) {}

// The amount is passed on as entered, without a change of sign, although printTopUp() later tells
// a refund by an amount of 0 or less.
Outcome TF_Mzsf_Cztk::save(double amount, const QString& accountCode, QString* number) {
    return clinic::RefundBalance(key(), amount, accountCode, number);
}

// ============================================================== TF_Mzsf_Sftk

TF_Mzsf_Sftk::TF_Mzsf_Sftk(QWidget* parent) : ClinicDialog(parent) {
    setObjectName(QStringLiteral("F_Mzsf_Sftk"));
    setWindowTitle(QStringLiteral("门诊退款"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(10);
    patient = clinic_ui::PatientLabels(this);
    v->addWidget(patient);
    auto* g = new QGridLayout;
    ttkje = forms::MakeLineEdit(this, QStringLiteral("ttkje"), 16);
    // The amount is not typed: it follows from the ticked lines.
    ttkje->setReadOnly(true);
    ttkje->setAlignment(Qt::AlignRight);
    ttkje->setStyleSheet(QStringLiteral("font-size: 16pt; color: #c00000;"));
    g->addWidget(clinic_ui::Caption(QStringLiteral("退款金额："), this), 0, 0);
    g->addWidget(ttkje, 0, 1);
    comSkfs = new QComboBox(this);
    comSkfs->setObjectName(QStringLiteral("comSkfs"));
    g->addWidget(clinic_ui::Caption(QStringLiteral("收款方式："), this), 0, 2);
    g->addWidget(comSkfs, 0, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    const QString price = PriceDisplayFormat();
    list = new clinic_ui::TickList(this, QStringLiteral("cxGrid"), QStringLiteral("选择 "),
                                   {{QStringLiteral("xm_name"), QStringLiteral("名称"), 200},
                                    {QStringLiteral("ls_dj"), QStringLiteral("单价"), 80, price},
                                    {QStringLiteral("xm_dw"), QStringLiteral("单位"), 50},
                                    {QStringLiteral("ls_sl"), QStringLiteral("数量"), 60, QtyDisplayFormat()},
                                    {QStringLiteral("ls_zje"), QStringLiteral("金额"), 80, price}});
    v->addWidget(list, 1);
    v->addLayout(closing(this, btnSave, btnExit, QStringLiteral("退出(Esc)")));
    // A tick is kept in the operator's refund row at once; the amount follows.
    connect(list, &clinic_ui::TickList::rowTicked, this, [this](int row, bool on) {
        clinic::SetRefundTick(list->value(row, QStringLiteral("id")).toLongLong(), on);
        // The total is asked from the service and not added up from the grid, so it rests on the
        // ticks as they were stored a line earlier. The order of the two calls therefore matters.
        ttkje->setText(mzsfMoney(clinic::RefundTickedTotal()));
    });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    resize(620, 500);
}

void TF_Mzsf_Sftk::FormActivate() {
    const clinic::ChargeDue d = clinic::ReadChargeDue(key());
    clinic_ui::ShowPatient(patient, d.patient, key());
    // The box is filled before the account is looked up, since findText() searches its entries.
    // When the old account is no longer there, findText() gives -1 and setCurrentIndex(-1) leaves
    // the box with nothing selected.
    clinic_ui::FillAccountBox(comSkfs, true);
    // The account the visit was charged to, when it is still one of them.
    comSkfs->setCurrentIndex(comSkfs->findText(clinic::ChargeAccount(key())));
    // The visit's rows must be staged before the list loads them. In the other order the list
    // would show what was there before this visit was staged.
    clinic::StageRefundLines(key());
    const clinic::Statement s = clinic::RefundLines();
    list->load(s.sql, s.params);
    // The amount starts at zero and then changes only when rowTicked is sent.
    ttkje->setText(mzsfMoney(0));
    comSkfs->setFocus();
}

void TF_Mzsf_Sftk::btnSaveClick() {
    QString tk;
    // Neither lines nor amount are passed, as the ticks were already stored one by one through
    // SetRefundTick(). This overload carries out the refund and writes its number into tk; the one
    // without arguments, used in FormActivate(), only gives the query for the list.
    const Outcome o = clinic::RefundLines(key(), CurrentComboCode(comSkfs, QString()), &tk);
    if (!o) {
        ShowOutcome(o);
        return;
    }
    ui::Info(QStringLiteral("退款成功！"));
    setAnswer(tk);
    accept();
}

#include "moc_mzsf.cpp"
