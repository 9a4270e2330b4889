/*
 * Runs the registration desk: a filtered list, a panel beside it for new registrations, and
 * dialogs for the fee, the refund and the visit time. A new registration goes from the panel to
 * clinic::Register, whose number opens the fee dialog; then the slip is previewed if the fee was
 * taken, the panel blanked and the list reloaded. Refund and time change start from the current
 * row and pass a service check before their dialog opens. The dialogs get the visit number as
 * their key, read the visit on activation, and answer "ok" through saved(). Rules and writes stay
 * in the services, which report by Outcome.
 */
#include "clinic/mzgh.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/clinic/registration.h"
#include "services/core/formats.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

TF_Mzgh* F_Mzgh = nullptr;
TF_Mzgh_Fk* F_Mzgh_Fk = nullptr;
TF_Mzgh_Tk* F_Mzgh_Tk = nullptr;
TF_Mzgh_Rq* F_Mzgh_Rq = nullptr;
REGISTER_FORM(TF_Mzgh, F_Mzgh);
REGISTER_FORM(TF_Mzgh_Fk, F_Mzgh_Fk);
REGISTER_FORM(TF_Mzgh_Tk, F_Mzgh_Tk);
REGISTER_FORM(TF_Mzgh_Rq, F_Mzgh_Rq);

using clinic_ui::InfoPanel;
using forms::MakeButton;
using forms::MakeLineEdit;

namespace {

// For amounts that are only shown. The panel's fee box does not use it, since its text is
// converted back to a number.
QString mzghMoney(double v) { return FormatFloat(PriceDisplayFormat(), v); }

QDateTimeEdit* visitTimeEdit(QWidget* parent) {
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(QStringLiteral("tjzsj"));
    // The same pattern with which TF_Mzgh_Rq::FormActivate parses the stored time, seconds
    // included.
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    e->setCalendarPopup(true);
    return e;
}

// The patient's labels every desk dialog shows, then its own.
InfoPanel* deskPatient(QWidget* parent, const QVector<InfoPanel::Field>& more) {
    QVector<InfoPanel::Field> all{{"lName", QStringLiteral("姓名：")},      {"lCard", QStringLiteral("身份证：")},
                                     {"lBirthday", QStringLiteral("出生日期：")}, {"lTele", QStringLiteral("手机：")},
                                     {"lSex", QStringLiteral("性别：")},        {"lYs", QStringLiteral("主治医生：")}};
    all += more;
    return new InfoPanel(parent, all, 2);
}

}  // namespace

// ====================================================================== TF_Mzgh

