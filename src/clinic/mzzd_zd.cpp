/*
 * Runs the diagnosis of one visit and the picker that adds examination items to it. On activation
 * the form loads the visit, restores any saved diagnosis and asks the service to open the visit;
 * only then are the item and drug lines queried. The visit number in gldjh ties everything
 * together: it goes to the save, to both line queries and to the two child dialogs, and it is
 * emptied once the visit is refused or cancelled. Lines are stored directly by the services and
 * reloaded through openLines, while the diagnosis texts wait for the save button.
 */
#include "clinic/mzzd_zd.h"

#include "clinic/mzcs.h"
#include "clinic/mzzd_sele.h"
#include "data/dbo.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/clinic/diagnosis.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TF_Mzzd_Zd* F_Mzzd_Zd = nullptr;
TF_Mzzd_Jc* F_Mzzd_Jc = nullptr;
REGISTER_FORM(TF_Mzzd_Zd, F_Mzzd_Zd);
REGISTER_FORM(TF_Mzzd_Jc, F_Mzzd_Jc);

using clinic_ui::InfoPanel;
using forms::MakeButton;
using forms::MakeLineEdit;

namespace {

// The most advice text the box keeps, counted as QString counts, in UTF-16 units.
constexpr int kAdviceLength = 255;

// Builds a read-only grid with a footer from tuples of field, caption, width and a money flag.
// Field names must match the columns of the statement shown in the grid. Captions are Chinese and
// therefore decoded as UTF-8; the money flag adds the price format.
ui::DataGrid* linesGrid(QWidget* parent, const QString& name,
                        std::initializer_list<std::tuple<const char*, const char*, int, bool>> columns) {
    auto* g = new ui::DataGrid(parent);
    g->setObjectName(name);
    for (const auto& [field, caption, width, money] : columns) {
        ui::GridColumn* c = g->addColumn(QString::fromLatin1(field), QString::fromUtf8(caption), width);
        c->setReadOnly(true);
        if (money) c->setDisplayFormat(PriceDisplayFormat());
    }
    g->setFooterVisible(true);
    return g;
}

}  // namespace

// ================================================================= TF_Mzzd_Zd

