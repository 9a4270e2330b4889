/*
 * Builds two entry dialogs, one for a drug line and one for a patient's details. The drug dialog
 * is opened through addLine or changeLine, FormActivate then fills it from the services, and
 * btnOKClick copies the edited values over the remembered line and hands it to the virtual save,
 * so a subclass only decides where the line goes. The patient dialog reads its record on
 * activation and writes it back under the same key. In both, a refused save leaves the dialog open
 * with the input intact, and a successful one sets the answer "ok" before closing.
 */
#include "clinic/mzzd_sele.h"

#include "clinic/mzcs.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Both pointers start null; the diagnosis form reaches the drug dialog through ui::ensureForm and
// not through the bare pointer.
TF_Mzzd_Sele* F_Mzzd_Sele = nullptr;
TF_Mzzd_HzModi* F_Mzzd_HzModi = nullptr;
REGISTER_FORM(TF_Mzzd_Sele, F_Mzzd_Sele);
REGISTER_FORM(TF_Mzzd_HzModi, F_Mzzd_HzModi);

using clinic_ui::InfoPanel;
using forms::MakeButton;
using forms::MakeLineEdit;

namespace {

// The stored value selected; the first item when the box does not hold it.
void selectText(QComboBox* box, const QString& text) { box->setCurrentIndex(qMax(0, box->findText(text))); }

}  // namespace

// ============================================================== drug line dialog

DrugLineDialog::DrugLineDialog(QWidget* parent, const QString& objectName, const QString& title) : ClinicDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    v->setSpacing(10);
    auto* box = new QGroupBox(QStringLiteral("药品信息"), this);
    auto* bv = new QVBoxLayout(box);
    // The names in the first column are the keys FormActivate passes to goods->set, so a renamed
    // entry must be renamed there too.
    goods = new InfoPanel(box,
                          {{"lCode", QStringLiteral("药品编号：")},
                           {"lName", QStringLiteral("药品名称：")},
                           {"lSpec", QStringLiteral("规格型号：")},
                           {"lUnit", QStringLiteral("单位：")},
                           {"lMaker", QStringLiteral("生产厂商：")},
                           {"lApproval", QStringLiteral("批准文号：")},
                           {"lStock", QStringLiteral("当前库存：")},
                           {"lRemark", QStringLiteral("备注：")}},
                          2);
    bv->addWidget(goods);
    v->addWidget(box);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    tdj = forms::MakePriceEdit(this, QStringLiteral("tdj"));
    g->addWidget(clinic_ui::Caption(QStringLiteral("单价："), this, tdj), 0, 0);
    g->addWidget(tdj, 0, 1);
    tsl = forms::MakeNumberEdit(this, QStringLiteral("tsl"), QtyDecimals, 999999999);
    g->addWidget(clinic_ui::Caption(QStringLiteral("数量："), this, tsl), 0, 2);
    g->addWidget(tsl, 0, 3);
    tdcyl = MakeLineEdit(this, QStringLiteral("tdcyl"), 8);
    g->addWidget(clinic_ui::Caption(QStringLiteral("单次用量："), this), 1, 0);
    g->addWidget(tdcyl, 1, 1);
    g->addWidget(clinic_ui::Caption(QStringLiteral("用法："), this), 1, 2);
    g->addLayout(clinic_ui::ParameterBox(this, QStringLiteral("comYf"), &comYf, &btnYf, 8), 1, 3);
    g->addWidget(clinic_ui::Caption(QStringLiteral("频次："), this), 2, 0);
    g->addLayout(clinic_ui::ParameterBox(this, QStringLiteral("comPl"), &comPl, &btnPl, 8), 2, 1);
    tbz = MakeLineEdit(this, QStringLiteral("tbz"), 60);
    g->addWidget(clinic_ui::Caption(QStringLiteral("备注："), this), 3, 0);
    g->addWidget(tbz, 3, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    v->addLayout(buttons);
    // The button and okPressed() both end in btnOKClick, so the checks and the save exist once.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // The parameter kind given here must be the one FormActivate fills the same box with;
    // otherwise the button would offer entries of another list.
    connect(btnYf, &QPushButton::clicked, this, [this] { ChooseClinicParameter(comYf, clinic_ui::kUsage); });
    connect(btnPl, &QPushButton::clicked, this, [this] { ChooseClinicParameter(comPl, clinic_ui::kFrequency); });
    resize(580, 400);
}

// Only the goods code travels as the opening key, so the document number is put into m_line
// beforehand. Resetting m_line first keeps values of an earlier line out of the new one.
QString DrugLineDialog::addLine(const QString& number, const QString& goodsCode) {
    m_line = {};
    m_line.number = number;
    return openWith({QStringLiteral("add"), goodsCode});
}

// Nothing is prepared in m_line here, because FormActivate replaces it whole with the line read by
// this id.
QString DrugLineDialog::changeLine(qint64 lineId) { return openWith({QStringLiteral("modi"), lineId}); }