TF_Mzgh::TF_Mzgh(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Mzgh"), QStringLiteral("挂号管理"), QSize(1000, 660)) {
    // The list's filters.
    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    const Period p = makePeriod(QStringLiteral("date1"), QStringLiteral("date2"), ui::PeriodPreset::Today);
    date1 = p.from;
    date2 = p.to;
    btnPeriod = p.presets;
    filters->addWidget(new QLabel(QStringLiteral("日期："), this));
    filters->addWidget(date1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(date2);
    filters->addWidget(btnPeriod);
    filters->addSpacing(8);
    filters->addWidget(new QLabel(QStringLiteral("状态："), this));
    comZt = new QComboBox(this);
    comZt->setObjectName(QStringLiteral("comZt"));
    // The code "-1" stands for no state filter. The other entries use their caption as their code,
    // and listSource tells the cases apart by it.
    AddComboItem(comZt, QStringLiteral("全部"), QStringLiteral("-1"));
    for (const QString& s : {clinic::kWaitingText, clinic::kDiagnosingText, clinic::kConfirmedText, clinic::kCancelledText})
        AddComboItem(comZt, s, s);
    filters->addWidget(comZt);
    filters->addWidget(new QLabel(QStringLiteral("医生："), this));
    // Left empty here; onActivate fills it, so the doctors are read again at each activation.
    comYs2 = new QComboBox(this);
    comYs2->setObjectName(QStringLiteral("comYs2"));
    comYs2->setMinimumWidth(90);
    filters->addWidget(comYs2);
    filters->addWidget(new QLabel(QStringLiteral("患者："), this));
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearch1Click(); });
    tkey->setPlaceholderText(QStringLiteral("患者姓名或身份证或手机"));
    filters->addWidget(tkey, 1);
    btnSearch1 = MakeButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    connect(btnSearch1, &QPushButton::clicked, this, [this] { btnSearch1Click(); });
    filters->addWidget(btnSearch1);
    rootLayout()->addLayout(filters);

    // The list.
    const QString price = PriceDisplayFormat();
    addGrid({{QStringLiteral("gh_rq"), QStringLiteral("挂号日期"), 96},
             {QStringLiteral("gh_xh"), QStringLiteral("挂号序号"), 60},
             {QStringLiteral("hz_name"), QStringLiteral("患者姓名"), 80},
             {QStringLiteral("hz_sex"), QStringLiteral("性别"), 40},
             {QStringLiteral("hz_tele"), QStringLiteral("患者电话"), 110},
             {QStringLiteral("gh_jzsj"), QStringLiteral("就诊时间"), 150},
             {QStringLiteral("gh_ys"), QStringLiteral("主治医生"), 70},
             {QStringLiteral("gh_zttxt"), QStringLiteral("状态"), 60},
             {QStringLiteral("gh_fy"), QStringLiteral("挂号费"), 70, price},
             {QStringLiteral("gh_fycl"), QStringLiteral("挂号费处理"), 80},
             {QStringLiteral("gh_sjfy"), QStringLiteral("实收挂号费"), 80, price},
             {QStringLiteral("gh_sfzt"), QStringLiteral("收费状态"), 60},
             {QStringLiteral("gh_sffs"), QStringLiteral("收费方式"), 70},
             {QStringLiteral("gh_blxh"), QStringLiteral("病历序号"), 60},
             {QStringLiteral("gl_djh"), QStringLiteral("挂号单号"), 120},
             {QStringLiteral("a_name"), QStringLiteral("操作员"), 60}},
            QStringLiteral("gh_rq"));
    setColumnsReadOnly();
    // The columns keep the widths given above. Together they come to 1266 pixels, more than the
    // 1000 of the window even before the side panel takes its 270, so squeezing them to fit would
    // make them hard to read.
    grid()->setColumnAutoWidth(false);
    grid()->column(QStringLiteral("gh_xh"))->setFooterKind(ui::Summary::Count);
    for (const char* f : {"gh_fy", "gh_sjfy"}) {
        grid()->column(QString::fromLatin1(f))->setFooterKind(ui::Summary::Sum);
        grid()->column(QString::fromLatin1(f))->setFooterFormat(AmountFooterFormat());
    }
    setListTable(QStringLiteral("jxc_ghxxb"));
    setLayoutName(QStringLiteral("mzgh"));

    // The registration panel at the left.
    pnlNew = new QGroupBox(QStringLiteral("患者挂号"), this);
    pnlNew->setObjectName(QStringLiteral("pnlNew"));
    auto* g = new QGridLayout(pnlNew);
    g->setVerticalSpacing(8);
    int row = 0;
    // Puts a caption and its field on one row and moves on. It shares row with the lines below
    // that place a widget across both columns, so the order of the calls is the order on screen.
    auto add = [&](const QString& text, QWidget* w) {
        g->addWidget(clinic_ui::Caption(text, pnlNew), row, 0);
        g->addWidget(w, row, 1);
        ++row;
    };
    tname = MakeLineEdit(pnlNew, QStringLiteral("tname"), 32);
    add(QStringLiteral("姓名："), tname);
    tcard = MakeLineEdit(pnlNew, QStringLiteral("tcard"), 32);
    add(QStringLiteral("身份证："), tcard);
    auto* hint = new QLabel(QStringLiteral("说明：非首次挂号，输入身份证\n即可出现患者信息"), pnlNew);
    hint->setStyleSheet(QStringLiteral("color: #1f5fbf;"));
    g->addWidget(hint, row++, 0, 1, 2);
    tbirthday = new QDateEdit(pnlNew);
    tbirthday->setObjectName(QStringLiteral("tbirthday"));
    ui::SetupDateEdit(tbirthday);
    add(QStringLiteral("出生日期："), tbirthday);
    ttele = MakeLineEdit(pnlNew, QStringLiteral("ttele"), 32);
    add(QStringLiteral("手机："), ttele);
    // The order of the entries matters: InitNew selects index 0, and an unknown sex in
    // tcardKeyDown falls back on it too.
    comSex = clinic_ui::ChoiceBox(pnlNew, QStringLiteral("comSex"), {QStringLiteral("男"), QStringLiteral("女")});
    add(QStringLiteral("性别："), comSex);
    comYs = new QComboBox(pnlNew);
    comYs->setObjectName(QStringLiteral("comYs"));
    add(QStringLiteral("主治医生："), comYs);
    tghf = MakeLineEdit(pnlNew, QStringLiteral("tghf"), 16);
    // The fee can't be typed: setGhf derives it from the chosen doctor, and btnOKClick reads it
    // back from here.
    tghf->setReadOnly(true);
    tghf->setAlignment(Qt::AlignRight);
    add(QStringLiteral("挂号费用："), tghf);
    // The charged entry comes first because InitNew selects index 0, which makes charging the
    // default.
    comFycl = clinic_ui::ChoiceBox(pnlNew, QStringLiteral("comFycl"), {clinic::kFeeCharged, clinic::kFeeWaived});
    add(QStringLiteral("挂号费处理："), comFycl);
    tjzsj = visitTimeEdit(pnlNew);
    add(QStringLiteral("就诊时间："), tjzsj);
    btnOK = MakeButton(pnlNew, QStringLiteral("btnOK"), QStringLiteral("确定挂号(F5)"));
    g->addWidget(btnOK, row++, 0, 1, 2);
    lStatus = new QLabel(pnlNew);
    lStatus->setObjectName(QStringLiteral("lStatus"));
    lStatus->setStyleSheet(QStringLiteral("color: #c00000;"));
    g->addWidget(lStatus, row++, 0, 1, 2);
    // By now row is 12, one past the status label in row 11. This empty row takes the spare height
    // and keeps the fields together at the top.
    g->setRowStretch(row, 1);
    g->setColumnStretch(1, 1);
    addSidePanel(pnlNew, 270);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // The lookup runs on Enter alone, so leaving the field does not overwrite what has been typed
    // in the others.
    connect(tcard, &QLineEdit::returnPressed, this, [this] { tcardKeyDown(); });
    // Refilling the box in InitNew can change its index several times; the flag holds the fee back
    // until the box is complete.
    connect(comYs, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_resetting) setGhf();
    });

    // The buttons under the list.
    addToolbar({{"btn_Prin", QStringLiteral("挂号单"), &btn_Prin, [this] { setPrinPara(); }},
                {"btn_Tk", QStringLiteral("退款"), &btn_Tk, [this] { btn_TkClick(); }},
                {"btn_Date1", QStringLiteral("修改"), &btn_Date1, [this] { btn_Date1Click(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { exportList(QStringLiteral("挂号管理")); }},
                stretch(),
                exitTool(&btn_Exit)});

    PopupMenu1 = addPopupMenu({{"N_Tk", QStringLiteral("挂号单退款(&Y)"), &N_Tk, [this] { btn_TkClick(); }},
                               {"N_Date", QStringLiteral("修改就诊时间(&W)"), &N_Date, [this] { btn_Date1Click(); }},
                               {"N_Prin", QStringLiteral("打印挂号单(&X)"), &N_Prin, [this] { setPrinPara(); }},
                               {"N_PrinTk", QStringLiteral("打印退款单(&Z)"), &N_PrinTk, [this] { btnRTkdClick(); }}});
    // The entries are set just before the menu opens, so they match the row that is current at
    // that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { cxGridViewMouseUp(); });
    setF2Action([this] { btnSearch1Click(); });
}

// Clears the state and keyword filters and the entry panel, but leaves the dates of the period as
// they are.
void TF_Mzgh::onActivate() {
    clinic_ui::FillDoctorBox(comYs2, true);
    comZt->setCurrentIndex(0);
    tkey->clear();
    InitNew();
}

// Builds the filter from the controls at each call, so a reload uses what they show at that time.
// "全部" has the code "-1" and becomes an empty state; another entry passes its caption.
ListFormBase::ListSource TF_Mzgh::listSource() const {
    clinic::RegistrationFilter f;
    f.from = date1->date();
    f.to = date2->date();
    f.state = CurrentComboCode(comZt) == QLatin1String("-1") ? QString() : comZt->currentText();
    f.doctor = clinic_ui::ChosenDoctor(comYs2);
    f.keyword = tkey->text();
    const clinic::Statement s = clinic::RegistrationList(f);
    return {s.sql, s.params};
}

void TF_Mzgh::InitNew() {
    // Must be set before the doctor box is refilled and cleared after setGhf, which is called once
    // by hand because the box's signal is ignored meanwhile.
    m_resetting = true;
    lStatus->setText(QStringLiteral("当前状态：新增挂号"));
    tname->clear();
    tcard->clear();
    ttele->clear();
    // 360 months put the default thirty years back, a starting point nearer to an adult's birthday
    // than today would be.
    tbirthday->setDate(os::Clock::today().addMonths(-360));
    tjzsj->setDateTime(os::Clock::now());
    comSex->setCurrentIndex(0);
    clinic_ui::FillDoctorBox(comYs, false);
    comFycl->setCurrentIndex(0);
    setGhf();
    m_resetting = false;
}

void TF_Mzgh::setGhf() {
    const QString code = comYs->currentIndex() < 0 ? QString() : GetComboItemCode(comYs, comYs->currentIndex());
    tghf->setText(QString::number(code.isEmpty() ? 0.0 : code.toDouble(), 'f', 2));
}

void TF_Mzgh::tcardKeyDown() {
    if (tcard->text().trimmed().isEmpty()) return;
    const clinic::PatientFound p = clinic::FindPatientByCard(tcard->text());
    // An unknown card leaves everything typed so far untouched.
    if (!p.found) return;
    tname->setText(p.name);
    // Only the date part is parsed, so "1990-05-10 00:00:00" yields 1990-05-10. A blank or
    // malformed value leaves the date box alone.
    const QDate b = QDate::fromString(p.birthday.left(10), QStringLiteral("yyyy-MM-dd"));
    if (b.isValid()) tbirthday->setDate(b);
    ttele->setText(p.phone);
    // findText gives -1 for a text not in the box; qMax turns that into the first entry, so the
    // box never ends up without a selection.
    comSex->setCurrentIndex(qMax(0, comSex->findText(p.sex)));
}

void TF_Mzgh::btnOKClick() {
    // Comes before anything is read or written, so a denied user changes nothing.
    if (denied()) return;
    clinic::RegistrationInput in;
    in.name = tname->text();
    in.card = tcard->text();
    in.birthday = tbirthday->date();
    in.phone = ttele->text();
    in.sex = comSex->currentText();
    in.doctor = comYs->currentText();
    in.fee = tghf->text().toDouble();
    in.feeHandling = comFycl->currentText();
    in.visitTime = tjzsj->dateTime();
    clinic::Registered r;
    const Outcome o = clinic::Register(in, &r);
    if (!o) {
        ShowOutcome(o);
        // After a refusal the cursor goes to the name if it is blank, otherwise to the phone.
        // Other failures leave the focus where it was. In both cases the panel keeps its input for
        // another try.
        if (o.kind() == Outcome::Kind::Refused) (tname->text().trimmed().isEmpty() ? tname : ttele)->setFocus();
        return;
    }
    // The fee is collected in its dialog; a waived fee left there is closed
    // as "现金", a charged one stays open for the charge desk.
    const QString answer = ui::ensureForm(F_Mzgh_Fk)->openWith({{}, r.number});
    if (answer == QLatin1String("ok")) {
        clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzghd.fr3"), r.number, QStringLiteral("GH"), {});
    } else if (in.feeHandling == clinic::kFeeWaived) {
        ShowOutcome(clinic::CloseWaivedFee(r.number));
    }
    // Runs whatever the fee dialog answered, because the registration is already stored by then; a
    // panel left filled would invite entering the same patient twice.
    InitNew();
    reopen();
    tname->setFocus();
}

void TF_Mzgh::btn_TkClick() {
    if (!listHasRows()) return;
    // The visit is read again instead of trusting the list's row, which may have grown old since
    // the last search. The check works on this fresh state, and its refusal is shown before any
    // dialog opens.
    const clinic::Visit v = clinic::ReadVisit(currentValue(QStringLiteral("gl_djh")));
    const Outcome check = clinic::CheckRefund(v);
    if (!check) {
        ShowOutcome(check);
        return;
    }
    // The reload stays on the same row, so the user sees the changed state of the visit just
    // handled.
    if (ui::ensureForm(F_Mzgh_Tk)->openWith({{}, v.number}) == QLatin1String("ok")) reopenKeepingCurrent();
}

void TF_Mzgh::btn_Date1Click() {
    if (!listHasRows()) return;
    const clinic::Visit v = clinic::ReadVisit(currentValue(QStringLiteral("gl_djh")));
    // The same pattern as the refund: fresh visit, service check, dialog, then a reload on the
    // same row.
    const Outcome check = clinic::CheckVisitTimeChange(v);
    if (!check) {
        ShowOutcome(check);
        return;
    }
    if (ui::ensureForm(F_Mzgh_Rq)->openWith({{}, v.number}) == QLatin1String("ok")) reopenKeepingCurrent();
}

void TF_Mzgh::setPrinPara() {
    if (!listHasRows()) return;
    clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzghd.fr3"), currentValue(QStringLiteral("gl_djh")),
                                     QStringLiteral("GH"), {});
}

