#include "clinic/mzzd.h"

#include "clinic/clinicparts.h"
#include "clinic/mzzd_sele.h"
#include "clinic/mzzd_zd.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/registration.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Mzzd* F_Mzzd = nullptr;
REGISTER_FORM(TF_Mzzd, F_Mzzd);

namespace {

forms::QuerySource mzzdSource(const clinic::Statement& s) { return forms::QuerySource{s.sql, s.params}; }

}  // namespace

TF_Mzzd::TF_Mzzd(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Mzzd"), QStringLiteral("诊断管理"), QSize(1000, 660)) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // ------------------------------------------------------------ the queue
    auto* page1 = new QWidget(PageControl1);
    page1->setObjectName(QStringLiteral("tabQueue"));
    auto* v1 = new QVBoxLayout(page1);
    auto* f1 = new QHBoxLayout;
    period1 = makePeriod(QStringLiteral("date1"), QStringLiteral("date2"), [this] { btnSearch1Click(); }, page1);
    f1->addWidget(new QLabel(QStringLiteral("就诊日期："), page1));
    f1->addWidget(period1.from);
    f1->addWidget(new QLabel(QStringLiteral("至"), page1));
    f1->addWidget(period1.to);
    f1->addWidget(period1.presets);
    comYs1 = new QComboBox(page1);
    comYs1->setObjectName(QStringLiteral("comYs1"));
    f1->addLayout(captioned(QStringLiteral("主治医生："), comYs1));
    tkey1 = makeSearchField(QStringLiteral("tkey1"), 32, [this] { btnSearch1Click(); }, page1);
    tkey1->setPlaceholderText(QStringLiteral("患者姓名或身份证或手机"));
    f1->addLayout(captioned(QStringLiteral("患者："), tkey1), 1);
    f1->addWidget(makeTool({"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }}, page1));
    v1->addLayout(f1);
    queue = addView(v1, page1, QStringLiteral("cxGrid1"),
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
    queue->setSource([this] {
        clinic::RegistrationFilter f;
        f.from = period1.from->date();
        f.to = period1.to->date();
        f.doctor = clinic_ui::ChosenDoctor(comYs1);
        f.keyword = tkey1->text();
        return mzzdSource(clinic::QueueList(f));
    });
    addPopupMenu(queue, {{"N_Zd", QStringLiteral("诊断(&Z)"), [this] { btn_ZdClick(); }}});
    connect(queue->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ZdClick(); });
    addToolbar({{"btn_Zd", QStringLiteral("诊断"), &btn_Zd, [this] { btn_ZdClick(); }},
                {"btn_Export1", QStringLiteral("导出"), &btn_Export1, [this] { exportView(queue, QStringLiteral("待诊断信息")); }},
                stretch(),
                {"btn_Exit1", QStringLiteral("退出"), &btn_Exit1, [this] { reject(); }}},
               v1, page1);
    PageControl1->addTab(page1, QStringLiteral("待诊断信息"));

    // ------------------------------------------------------------ the history
    auto* page2 = new QWidget(PageControl1);
    page2->setObjectName(QStringLiteral("tabHistory"));
    auto* v2 = new QVBoxLayout(page2);
    auto* f2 = new QHBoxLayout;
    period2 = makePeriod(QStringLiteral("date3"), QStringLiteral("date4"), [this] { btnSearch2Click(); }, page2);
    f2->addWidget(new QLabel(QStringLiteral("就诊日期："), page2));
    f2->addWidget(period2.from);
    f2->addWidget(new QLabel(QStringLiteral("至"), page2));
    f2->addWidget(period2.to);
    f2->addWidget(period2.presets);
    comYs2 = new QComboBox(page2);
    comYs2->setObjectName(QStringLiteral("comYs2"));
    f2->addLayout(captioned(QStringLiteral("医生："), comYs2));
    tkey2 = makeSearchField(QStringLiteral("tkey2"), 32, [this] { btnSearch2Click(); }, page2);
    tkey2->setPlaceholderText(QStringLiteral("患者姓名或身份证或手机"));
    f2->addLayout(captioned(QStringLiteral("患者："), tkey2), 1);
    f2->addWidget(makeTool({"btnSearch2", QStringLiteral("查询(F2)"), &btnSearch2, [this] { btnSearch2Click(); }}, page2));
    v2->addLayout(f2);
    history = addView(v2, page2, QStringLiteral("cxGrid2"),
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
    history->setSource([this] {
        clinic::HistoryFilter f;
        f.from = period2.from->date();
        f.to = period2.to->date();
        f.doctor = clinic_ui::ChosenDoctor(comYs2);
        f.keyword = tkey2->text();
        return mzzdSource(clinic::HistoryList(f));
    });
    addPopupMenu(history, {{"N_Cf", QStringLiteral("查看处方(&X)"), [this] { prinMzcfd(); }},
                           {"N_Bl", QStringLiteral("查看病历(&Y)"), [this] { btn_Prin3Click(); }},
                           {"N_Modi", QStringLiteral("修改患者信息(&Z)"), [this] { btn_ModiClick(); }}});
    connect(history->grid(), &ui::DataGrid::currentRowChanged, this, [this](int) { setMzcxList(); });
    connect(history, &forms::QueryView::opened, this, [this] { setMzcxList(); });

    pnlLines = new QWidget(page2);
    pnlLines->setObjectName(QStringLiteral("pnlLines"));
    auto* lv = new QVBoxLayout(pnlLines);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("诊断信息："), pnlLines));
    lCaption = new QLabel(pnlLines);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    head->addWidget(lCaption, 1);
    lv->addLayout(head);
    lines = addView(lv, pnlLines, QStringLiteral("cxGrid3"),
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
    lines->setSource([this] { return mzzdSource(clinic::HistoryLines(history->value(QStringLiteral("gl_djh")))); });
    v2->addWidget(pnlLines);
    addToolbar({{"btn_Prin2", QStringLiteral("查看处方"), &btn_Prin2, [this] { prinMzcfd(); }},
                {"btn_Prin3", QStringLiteral("查看病历"), &btn_Prin3, [this] { btn_Prin3Click(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Export2", QStringLiteral("导出"), &btn_Export2,
                 [this] { exportView(history, QStringLiteral("诊断信息查询")); }},
                stretch(),
                {"btn_Exit2", QStringLiteral("退出"), &btn_Exit2, [this] { reject(); }}},
               v2, page2);
    PageControl1->addTab(page2, QStringLiteral("诊断信息查询"));
    rootLayout()->addWidget(PageControl1, 1);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 0)
            btnSearch1Click();
        else
            btnSearch2Click();
    });
    setF2Action([this] {
        if (PageControl1->currentIndex() == 0)
            btnSearch1Click();
        else
            btnSearch2Click();
    });
}

void TF_Mzzd::onActivate() {
    clinic_ui::FillDoctorBox(comYs1, true);
    clinic_ui::FillDoctorBox(comYs2, true);
    resetPeriod(period1, ui::PeriodPreset::Today);
    resetPeriod(period2, ui::PeriodPreset::ThisMonth);
    tkey1->clear();
    tkey2->clear();
    pnlLines->setFixedHeight(clinic_ui::LowerPanelHeight(height()));
    {
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    btnSearch1Click();
}

void TF_Mzzd::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    if (pnlLines) pnlLines->setFixedHeight(clinic_ui::LowerPanelHeight(height()));
}

void TF_Mzzd::btnSearch1Click() {
    setCurrentView(queue);
    queue->open();
}

void TF_Mzzd::btnSearch2Click() {
    setCurrentView(history);
    history->open();
}

void TF_Mzzd::btn_ZdClick() {
    if (!queue->hasRows()) return;
    const QString number = queue->value(QStringLiteral("gl_djh"));
    ui::ensureForm(F_Mzzd_Zd)->openWith({QStringLiteral("mzzd"), number});
    // Saved, cancelled or left: the queue shows the visit as it is now.
    queue->open(QStringLiteral("gl_djh"), number);
}

void TF_Mzzd::setMzcxList() {
    if (!history->hasRows()) {
        lines->close();
        lCaption->clear();
        return;
    }
    lCaption->setText(QStringLiteral("挂号序号：") + history->value(QStringLiteral("gh_xh")) + QStringLiteral("，患者：") +
                      history->value(QStringLiteral("hz_name")));
    lines->open();
}

void TF_Mzzd::prinMzcfd() {
    if (!history->hasRows()) return;
    clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzcfd.fr3"), history->value(QStringLiteral("gl_djh")),
                                     QStringLiteral("MZCF"), QStringLiteral("mzcf"));
}

void TF_Mzzd::btn_Prin3Click() {
    if (!history->hasRows()) return;
    clinic_ui::PreviewClinicDocument(this, QStringLiteral("mzbld.fr3"), history->value(QStringLiteral("gl_djh")),
                                     QStringLiteral("MZBL"), QStringLiteral("mzbl"));
}

void TF_Mzzd::btn_ModiClick() {
    if (!history->hasRows()) return;
    const QString number = history->value(QStringLiteral("gl_djh"));
    if (ui::ensureForm(F_Mzzd_HzModi)->openWith({{}, history->value(QStringLiteral("hz_sn"))}) == QLatin1String("ok"))
        history->open(QStringLiteral("gl_djh"), number);
}

#include "moc_mzzd.cpp"