TF_Mzzd_Zd::TF_Mzzd_Zd(QWidget* parent)
    : ClinicDialog(parent), m_items(nullptr, QStringLiteral("Q_Mzjcd")), m_drugs(nullptr, QStringLiteral("Q_Mzsp")) {
    setObjectName(QStringLiteral("F_Mzzd_Zd"));
    setWindowTitle(QStringLiteral("病情诊断"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(10);

    // ---- the patient and the diagnosis at the left
    auto* left = new QGroupBox(QStringLiteral("病情诊断"), this);
    left->setObjectName(QStringLiteral("pnlLeft"));
    left->setFixedWidth(330);
    auto* lv = new QVBoxLayout(left);
    lv->setSpacing(6);
    patient = new InfoPanel(left,
                            {{"lName", QStringLiteral("姓名：")},
                             {"lAge", QStringLiteral("年龄：")},
                             {"lTele", QStringLiteral("手机：")},
                             {"lSex", QStringLiteral("性别：")},
                             {"lYs", QStringLiteral("主治医生：")},
                             {"lXh", QStringLiteral("挂号序号：")}},
                            1);
    lv->addWidget(patient);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(5);
    int row = 0;
    // Adds one captioned row. Plain inputs are passed as w; a parameter row passes a null widget
    // and a layout instead, because it holds both the combo box and its button.
    auto add = [&](const QString& caption, QWidget* w, QLayout* holder = nullptr) {
        g->addWidget(clinic_ui::Caption(caption, left), row, 0);
        if (holder)
            g->addLayout(holder, row, 1);
        else
            g->addWidget(w, row, 1);
        ++row;
    };
    // These four readings are plain text boxes and are saved as text, so a blood pressure such as
    // 120/80 can be entered as it is spoken.
    tsg = MakeLineEdit(left, QStringLiteral("tsg"), 8);
    add(QStringLiteral("身高(cm)："), tsg);
    ttz = MakeLineEdit(left, QStringLiteral("ttz"), 8);
    add(QStringLiteral("体重(kg)："), ttz);
    txy = MakeLineEdit(left, QStringLiteral("txy"), 16);
    add(QStringLiteral("血压："), txy);
    txt = MakeLineEdit(left, QStringLiteral("txt"), 16);
    add(QStringLiteral("血糖："), txt);
    add(QStringLiteral("疾病类型："), nullptr, clinic_ui::ParameterBox(left, QStringLiteral("comJblx"), &comJblx, &btnJblx, 32));
    add(QStringLiteral("具体病名："), nullptr, clinic_ui::ParameterBox(left, QStringLiteral("comJbmc"), &comJbmc, &btnJbmc, 32));
    add(QStringLiteral("具体病症："), nullptr, clinic_ui::ParameterBox(left, QStringLiteral("comJbbz"), &comJbbz, &btnJbbz, 64));
    tjws = MakeLineEdit(left, QStringLiteral("tjws"), 200);
    add(QStringLiteral("既往史："), tjws);
    tzs = MakeLineEdit(left, QStringLiteral("tzs"), 200);
    add(QStringLiteral("主诉："), tzs);
    tfjsm = MakeLineEdit(left, QStringLiteral("tfjsm"), 200);
    add(QStringLiteral("附加说明："), tfjsm);
    tyz = new QPlainTextEdit(left);
    tyz->setObjectName(QStringLiteral("tyz"));
    tyz->setMinimumHeight(52);
    // Laid out by hand and not through add, since the caption has to stay at the top beside a box
    // several lines high.
    g->addWidget(clinic_ui::Caption(QStringLiteral("医嘱："), left), row, 0, Qt::AlignTop | Qt::AlignRight);
    g->addWidget(tyz, row++, 1);
    g->setColumnStretch(1, 1);
    lv->addLayout(g, 1);
    btnCancel = MakeButton(left, QStringLiteral("btnCancel"), QStringLiteral("取消就诊(Esc)"));
    lv->addWidget(btnCancel);
    root->addWidget(left);

    // ---- the items and the drugs at the right
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* items = new QGroupBox(QStringLiteral("诊疗项目或商品"), this);
    auto* iv = new QVBoxLayout(items);
    auto* ibar = new QHBoxLayout;
    btnAddJc = MakeButton(items, QStringLiteral("btnAddJc"), QStringLiteral("添加"));
    btnDelJc = MakeButton(items, QStringLiteral("btnDelJc"), QStringLiteral("删除"));
    ibar->addWidget(btnAddJc);
    ibar->addWidget(btnDelJc);
    ibar->addStretch(1);
    iv->addLayout(ibar);
    cxGridJc = linesGrid(items, QStringLiteral("cxGridJc"),
                         {{"xm_name", "项目名称", 150, false},
                          {"xm_dw", "单位", 50, false},
                          {"ls_dj", "单价", 70, true},
                          {"ls_sl", "数量", 50, false},
                          {"ls_zje", "金额", 70, true},
                          {"ls_note", "备注", 90, false},
                          {"t_fk", "付款状态", 64, false},
                          {"a_name", "操作员", 60, false}});
    // The footers count the rows by name and total the quantity and amount columns. Each column()
    // call must use a field name listed in the grid above.
    cxGridJc->column(QStringLiteral("xm_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    cxGridJc->column(QStringLiteral("ls_sl"))->setFooterKind(ui::Summary::Sum);
    cxGridJc->column(QStringLiteral("ls_zje"))->setFooterKind(ui::Summary::Sum);
    cxGridJc->column(QStringLiteral("ls_zje"))->setFooterFormat(AmountFooterFormat());
    iv->addWidget(cxGridJc, 1);

    auto* drugs = new QGroupBox(QStringLiteral("处方开药"), this);
    auto* dv = new QVBoxLayout(drugs);
    auto* dbar = new QHBoxLayout;
    dbar->addWidget(new QLabel(QStringLiteral("药品名称或简码："), drugs));
    tgoods = MakeLineEdit(drugs, QStringLiteral("tgoods"), 32);
    forms::RefuseSearchKeyChars(tgoods);
    dbar->addWidget(tgoods, 1);
    btnGoods = new QPushButton(QStringLiteral("…"), drugs);
    btnGoods->setObjectName(QStringLiteral("btnGoods"));
    btnGoods->setFixedWidth(28);
    // Push buttons in a dialog are auto-default in Qt, so without this Enter in the search box
    // could press the button.
    btnGoods->setAutoDefault(false);
    dbar->addWidget(btnGoods);
    btnDelSp = MakeButton(drugs, QStringLiteral("btnDelSp"), QStringLiteral("删除"));
    btnModiSp = MakeButton(drugs, QStringLiteral("btnModiSp"), QStringLiteral("修改"));
    dbar->addWidget(btnDelSp);
    dbar->addWidget(btnModiSp);
    dv->addLayout(dbar);
    cxGridSp = linesGrid(drugs, QStringLiteral("cxGridSp"),
                         {{"g_name", "商品名称", 140, false},
                          {"gg_name", "规格型号", 80, false},
                          {"t_dcyl", "单次用量", 60, false},
                          {"t_yf", "用法", 60, false},
                          {"t_pl", "频次", 70, false},
                          {"ls_dj", "单价", 64, true},
                          {"ls_sl", "数量", 50, false},
                          {"ls_zje", "总金额", 70, true},
                          {"ls_bz", "备注", 80, false},
                          {"dw_name", "单位", 40, false},
                          {"t_fk", "付款状态", 64, false},
                          {"color_name", "批准文号", 100, false},
                          {"g_sn", "商品编号", 80, false}});
    cxGridSp->column(QStringLiteral("g_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    cxGridSp->column(QStringLiteral("ls_sl"))->setFooterKind(ui::Summary::Sum);
    cxGridSp->column(QStringLiteral("ls_zje"))->setFooterKind(ui::Summary::Sum);
    cxGridSp->column(QStringLiteral("ls_zje"))->setFooterFormat(AmountFooterFormat());
    dv->addWidget(cxGridSp, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(items);
    split->addWidget(drugs);
    // Neither half can be dragged down to nothing, so items and drugs both stay in view.
    split->setChildrenCollapsible(false);
    right->addWidget(split, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    chkQz = new QCheckBox(QStringLiteral("已确诊"), this);
    chkQz->setObjectName(QStringLiteral("chkQz"));
    bottom->addWidget(chkQz);
    btnOK = MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    bottom->addWidget(btnOK);
    right->addLayout(bottom);
    root->addLayout(right, 1);

    // ---- the goods panel and the phrase panel
    pnlGoods = clinic_ui::GoodsPanel(this, tgoods);
    // The panel reports a key and a name; the key alone is needed, because the line dialog reads
    // the goods again by its code.
    connect(pnlGoods, &forms::PickerPanel::picked, this, [this](const QString& key, const QString&) { goodsPicked(key); });

    pnlYz = new forms::PickerPanel(this, QStringLiteral("pnlYz"));
    pnlYz->setColumns({{QStringLiteral("mz_yz"), QStringLiteral("医嘱内容"), 460}});
    // The id serves as key and the phrase as name, so picked delivers the phrase as its second
    // argument, the one appended to the advice.
    pnlYz->setKeyFields(QStringLiteral("id"), QStringLiteral("mz_yz"));
    pnlYz->setStatement(QStringLiteral("select id, mz_yz from jxc_mzyz order by id"));
    pnlYz->setPanelSize(QSize(520, 300));
    // Opens the phrase list for choosing. The panel is refreshed even when nothing was chosen, as
    // the phrases may have been changed there all the same.
    pnlYz->addButton(QStringLiteral("btnYzgl"), QStringLiteral("医嘱管理"), 0, [this] {
        const auto chosen = ui::ensureForm(F_Mzyz)->choose();
        if (chosen) appendAdvice(chosen->name);
        pnlYz->refresh();
    });
    connect(pnlYz, &forms::PickerPanel::picked, this, [this](const QString&, const QString& phrase) {
        appendAdvice(phrase);
    });
    // A QPlainTextEdit receives its mouse presses on the viewport, so a filter on tyz itself would
    // not see them.
    tyz->viewport()->installEventFilter(this);
    connect(tyz, &QPlainTextEdit::textChanged, this, [this] {
        // The advice keeps what its column holds.
        if (tyz->toPlainText().size() > kAdviceLength) {
            // setPlainText would emit textChanged again and re-enter this handler, so signals are
            // held back for the cut. With 250 characters present and 10 pasted, the 260 are cut to
            // 255. The cursor is then moved to the end because setPlainText puts it at the start.
            const QSignalBlocker quiet(tyz);
            tyz->setPlainText(tyz->toPlainText().left(kAdviceLength));
            tyz->moveCursor(QTextCursor::End);
        }
    });

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnAddJc, &QPushButton::clicked, this, [this] { btnAddJcClick(); });
    connect(btnDelJc, &QPushButton::clicked, this, [this] { btnDelJcClick(); });
    connect(btnGoods, &QPushButton::clicked, this, [this] { pnlGoods->popup(); });
    connect(btnModiSp, &QPushButton::clicked, this, [this] { btnModiSpClick(); });
    connect(btnDelSp, &QPushButton::clicked, this, [this] { btnDelSpClick(); });
    // The clicked row number is ignored; the change acts on the current record of the drug query.
    connect(cxGridSp, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiSpClick(); });
    // Each button must use the same parameter kind that FormActivate fills its box with.
    connect(btnJblx, &QPushButton::clicked, this, [this] { ChooseClinicParameter(comJblx, clinic_ui::kDiseaseType); });
    connect(btnJbmc, &QPushButton::clicked, this, [this] { ChooseClinicParameter(comJbmc, clinic_ui::kDiseaseName); });
    connect(btnJbbz, &QPushButton::clicked, this, [this] { ChooseClinicParameter(comJbbz, clinic_ui::kSymptom); });
    resize(1000, 660);
}

// Loads the visit in a fixed order: wipe what the previous visit left, fill the choice lists,
// restore a saved diagnosis, and only then open the visit and load its lines. A refusal by
// OpenVisit ends the activation before any line is queried.
void TF_Mzzd_Zd::FormActivate() {
    pnlGoods->hidePanel();
    pnlYz->hidePanel();
    tgoods->clear();
    const clinic::Visit v = clinic::ReadVisit(key());
    // The number and patient are taken from the record just read, and the number is what all later
    // calls use in place of key().
    gldjh = v.number;
    hzsn = v.patient;
    patient->clear();
    patient->set(QStringLiteral("lName"), v.name);
    patient->set(QStringLiteral("lAge"), clinic::AgeText(v.birthday));
    patient->set(QStringLiteral("lTele"), v.phone);
    patient->set(QStringLiteral("lSex"), v.sex);
    patient->set(QStringLiteral("lYs"), v.doctor);
    patient->set(QStringLiteral("lXh"), v.queue);
    // Needed because a visit without a saved diagnosis skips the block below and would otherwise
    // show the previous patient's texts.
    for (QLineEdit* e : {tsg, ttz, txy, txt, tjws, tzs, tfjsm}) e->clear();
    tyz->clear();
    // Confirmation starts unticked at every opening and is not restored from the saved diagnosis;
    // the doctor has to tick it before a save confirms.
    chkQz->setChecked(false);
    // The lists come before setCurrentText below, since a box that is not editable can only select
    // an entry it already contains.
    FillClinicParameterBox(comJblx, clinic_ui::kDiseaseType);
    FillClinicParameterBox(comJbmc, clinic_ui::kDiseaseName);
    FillClinicParameterBox(comJbbz, clinic_ui::kSymptom);
    const clinic::Diagnosis d = clinic::ReadDiagnosis(gldjh);
    if (d.exists) {
        tsg->setText(d.texts.height);
        ttz->setText(d.texts.weight);
        txy->setText(d.texts.pressure);
        txt->setText(d.texts.sugar);
        tjws->setText(d.texts.history);
        tzs->setText(d.texts.complaint);
        tfjsm->setText(d.texts.remarks);
        tyz->setPlainText(d.texts.advice);
        comJblx->setCurrentText(d.texts.type);
        comJbmc->setCurrentText(d.texts.disease);
        comJbbz->setCurrentText(d.texts.symptom);
    }
    // The visit is being diagnosed from now on; one cancelled or confirmed
    // meanwhile is not opened.
    const Outcome o = clinic::OpenVisit(gldjh);
    if (!o) {
        ShowOutcome(o);
        // With the number empty, the save button does nothing and the cancel button closes without
        // calling CancelVisit, so a visit this form was refused is not changed by it.
        gldjh.clear();
        hzsn.clear();
        // The call is queued, so the dialog is rejected from the event loop after this method has
        // returned and not in the middle of its own activation.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    // Reached only when the visit was opened, so a refused one does not cost the loading of the
    // goods.
    clinic_ui::LoadGoodsPanel(pnlGoods);
    openLines();
    tsg->setFocus();
}

// Runs both line queries again for the current visit. Each handler that adds, changes or deletes a
// line calls it, so the grids and their footer totals follow what is stored.
void TF_Mzzd_Zd::openLines() {
    m_items.setConnection(MainDb());
    m_drugs.setConnection(MainDb());
    const clinic::Statement i = clinic::ItemLines(gldjh);
    const clinic::Statement s = clinic::DrugLines(gldjh);
    OpenQuery(&m_items, i.sql, i.params);
    OpenQuery(&m_drugs, s.sql, s.params);
    // The grid is bound to its query on the first load only; later loads reopen the same query
    // object and leave the binding alone.
    if (cxGridJc->query() != &m_items) cxGridJc->setQuery(&m_items);
    if (cxGridSp->query() != &m_drugs) cxGridSp->setQuery(&m_drugs);
}

// Saves the texts of the left side, together with the confirmation flag. A refusal keeps the
// dialog and its texts and moves the focus to the disease type; an empty visit number makes it do
// nothing.
void TF_Mzzd_Zd::btnOKClick() {
    if (gldjh.isEmpty()) return;
    clinic::DiagnosisTexts t;
    t.height = tsg->text();
    t.weight = ttz->text();
    t.pressure = txy->text();
    t.sugar = txt->text();
    t.history = tjws->text();
    t.complaint = tzs->text();
    t.type = comJblx->currentText();
    t.disease = comJbmc->currentText();
    t.symptom = comJbbz->currentText();
    t.remarks = tfjsm->text();
    t.advice = tyz->toPlainText();
    const bool confirmed = chkQz->isChecked();
    const Outcome o = clinic::SaveDiagnosis(gldjh, t, confirmed);
    if (!o) {
        ShowOutcome(o);
        comJblx->setFocus();
        return;
    }
    // Set after any successful save, confirmed or not, although only a confirmed one closes the
    // dialog here.
    setAnswer(QStringLiteral("ok"));
    openLines();
    // A confirmed diagnosis finishes the visit's work in this form and closes it. An unconfirmed
    // save leaves the form open, so the doctor can go on writing and adding lines.
    if (confirmed) {
        ui::Info(QStringLiteral("已确诊，保存成功。\r\n\r\n确定后退出！"));
        accept();
    } else {
        ui::Info(QStringLiteral("保存成功！"));
    }
}

// Gives the visit up through the service and closes the form. This is the one place in the form
// that calls CancelVisit; done() merely puts away the panels and queries.
void TF_Mzzd_Zd::btnCancelClick() {
    if (!gldjh.isEmpty()) ShowOutcome(clinic::CancelVisit(gldjh));
    gldjh.clear();
    hzsn.clear();
    reject();
}

void TF_Mzzd_Zd::btnAddJcClick() {
    if (gldjh.isEmpty()) {
        ui::Info(QStringLiteral("请选择患者，然后才可以就诊！"));
        return;
    }
    // The visit number is passed as the key, with an empty mode because the picker has just one.
    // The answer "ok" means at least one item was added, so otherwise the reload is spared.
    if (ui::ensureForm(F_Mzzd_Jc)->openWith({{}, gldjh}) == QLatin1String("ok")) openLines();
}

void TF_Mzzd_Zd::btnDelJcClick() {
    // The query is checked for being open first and for having rows second, because the id below
    // is read from its current record.
    if (!m_items.active() || m_items.isEmpty()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前选中的诊疗项目吗！"))) return;
    ShowOutcome(clinic::DeleteItemLine(m_items.field(QStringLiteral("id")).asInteger()));
    // Reloaded whatever the outcome, so the grid shows the stored lines even when the deletion was
    // refused.
    openLines();
}

// Takes a drug picked in the goods panel to the line dialog as a new line of this visit. The
// search text is cleared first, so the box is ready for the next drug even if the dialog is left
// without saving.
void TF_Mzzd_Zd::goodsPicked(const QString& goods) {
    tgoods->clear();
    if (gldjh.isEmpty()) {
        ui::Info(QStringLiteral("请选择患者，然后才可以就诊！"));
        return;
    }
    if (ui::ensureForm(F_Mzzd_Sele)->addLine(gldjh, goods) == QLatin1String("ok")) openLines();
}

// Serves both the button and a double click, so it has to cope with an empty grid, where it does
// nothing. The line is found by the id of the current record and reloaded only after a save.
void TF_Mzzd_Zd::btnModiSpClick() {
    if (!m_drugs.active() || m_drugs.isEmpty()) return;
    if (ui::ensureForm(F_Mzzd_Sele)->changeLine(m_drugs.field(QStringLiteral("id")).asInteger()) == QLatin1String("ok"))
        openLines();
}

void TF_Mzzd_Zd::btnDelSpClick() {
    if (!m_drugs.active() || m_drugs.isEmpty()) return;
    // The question defaults to no, so a hasty Enter does not delete the drug.
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前选中的药品吗！"))) return;
    ShowOutcome(clinic::DeleteDrugLine(m_drugs.field(QStringLiteral("id")).asInteger()));
    openLines();
}

// Adds a phrase on a line of its own: "A" followed by "B" becomes two lines, while an empty box
// takes the phrase without a leading line break. setPlainText triggers the textChanged handler, so
// the length limit holds here too, and it also discards the undo history of the box.
void TF_Mzzd_Zd::appendAdvice(const QString& phrase) {
    const QString now = tyz->toPlainText();
    tyz->setPlainText(now.isEmpty() ? phrase : now + QLatin1Char('\n') + phrase);
    tyz->moveCursor(QTextCursor::End);
}

// A further click in the advice while the panel is open does not pop it up again.
void TF_Mzzd_Zd::showPhrases() {
    if (!pnlYz->isShown()) pnlYz->popup();
}

// The press is only observed. The result comes from the base class, so the click can still reach
// the editor and place the cursor.
bool TF_Mzzd_Zd::eventFilter(QObject* watched, QEvent* e) {
    if (watched == tyz->viewport() && e->type() == QEvent::MouseButtonPress) showPhrases();
    return ClinicDialog::eventFilter(watched, e);
}

// Both accept() and reject() of a QDialog end in done(), so the clean-up stands here once for
// every way out. After it the queries are inactive and the change and delete handlers return at
// once.
void TF_Mzzd_Zd::done(int r) {
    pnlGoods->hidePanel();
    pnlYz->hidePanel();
    m_items.close();
    m_drugs.close();
    ClinicDialog::done(r);
}

// ================================================================= TF_Mzzd_Jc

TF_Mzzd_Jc::TF_Mzzd_Jc(QWidget* parent) : ClinicDialog(parent) {
    setObjectName(QStringLiteral("F_Mzzd_Jc"));
    setWindowTitle(QStringLiteral("门诊检查项目管理"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入检查项目信息："), this));
    tkey = MakeLineEdit(this, QStringLiteral("tkey"), 32);
    forms::RefuseSearchKeyChars(tkey);
    search->addWidget(tkey, 1);
    v->addLayout(search);
    const QString price = PriceDisplayFormat();
    // The fourth value, the price format, is given for the unit price alone. The search below
    // refers to these field names, so they have to agree.
    list = new clinic_ui::TickList(this, QStringLiteral("cxGrid"), QStringLiteral("选择 "),
                                   {{QStringLiteral("xm_sn"), QStringLiteral("编号"), 70},
                                    {QStringLiteral("xm_name"), QStringLiteral("项目名称"), 180},
                                    {QStringLiteral("xm_dj"), QStringLiteral("单价"), 70, price},
                                    {QStringLiteral("xm_dw"), QStringLiteral("单位"), 50},
                                    {QStringLiteral("xm_bh"), QStringLiteral("社保编号"), 100},
                                    {QStringLiteral("xm_note"), QStringLiteral("备注"), 120}});
    v->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK2, QStringLiteral("btnOK2"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    v->addLayout(buttons);
    connect(btnOK2, &QPushButton::clicked, this, [this] { btnOK2Click(); });
    // Filters again at each change of the text, over number, name, insurance number and note;
    // price and unit are not searched.
    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& text) {
        // As cleaned (names and notes) or as typed (numbers keep their "-").
        list->filter({QStringLiteral("xm_sn"), QStringLiteral("xm_name"), QStringLiteral("xm_bh"), QStringLiteral("xm_note")},
                     {SanitizeInput(text.trimmed()), text.trimmed()});
    });
    resize(680, 480);
}

void TF_Mzzd_Jc::FormActivate() {
    // The ticks are this picker's own: every opening starts with none.
    const clinic::Statement s = clinic::ItemMasterList();
    // The list is read anew at every opening, so changes to the item master show up the next time
    // the picker is used.
    list->load(s.sql, s.params);
    // If a search text was left over, clearing it emits textChanged and filters the freshly loaded
    // list with empty text.
    tkey->clear();
    tkey->setFocus();
}

// Adds the ticked items to the visit whose number is key(), all in a single call. On refusal the
// dialog stays open, so the choice can be corrected and sent again.
void TF_Mzzd_Jc::btnOK2Click() {
    QVector<qint64> ids;
    // Hidden by the filter or not, every ticked item is added.
    for (const QString& k : list->tickedKeys()) ids << k.toLongLong();
    int added = 0;
    const Outcome o = clinic::AddItemLines(key(), ids, &added);
    if (!o) {
        ShowOutcome(o);
        return;
    }
    // The caller reloads its lines only on "ok". With nothing ticked and nothing added the dialog
    // still closes, but without that answer.
    if (added > 0) setAnswer(QStringLiteral("ok"));
    accept();
}

#include "moc_mzzd_zd.cpp"