void TF_Mzgh::btnRTkdClick() {
    // The refund slip needs a refunded row. The menu entry is disabled by the same test, and
    // repeating it here keeps the method right for any other caller.
    if (!listHasRows() || currentValue(QStringLiteral("gh_sfzt")) != clinic::kRefunded) return;
    clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzghtkd.fr3"), currentValue(QStringLiteral("gl_djh")),
                                     QStringLiteral("GH"), {});
}

void TF_Mzgh::cxGridViewMouseUp() {
    const bool rows = listHasRows();
    // The rows test comes first so that no value is asked for without a current row.
    const bool waiting = rows && currentValue(QStringLiteral("gh_zt")) == clinic::kStateWaiting;
    N_Prin->setEnabled(rows);
    N_Date->setEnabled(waiting);
    // A refund needs a visit still waiting and money actually taken: "15.00" enables it, "0.00" or
    // an empty value, which converts to 0, does not.
    N_Tk->setEnabled(waiting && currentValue(QStringLiteral("gh_sjfy")).toDouble() > 0);
    N_PrinTk->setEnabled(rows && currentValue(QStringLiteral("gh_sfzt")) == clinic::kRefunded);
}

// ================================================================ desk dialogs

DeskDialog::DeskDialog(QWidget* parent, const QString& objectName, const QString& title,
                       const QVector<InfoPanel::Field>& moreLabels, const QString& okCaption)
    : ClinicDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    // Created under the dialog, then moved into the group box when its layout takes it in.
    patient = deskPatient(this, moreLabels);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(12);
    auto* box = new QGroupBox(QStringLiteral("患者信息"), this);
    auto* bv = new QVBoxLayout(box);
    bv->addWidget(patient);
    v->addWidget(box);
    // Stays empty here; the derived constructors fill it through addField once this one is done.
    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(8);
    m_fields->setColumnStretch(1, 1);
    v->addLayout(m_fields);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    // Creates both buttons and sets btnOK and btnExit, so the connection to btnOK has to follow
    // it.
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), okCaption, btnExit, QStringLiteral("btnExit"));
    v->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    resize(520, 380);
}