// Prepares the dialog for either mode. Both branches must leave m_line.goods set, since the goods
// panel and the proposed price are looked up by it.
void DrugLineDialog::FormActivate() {
    const bool modi = args().mode == QLatin1String("modi");
    if (modi) {
        m_line = clinic::ReadDrugLine(key().toLongLong());
    } else {
        // The document number set by addLine stays in m_line; only the id and the goods are filled
        // in. Id 0 goes to save for a line that has no stored row yet.
        m_line.lineId = 0;
        m_line.goods = key();
    }
    // The lists are filled before values are chosen: the new-line branch below depends on count(),
    // and a box that is not editable can only select text it already holds.
    FillClinicParameterBox(comYf, clinic_ui::kUsage);
    FillClinicParameterBox(comPl, clinic_ui::kFrequency);
    const clinic::DrugGoods g = clinic::ReadDrugGoods(m_line.goods);
    goods->set(QStringLiteral("lCode"), g.code);
    goods->set(QStringLiteral("lName"), g.name);
    goods->set(QStringLiteral("lSpec"), g.spec);
    goods->set(QStringLiteral("lUnit"), g.unit);
    goods->set(QStringLiteral("lMaker"), g.maker);
    goods->set(QStringLiteral("lApproval"), g.approval);
    goods->set(QStringLiteral("lStock"), FormatFloat(QtyDisplayFormat(), g.stock));
    goods->set(QStringLiteral("lRemark"), g.remark);
    // A stored line shows its own price and is not repriced; a new line starts from the proposed
    // price, quantity 1 and dose "1".
    if (modi) {
        tdj->setValue(m_line.price);
        tsl->setValue(m_line.quantity);
        comYf->setCurrentText(m_line.usage);
        comPl->setCurrentText(m_line.frequency);
        tdcyl->setText(m_line.dose);
        tbz->setText(m_line.note);
    } else {
        tdj->setValue(clinic::ProposedDrugPrice(m_line.goods));
        tsl->setValue(1);
        // With entries in the list the first one is preselected; an empty list gives index -1,
        // which means no selection.
        comYf->setCurrentIndex(comYf->count() ? 0 : -1);
        comPl->setCurrentIndex(comPl->count() ? 0 : -1);
        tdcyl->setText(QStringLiteral("1"));
        tbz->clear();
    }
    // The quantity is selected whole, so typing 5 over the initial 1 gives 5 and not 15.
    tsl->setFocus();
    tsl->selectAll();
}

void DrugLineDialog::btnOKClick() {
    // Both number boxes must be read successfully before value() is used; otherwise nothing is
    // saved and the dialog stays open.
    if (!ui::ReadNumberEdits({tdj, tsl})) return;
    // Works on a copy that already carries the line id, document number and goods, and overwrites
    // just the six editable values. If the save is refused, m_line is still as it was on opening.
    clinic::DrugLineInput in = m_line;
    in.price = tdj->value();
    in.quantity = tsl->value();
    in.dose = tdcyl->text();
    in.usage = comYf->currentText();
    in.frequency = comPl->currentText();
    in.note = tbz->text();
    qint64 id = 0;
    const Outcome o = save(in, &id);
    if (!o) {
        ShowOutcome(o);
        tsl->setFocus();
        return;
    }
    // Keeps the id reported by the save, so that line() names the stored row afterwards, also for
    // a line that began with id 0.
    m_line.lineId = id;
    setAnswer(QStringLiteral("ok"));
    accept();
}

TF_Mzzd_Sele::TF_Mzzd_Sele(QWidget* parent)
    : DrugLineDialog(parent, QStringLiteral("F_Mzzd_Sele"), QStringLiteral("药品信息(门诊诊断)")) {}

// The prescription's own part of the dialog: the line goes to the visit's drug lines, and the id
// comes back through the pointer.
Outcome TF_Mzzd_Sele::save(const clinic::DrugLineInput& line, qint64* id) { return clinic::SaveDrugLine(line, id); }

// ================================================================ patient dialog