// Each field goes below the one before, so the order of the calls is the order on screen. An empty
// grid layout already counts one row, so the fee dialog's three fields land in rows 1, 2 and 3.
void DeskDialog::addField(const QString& caption, QWidget* field) {
    const int row = m_fields->rowCount();
    m_fields->addWidget(clinic_ui::Caption(caption, this), row, 0);
    m_fields->addWidget(field, row, 1);
}

// For display only: the amount is not read back on "确定", and the services are given the visit
// number and work from that.
QLineEdit* DeskDialog::amountField(const QString& objectName) {
    QLineEdit* e = MakeLineEdit(this, objectName, 16);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setStyleSheet(QStringLiteral("font-size: 16pt; color: #c00000;"));
    return e;
}

// Reads the visit by the key and fills the labels, then returns it so that FormActivate can set
// its own fields from the same reading.
clinic::Visit DeskDialog::showVisit() {
    const clinic::Visit v = clinic::ReadVisit(key());
    // The dialog may have shown another visit before, so its labels are emptied first.
    patient->clear();
    patient->set(QStringLiteral("lName"), v.name);
    patient->set(QStringLiteral("lCard"), v.card);
    patient->set(QStringLiteral("lBirthday"), v.birthday);
    patient->set(QStringLiteral("lTele"), v.phone);
    patient->set(QStringLiteral("lSex"), v.sex);
    patient->set(QStringLiteral("lYs"), v.doctor);
    // This and the next three labels are set for every dialog, though each has only some of them;
    // the panel has to accept names it lacks.
    patient->set(QStringLiteral("lFycl"), v.feeHandling);
    patient->set(QStringLiteral("lGhf"), mzghMoney(v.collected));
    patient->set(QStringLiteral("lSkfs"), v.feeAccount);
    patient->set(QStringLiteral("lDjh"), v.number);
    return v;
}

// The common end of a successful save. The answer is set before accept() closes the dialog,
// because the opener compares it with "ok" to decide on printing or reloading. With an empty
// message the dialog closes silently.
void DeskDialog::saved(const QString& message) {
    if (!message.isEmpty()) ui::Info(message);
    setAnswer(QStringLiteral("ok"));
    accept();
}

// ---------------------------------------------------------------- fee

TF_Mzgh_Fk::TF_Mzgh_Fk(QWidget* parent)
    : DeskDialog(parent, QStringLiteral("F_Mzgh_Fk"), QStringLiteral("收取挂号费"),
                 {{"lFycl", QStringLiteral("挂号费处理：")}}, QStringLiteral("确定(F5)")) {
    lghf = new QLabel(this);
    lghf->setObjectName(QStringLiteral("lghf"));
    addField(QStringLiteral("挂号费用："), lghf);
    comSkfs = new QComboBox(this);
    comSkfs->setObjectName(QStringLiteral("comSkfs"));
    addField(QStringLiteral("收款方式："), comSkfs);
    tdsje = amountField(QStringLiteral("tdsje"));
    addField(QStringLiteral("待收金额："), tdsje);
}

void TF_Mzgh_Fk::FormActivate() {
    const clinic::Visit v = showVisit();
    lghf->setText(mzghMoney(v.fee));
    clinic_ui::FillAccountBox(comSkfs, false);
    // The amount due comes from the service and is kept apart from the fee shown above it, as the
    // two can differ.
    tdsje->setText(mzghMoney(clinic::FeeToCollect(v)));
    comSkfs->setFocus();
}