TF_Mzzd_HzModi::TF_Mzzd_HzModi(QWidget* parent) : ClinicDialog(parent) {
    setObjectName(QStringLiteral("F_Mzzd_HzModi"));
    setWindowTitle(QStringLiteral("患者信息"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 14);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    int row = 0;
    int col = 0;
    // Places caption and field pairs two to a row by switching col between 0 and 2. The name goes
    // to row 0, columns 0 and 1, the identity card to row 0, columns 2 and 3, and the birthday
    // starts row 1.
    auto add = [&](const QString& caption, QWidget* w) {
        g->addWidget(clinic_ui::Caption(caption, this, w), row, col);
        g->addWidget(w, row, col + 1);
        col = col == 0 ? 2 : 0;
        if (col == 0) ++row;
    };
    tname = MakeLineEdit(this, QStringLiteral("tname"), 32);
    add(QStringLiteral("姓名："), tname);
    tcard = MakeLineEdit(this, QStringLiteral("tcard"), 32);
    add(QStringLiteral("身份证："), tcard);
    tbirthday = new QDateEdit(this);
    tbirthday->setObjectName(QStringLiteral("tbirthday"));
    ui::SetupDateEdit(tbirthday);
    add(QStringLiteral("出生日期："), tbirthday);
    ttele = MakeLineEdit(this, QStringLiteral("ttele"), 32);
    add(QStringLiteral("手机："), ttele);
    comSex = clinic_ui::ChoiceBox(this, QStringLiteral("comSex"), {QStringLiteral("男"), QStringLiteral("女")});
    add(QStringLiteral("性别："), comSex);
    tjg = MakeLineEdit(this, QStringLiteral("tjg"), 8);
    add(QStringLiteral("籍贯："), tjg);
    tsg = forms::MakeNumberEdit(this, QStringLiteral("tsg"), 0, 9999);
    add(QStringLiteral("身高(cm)："), tsg);
    ttz = forms::MakeNumberEdit(this, QStringLiteral("ttz"), 1, 999.9);
    add(QStringLiteral("体重(kg)："), ttz);
    comHf = clinic_ui::ChoiceBox(this, QStringLiteral("comHf"),
                      {QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离异"), QStringLiteral("丧偶")});
    add(QStringLiteral("婚姻："), comHf);
    comSy = clinic_ui::ChoiceBox(this, QStringLiteral("comSy"), {QStringLiteral("未生育"), QStringLiteral("已生育")});
    add(QStringLiteral("生育："), comSy);
    tlxr = MakeLineEdit(this, QStringLiteral("tlxr"), 16);
    add(QStringLiteral("紧急联系人："), tlxr);
    tlxtele = MakeLineEdit(this, QStringLiteral("tlxtele"), 32);
    add(QStringLiteral("紧急联络电话："), tlxtele);
    comGx = clinic_ui::ChoiceBox(this, QStringLiteral("comGx"), {QStringLiteral("亲属"), QStringLiteral("同事"), QStringLiteral("朋友")});
    add(QStringLiteral("关系："), comGx);
    tshr = MakeLineEdit(this, QStringLiteral("tshr"), 16);
    add(QStringLiteral("寄药收货人："), tshr);
    tshtele = MakeLineEdit(this, QStringLiteral("tshtele"), 32);
    add(QStringLiteral("联络电话："), tshtele);
    // Closes a half-filled row before the address, which spans the full width. The 15 fields above
    // end with row 7 and col 2, so the address goes to row 8; with an even number of fields row
    // would already be right.
    if (col != 0) {
        ++row;
        col = 0;
    }
    taddress = MakeLineEdit(this, QStringLiteral("taddress"), 64);
    g->addWidget(clinic_ui::Caption(QStringLiteral("收货地址："), this), row, 0);
    g->addWidget(taddress, row, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addStretch(1);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    v->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    resize(600, 380);
}

// Every field is set from the record read for key(), so nothing typed for a previous patient
// remains.
void TF_Mzzd_HzModi::FormActivate() {
    const clinic::PatientRecord p = clinic::ReadPatient(key());
    tname->setText(p.name);
    tcard->setText(p.card);
    // Only the date part is parsed: "1980-05-06 00:00:00" is cut to "1980-05-06". Empty or
    // unreadable text gives an invalid date, and since a date box has to show some date, today is
    // used.
    const QDate b = QDate::fromString(p.birthday.left(10), QStringLiteral("yyyy-MM-dd"));
    tbirthday->setDate(b.isValid() ? b : os::Clock::today());
    ttele->setText(p.phone);
    selectText(comSex, p.sex);
    tsg->setValue(p.height);
    ttz->setValue(p.weight);
    tjg->setText(p.native);
    selectText(comHf, p.marriage);
    selectText(comSy, p.children);
    tlxr->setText(p.contact);
    tlxtele->setText(p.contactPhone);
    selectText(comGx, p.relation);
    tshr->setText(p.receiver);
    tshtele->setText(p.receiverPhone);
    taddress->setText(p.address);
    tname->setFocus();
}

void TF_Mzzd_HzModi::btnSaveClick() {
    // Height and weight must both be readable before the record is built from the form.
    if (!ui::ReadNumberEdits({tsg, ttz})) return;
    // Starts from an empty record and takes its values from the widgets; the patient's code is
    // passed separately as key().
    clinic::PatientRecord p;
    p.name = tname->text();
    p.card = tcard->text();
    // Written in the same pattern FormActivate parses, so the date survives being saved and opened
    // again.
    p.birthday = tbirthday->date().toString(QStringLiteral("yyyy-MM-dd"));
    p.phone = ttele->text();
    p.sex = comSex->currentText();
    p.height = tsg->value();
    p.weight = ttz->value();
    p.native = tjg->text();
    p.marriage = comHf->currentText();
    p.children = comSy->currentText();
    p.contact = tlxr->text();
    p.contactPhone = tlxtele->text();
    p.relation = comGx->currentText();
    p.receiver = tshr->text();
    p.receiverPhone = tshtele->text();
    p.address = taddress->text();
    const Outcome o = clinic::SavePatient(key(), p);
    if (!o) {
        ShowOutcome(o);
        tname->setFocus();
        return;
    }
    setAnswer(QStringLiteral("ok"));
    accept();
}

#include "moc_mzzd_sele.cpp"