void TF_Mzgh_Fk::btnOKClick() {
    // Without a chosen account the code is an empty string, and CollectFee decides on it. After a
    // failure the dialog stays open, so another account can be tried.
    const Outcome o = clinic::CollectFee(key(), CurrentComboCode(comSkfs, QString()));
    if (!o) {
        ShowOutcome(o);
        return;
    }
    saved();
}

// ---------------------------------------------------------------- refund

TF_Mzgh_Tk::TF_Mzgh_Tk(QWidget* parent)
    : DeskDialog(parent, QStringLiteral("F_Mzgh_Tk"), QStringLiteral("门诊挂号--退款"),
                 {{"lGhf", QStringLiteral("挂号费用：")},
                  {"lSkfs", QStringLiteral("收款方式：")},
                  {"lFycl", QStringLiteral("费用处理：")},
                  {"lDjh", QStringLiteral("挂号单号：")}},
                 QStringLiteral("增加(F5)")) {
    ttkje = amountField(QStringLiteral("ttkje"));
    addField(QStringLiteral("退款金额："), ttkje);
}

void TF_Mzgh_Tk::FormActivate() {
    // Shows what was actually collected, not the fee set for the doctor.
    ttkje->setText(mzghMoney(showVisit().collected));
    btnOK->setFocus();
}

void TF_Mzgh_Tk::btnOKClick() {
    // No amount is passed: the refund is worked out from the visit number alone.
    const Outcome o = clinic::RefundRegistration(key());
    if (!o) {
        ShowOutcome(o);
        return;
    }
    saved(QStringLiteral("退款成功！"));
}

// ---------------------------------------------------------------- visit time

TF_Mzgh_Rq::TF_Mzgh_Rq(QWidget* parent)
    : DeskDialog(parent, QStringLiteral("F_Mzgh_Rq"), QStringLiteral("门诊挂号--修改就诊时间"),
                 {{"lGhf", QStringLiteral("挂号费用：")},
                  {"lSkfs", QStringLiteral("收款方式：")},
                  {"lDjh", QStringLiteral("挂号单号：")}},
                 QStringLiteral("确定(F5)")) {
    tjzsj = visitTimeEdit(this);
    addField(QStringLiteral("就诊时间："), tjzsj);
}

void TF_Mzgh_Rq::FormActivate() {
    const clinic::Visit v = showVisit();
    const QDateTime t = QDateTime::fromString(v.visitTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A missing or unreadable time falls back on the present, so the box never starts from an
    // invalid value.
    tjzsj->setDateTime(t.isValid() ? t : os::Clock::now());
    tjzsj->setFocus();
}

void TF_Mzgh_Rq::btnOKClick() {
    // The change can still fail although the opener checked the visit; the dialog then stays open
    // with the time just entered.
    const Outcome o = clinic::ChangeVisitTime(key(), tjzsj->dateTime());
    if (!o) {
        ShowOutcome(o);
        return;
    }
    saved(QStringLiteral("就诊时间修改成功！"));
}

#include "moc_mzgh.cpp"
