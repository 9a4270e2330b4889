/*
 * Runs the dialogs that add a member, change one, set a card password and edit a member level.
 * MemberEditor builds the shared member form and turns its fields into a MemberEntry; its two
 * subclasses fill the form in onActivate and write it in okPressed. A save goes through the
 * members services first, and the picture file follows under a name made from the member code.
 * While m_filling is set, changes to the points leave the level alone. Dialogs that work on a
 * stored record need setFormArgs before onActivate.
 */
#include "members/hygl_add.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/picturefield.h"
#include "forms/outcomebox.h"
#include "masterdata/goodspicture.h"
#include "masterdata/spxxgl_pic.h"
#include "members/hygl_sf.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/members/register.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>

TF_Hygl_Add* F_Hygl_Add = nullptr;
TF_Hygl_Modi* F_Hygl_Modi = nullptr;
TF_Hygl_Pwd* F_Hygl_Pwd = nullptr;
TF_Hyfl_Add* F_Hyfl_Add = nullptr;
TF_Hyfl_Modi* F_Hyfl_Modi = nullptr;

REGISTER_FORM(TF_Hygl_Add, F_Hygl_Add);
REGISTER_FORM(TF_Hygl_Modi, F_Hygl_Modi);
REGISTER_FORM(TF_Hygl_Pwd, F_Hygl_Pwd);
REGISTER_FORM(TF_Hyfl_Add, F_Hyfl_Add);
REGISTER_FORM(TF_Hyfl_Modi, F_Hyfl_Modi);

namespace {

QDateEdit* hyglDate(QWidget* parent, const char* name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLineEdit* hyglDigits(QWidget* parent, const char* name, int length) {
    QLineEdit* e = forms::MakeLineEdit(parent, QString::fromLatin1(name), length);
    // The pattern also matches an empty string, so an optional number can stay blank. Spaces, plus
    // signs and hyphens cannot be typed: 010-1234 has to be entered as 0101234.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

QLineEdit* hyglSecret(QWidget* parent, const char* name) {
    QLineEdit* e = forms::MakeLineEdit(parent, QString::fromLatin1(name), members::kCardPasswordMaxLength);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Builds the name a member's picture is stored, loaded and deleted under: code 100234 gives
// HY100234. Stored pictures are found by this name, so a changed prefix would cut them off from
// their members.
QString memberPictureBase(const QString& code) { return QStringLiteral("HY") + code; }

}  // namespace

// ================================================================ both dialogs

MemberEditor::MemberEditor(QWidget* parent, const QString& objectName, const QString& title)
    : EditFormBase(parent, objectName, title, title, {}) {
    hy_bh = forms::MakeLineEdit(this, QStringLiteral("hy_bh"), 32);
    hy_name = forms::MakeLineEdit(this, QStringLiteral("hy_name"), 32);
    comHyyh = new QComboBox(this);
    comHyyh->setObjectName(QStringLiteral("comHyyh"));
    comHyfl = new QComboBox(this);
    comHyfl->setObjectName(QStringLiteral("comHyfl"));
    hy_mm = hyglSecret(this, "hy_mm");
    hy_mm1 = hyglSecret(this, "hy_mm1");
    hy_jf = forms::MakeNumberEdit(this, QStringLiteral("hy_jf"), 0, 99999999);
    hy_zhje = forms::MakePriceEdit(this, QStringLiteral("hy_zhje"));
    chkStatus = new QCheckBox(QStringLiteral("启用该会员卡"), this);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    chkQx = new QCheckBox(QStringLiteral("该会员有失效日期"), this);
    chkQx->setObjectName(QStringLiteral("chkQx"));
    hy_dqrq = hyglDate(this, "hy_dqrq");
    chkSj = new QCheckBox(QStringLiteral("该会员卡按积分自动升级"), this);
    chkSj->setObjectName(QStringLiteral("chkSj"));
    comSex = new QComboBox(this);
    comSex->setObjectName(QStringLiteral("comSex"));
    comSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    hy_sr = hyglDate(this, "hy_sr");
    hy_jrrq = hyglDate(this, "hy_jrrq");
    hy_tele = hyglDigits(this, "hy_tele", 32);
    hy_mobile = hyglDigits(this, "hy_mobile", 16);
    hy_email = forms::MakeLineEdit(this, QStringLiteral("hy_email"), 64);
    hy_zjlx = forms::MakeLineEdit(this, QStringLiteral("hy_zjlx"), 64);
    hy_zjhm = forms::MakeLineEdit(this, QStringLiteral("hy_zjhm"), 64);
    hy_dwzy = forms::MakeLineEdit(this, QStringLiteral("hy_dwzy"), 64);
    hy_address = forms::MakeLineEdit(this, QStringLiteral("hy_address"), 64);
    hy_qtxx = forms::MakeLineEdit(this, QStringLiteral("hy_qtxx"), 64);
    hy_note = forms::MakeLineEdit(this, QStringLiteral("hy_note"), 64);
    tpic = forms::MakeLineEdit(this, QStringLiteral("tpic"), 100);
    // Read-only, so the path comes from browsing and not from typing. An empty field means that no
    // file was chosen, which checkPicture and the saves test.
    tpic->setReadOnly(true);
    btnPic = forms::MakeButton(this, QStringLiteral("btnPic"), QStringLiteral("操作"), 60);
    picMenu = new QMenu(this);
    // Taking and clearing a picture are pure virtual, since a new member's photograph has to wait
    // for a code while an existing member's is replaced at once. The lambdas run on a menu choice,
    // after construction, so the calls reach the subclass.
    picMenu->addAction(QStringLiteral("拍照(&X)"), this, [this] { btnRPzClick(); });
    picMenu->addAction(QStringLiteral("浏览(&Y)"), this, [this] { btnRLlClick(); });
    picMenu->addAction(QStringLiteral("清除(&Z)"), this, [this] { btnRQcClick(); });
    btnPic->setMenu(picMenu);
    imgPic = new QLabel(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFixedSize(150, 180);
    imgPic->setFrameShape(QFrame::Box);
    imgPic->setAlignment(Qt::AlignCenter);

    auto* g1box = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* g1 = new QGridLayout(g1box);
    g1->setHorizontalSpacing(8);
    g1->setVerticalSpacing(6);
    addField(g1, 0, 0, QStringLiteral("会员卡号："), hy_bh);
    addField(g1, 0, 2, QStringLiteral("会员姓名："), hy_name);
    addField(g1, 1, 0, QStringLiteral("优惠方式："), comHyyh);
    addField(g1, 1, 2, QStringLiteral("会员等级："), comHyfl);
    addField(g1, 2, 0, QStringLiteral("会员密码："), hy_mm);
    addField(g1, 2, 2, QStringLiteral("确认密码："), hy_mm1);
    addField(g1, 3, 0, QStringLiteral("会员积分："), hy_jf);
    addField(g1, 3, 2, QStringLiteral("储值金额："), hy_zhje);
    g1->addWidget(chkStatus, 4, 1);
    g1->addWidget(chkSj, 4, 3);
    g1->addWidget(chkQx, 5, 1);
    addField(g1, 5, 2, QStringLiteral("失效日期："), hy_dqrq);
    auto* picBox = new QVBoxLayout;
    picBox->addWidget(imgPic, 0, Qt::AlignHCenter);
    g1->addLayout(picBox, 0, 4, 6, 1);
    g1->setColumnStretch(1, 1);
    g1->setColumnStretch(3, 1);

    auto* g2box = new QGroupBox(QStringLiteral("会员附加信息(可选)"), this);
    auto* g2 = new QGridLayout(g2box);
    g2->setHorizontalSpacing(8);
    g2->setVerticalSpacing(6);
    addField(g2, 0, 0, QStringLiteral("会员性别："), comSex);
    addField(g2, 0, 2, QStringLiteral("会员生日："), hy_sr);
    addField(g2, 0, 4, QStringLiteral("加入日期："), hy_jrrq);
    addField(g2, 1, 0, QStringLiteral("固定电话："), hy_tele);
    addField(g2, 1, 2, QStringLiteral("移动电话："), hy_mobile);
    addField(g2, 1, 4, QStringLiteral("电子邮件："), hy_email);
    addField(g2, 2, 0, QStringLiteral("证件类型："), hy_zjlx);
    addField(g2, 2, 2, QStringLiteral("证件号码："), hy_zjhm);
    addField(g2, 2, 4, QStringLiteral("单位职业："), hy_dwzy);
    addField(g2, 3, 0, QStringLiteral("联系地址："), hy_address, nullptr, 3);
    addField(g2, 3, 4, QStringLiteral("其他信息："), hy_qtxx);
    addField(g2, 4, 0, QStringLiteral("备注信息："), hy_note, nullptr, 5);
    auto* picRow = new QHBoxLayout;
    picRow->addWidget(tpic, 1);
    picRow->addWidget(btnPic);
    addField(g2, 5, 0, QStringLiteral("会员照片："), nullptr, picRow, 5);
    for (int c : {1, 3, 5}) g2->setColumnStretch(c, 1);

    rootLayout()->addWidget(g1box);
    rootLayout()->addWidget(g2box);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    setMinimumWidth(760);

    // The m_filling guard in the points slot is for values set by code. The two boxes use clicked,
    // which setChecked does not emit, so onActivate has to enable or disable hy_dqrq itself.
    connect(hy_jf, &ui::NumberEdit::valueChanged, this, &MemberEditor::hy_jfPropertiesEditValueChanged);
    connect(chkSj, &QCheckBox::clicked, this, &MemberEditor::chkSjClick);
    connect(chkQx, &QCheckBox::clicked, this, &MemberEditor::chkQxClick);
}

// Keeps the key the dialog was opened with. TF_Hygl_Modi selects its row and names the picture
// file by it, so it has to arrive before onActivate; TF_Hygl_Add does not use it.
void MemberEditor::setFormArgs(const forms::FormArgs& args) { m_code = args.key.toString(); }

void MemberEditor::fillLists() {
    // Each combo pairs a name with a code (hh_sn, hl_sn), and entry() reads back the code. Both
    // lists are read again at each activation, so schemes and levels added meanwhile show up.
    FillCodedCombo(comHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"),
                   QStringLiteral("id"));
    FillCodedCombo(comHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                   QStringLiteral("id"));
    if (comHyyh->count() > 0) comHyyh->setCurrentIndex(0);
    if (comHyfl->count() > 0) comHyfl->setCurrentIndex(0);
}

members::MemberEntry MemberEditor::entry() const {
    // Copies the fields as they stand, without trimming or checking. The expiry date goes along
    // even when chkQx is unticked, so it has to be read together with hasExpiry.
    members::MemberEntry e;
    e.card = hy_bh->text();
    e.name = hy_name->text();
    e.scheme = CurrentComboCode(comHyyh, QString());
    e.level = CurrentComboCode(comHyfl, QString());
    e.password = hy_mm->text();
    e.password2 = hy_mm1->text();
    e.points = qint64(hy_jf->value());
    e.stored = hy_zhje->value();
    e.enabled = chkStatus->isChecked();
    e.hasExpiry = chkQx->isChecked();
    e.autoUpgrade = chkSj->isChecked();
    e.expiry = hy_dqrq->date();
    e.birthday = hy_sr->date();
    e.joined = hy_jrrq->date();
    e.sex = comSex->currentText();
    e.tele = hy_tele->text();
    e.mobile = hy_mobile->text();
    e.email = hy_email->text();
    e.idKind = hy_zjlx->text();
    e.idNo = hy_zjhm->text();
    e.employer = hy_dwzy->text();
    e.address = hy_address->text();
    e.other = hy_qtxx->text();
    e.note = hy_note->text();
    return e;
}

void MemberEditor::hy_jfPropertiesEditValueChanged() {
    // Two cases leave the level alone: values being loaded by onActivate, and a member whose level
    // is chosen by hand (chkSj unticked).
    if (m_filling || !chkSj->isChecked()) return;
    // If 1200 points belong to the level with code B, comHyfl moves to B's entry. An empty code
    // means no level was found, and the selection stays as it is.
    const QString level = members::LevelHoldingPoints(hy_jf->value());
    if (level.isEmpty()) {
        ui::Info(QStringLiteral("会员卡级别设置有误，会员卡升级没有成功！"));
        hy_jf->setFocus();
        return;
    }
    const int at = FindComboItemByCode(comHyfl, level);
    // A negative index means the level is not in the combo; selecting it would blank the field, so
    // the current level is kept.
    if (at < 0 || at == comHyfl->currentIndex()) return;
    m_filling = true;
    comHyfl->setCurrentIndex(at);
    m_filling = false;
}

void MemberEditor::chkSjClick() {
    // Ticking the box applies the points at once instead of at their next change. Unticking leaves
    // the level as it stands.
    if (chkSj->isChecked()) hy_jfPropertiesEditValueChanged();
}

void MemberEditor::chkQxClick() { hy_dqrq->setEnabled(chkQx->isChecked()); }

void MemberEditor::showPicture(const QImage& image) { forms::ShowPicture(imgPic, image); }

void MemberEditor::btnRLlClick() {
    forms::BrowsePicture(this, QStringLiteral("(*.bmp;*.jpg;*.png) (*.bmp *.jpg *.png)"), tpic, imgPic);
}

bool MemberEditor::checkPicture() {
    // The picture is optional, so no path passes. A refused path is reported here, and false makes
    // okPressed stop before the member row is written.
    const QString path = tpic->text().trimmed();
    if (path.isEmpty()) return true;
    const Outcome o = pictures::CheckSource(path);
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

// ================================================================ adding

TF_Hygl_Add::TF_Hygl_Add(QWidget* parent) : MemberEditor(parent, QStringLiteral("F_Hygl_Add"), QStringLiteral("增加会员信息")) {}

void TF_Hygl_Add::onActivate() {
    // Stays true until the form is complete. chkSj may still be ticked from the last showing, and
    // resetting the points would then start a level lookup, perhaps with its error message, in the
    // middle of the reset.
    m_filling = true;
    m_result.clear();
    m_saved.clear();
    hy_bh->clear();
    hy_name->clear();
    fillLists();
    hy_mm->clear();
    hy_mm1->clear();
    hy_jf->setValue(0);
    hy_zhje->setValue(0);
    hy_jf->setReadOnly(false);
    hy_zhje->setReadOnly(false);
    hy_bh->setReadOnly(false);
    hy_jrrq->setReadOnly(false);
    chkStatus->setChecked(true);
    chkSj->setChecked(true);
    const QDate today = os::Clock::today();
    // Proposes a year from today, locked until chkQx is ticked. addMonths falls back to the last
    // valid day: 2024-02-29 plus 12 months is 2025-02-28.
    hy_dqrq->setDate(today.addMonths(12));
    chkQx->setChecked(false);
    hy_dqrq->setEnabled(false);
    hy_sr->setDate(today.addMonths(-360));
    comSex->setCurrentIndex(0);
    for (QLineEdit* e : {hy_tele, hy_mobile, hy_email, hy_zjlx, hy_zjhm, hy_dwzy, hy_address, hy_qtxx, hy_note})
        e->clear();
    hy_jrrq->setDate(today);
    // Needs the level list filled and chkSj ticked, both done above; it replaces the 0 points with
    // those of the preset level.
    setHyflValue();
    tpic->clear();
    imgPic->clear();
    // A photograph left under the pending name by a cancelled entry is ignored from here on, since
    // the save needs this flag as well as the file.
    m_photoPending = false;
    m_filling = false;
    hy_bh->setFocus();
}

void TF_Hygl_Add::setHyflValue() {
    // Works the opposite way to hy_jfPropertiesEditValueChanged: the level sets the points. A
    // lower bound hl_jfxx of 1000 gives 1000 points; without a selected level the text is empty
    // and converts to 0.
    if (!chkSj->isChecked()) return;
    const QString level = CurrentComboCode(comHyfl, QString());
    const QString lower =
        level.isEmpty() ? QString()
                        : ExecScalar(QStringLiteral("select hl_jfxx from jxc_hyfl where hl_sn=? order by id limit 1"), {level});
    hy_jf->setValue(lower.toDouble());
}

void TF_Hygl_Add::btnRPzClick() {
    // A new member has no code yet: the photograph waits under the pending
    // name and becomes the member's picture at the save.
    const QString path = TakePicture(pictures::kPendingName);
    m_photoPending = !path.isEmpty();
    // okPressed prefers a file named in tpic to the photograph, so the path has to go for the
    // newer picture to be used.
    if (m_photoPending) tpic->clear();
    showPicture(m_photoPending ? pictures::LoadPicture(pictures::kPendingName) : QImage());
}

void TF_Hygl_Add::btnRQcClick() {
    // A waiting photograph is a stored file, so its deletion is confirmed first, and a no leaves
    // everything as it is. A browsed file is still just a path and is dropped without asking.
    if (m_photoPending && pictures::HasPicture(pictures::kPendingName)) {
        if (!ui::Ask(QStringLiteral("您确定要删除当前会员的照片吗？"))) return;
        pictures::DeletePicture(pictures::kPendingName);
        m_photoPending = false;
    }
    tpic->clear();
    imgPic->clear();
}

void TF_Hygl_Add::okPressed() {
    if (!ui::ReadNumberEdits({hy_jf, hy_zhje})) return;
    const members::MemberEntry e = entry();
    // Runs before the charge window opens, so an entry that breaks the rules is turned away before
    // a deposit is asked for.
    const Outcome checked = members::CheckNewMember(e);
    if (!checked.ok()) {
        ShowOutcome(checked);
        // The field to return to is found by words in the message: 密码 leads to the password, 名称 to
        // the name, 储值 to the amount, anything else to the card number. The first match wins, so
        // rewording the service's messages can change where the cursor lands.
        if (checked.text().contains(QStringLiteral("密码"))) hy_mm->setFocus();
        else if (checked.text().contains(QStringLiteral("名称"))) hy_name->setFocus();
        else if (checked.text().contains(QStringLiteral("储值"))) hy_zhje->setFocus();
        else hy_bh->setFocus();
        return;
    }
    // Still before the write, so an unsuitable picture file holds up the save while nothing is
    // stored yet.
    if (!checkPicture()) return;
    members::NewMemberResult res;
    // A deposit goes through the charge window, which supplies the tenders; without one the member
    // is written directly and the tenders are null. The code after the branch reads the result
    // from res either way.
    if (e.stored > 0) {
        // Nothing is stored until the cashier confirms the deposit; a cancel
        // leaves the dialog with its entries.
        auto save = [&](const members::Tenders& pay, QString* movement) {
            // The lambda refers to e and res on this stack frame, so takeDeposit may call it while
            // it runs but must not keep it.
            const Outcome o = members::SaveNewMember(e, &pay, &res);
            if (o) *movement = res.movement;
            return o;
        };
        if (!ui::ensureForm(F_Hygl_Sf)->takeDeposit(e.stored, save)) return;
    } else {
        const Outcome o = members::SaveNewMember(e, nullptr, &res);
        if (!o.ok()) {
            ShowOutcome(o);
            return;
        }
    }
    m_saved = res.code;
    // The picture follows the stored row.
    const QString base = memberPictureBase(res.code);
    // The member is stored by now, so a picture failure is reported without undoing the save. A
    // browsed file wins over a photograph.
    if (!tpic->text().trimmed().isEmpty()) {
        const Outcome p = pictures::StorePicture(tpic->text().trimmed(), base);
        if (!p.ok()) ShowOutcome(p);
    } else if (m_photoPending && pictures::HasPicture(pictures::kPendingName)) {
        const Outcome p = pictures::MovePicture(pictures::kPendingName, base);
        if (!p.ok()) ShowOutcome(p);
    }
    m_photoPending = false;
    m_result = QStringLiteral("ok");
    // The message needs a deposit, the sms setting and a number that is not empty after
    // SanitizeName. The balance is the one the save returned; amount and points are the ones
    // entered.
    if (e.stored > 0 && IsTrue(cs_sms) && !SanitizeName(e.mobile).isEmpty()) {
        members::DepositMessage m;
        m.name = SanitizeName(e.name.trimmed());
        m.card = SanitizeName(e.card.trimmed());
        m.birthday = os::dateText(e.birthday);
        m.amount = e.stored;
        m.balance = res.balance;
        m.points = e.points;
        members::NotifyNewMember(m, res.code, SanitizeName(e.mobile));
    }
    WriteLog(QStringLiteral("新添加会员：") + SanitizeName(e.card.trimmed()));
    finishSave(res.code);
}

// ================================================================ modifying

TF_Hygl_Modi::TF_Hygl_Modi(QWidget* parent)
    : MemberEditor(parent, QStringLiteral("F_Hygl_Modi"), QStringLiteral("修改会员信息")) {}

void TF_Hygl_Modi::onActivate() {
    // Loading the stored points must not recalculate the level, or opening the dialog could change
    // a level that was set by hand.
    m_filling = true;
    m_result.clear();
    fillLists();
    const db::ResultSet r = MainDb()->select(QStringLiteral("select * from jxc_hyxx where hy_sn=? limit 1"), {m_code});
    auto v = [&](const char* c) {
        const int i = r.fieldIndex(QString::fromLatin1(c));
        // A missing row or column reads as a null QVariant, which becomes an empty text, 0 or an
        // unticked box below.
        return r.rows.isEmpty() || i < 0 ? QVariant() : r.rows[0][i];
    };
    auto t = [&](const char* c) { return v(c).toString(); };
    hy_bh->setText(t("hy_bh"));
    hy_name->setText(t("hy_name"));
    // A code that is not in the list gives a negative index, and setting that clears the selection
    // instead of leaving the first entry preset by fillLists.
    const int s = FindComboItemByCode(comHyyh, t("hh_sn"));
    comHyyh->setCurrentIndex(s);
    const int l = FindComboItemByCode(comHyfl, t("hl_sn"));
    comHyfl->setCurrentIndex(l);
    hy_jf->setValue(v("hy_jf").toDouble());
    // The range is widened before the value is set, so that a balance below zero, such as -25.50,
    // fits into the field.
    hy_zhje->setMinimum(-99999999.99);
    hy_zhje->setValue(v("hy_zhje").toDouble());
    chkStatus->setChecked(v("hy_status").toInt() != 0);
    chkSj->setChecked(v("hy_sj").toInt() != 0);
    const QDate today = os::Clock::today();
    const bool qx = v("hy_qx").toInt() != 0;
    chkQx->setChecked(qx);
    hy_dqrq->setEnabled(qx);
    const QDate expiry = QDate::fromString(t("hy_dqrq"), QStringLiteral("yyyy-MM-dd"));
    hy_dqrq->setDate(qx && expiry.isValid() ? expiry : today.addMonths(12));
    // A stored value may carry a time after the date. The first ten characters of 1990-05-01
    // 00:00:00 are 1990-05-01, which the strict format accepts; the full text would not parse.
    const QDate birthday = QDate::fromString(t("hy_sr").left(10), QStringLiteral("yyyy-MM-dd"));
    if (birthday.isValid()) hy_sr->setDate(birthday);
    const int sex = comSex->findText(t("hy_sex"));
    comSex->setCurrentIndex(sex < 0 ? 0 : sex);
    const std::pair<QLineEdit*, const char*> texts[] = {
        {hy_tele, "hy_tele"},   {hy_mobile, "hy_mobile"},   {hy_email, "hy_email"}, {hy_zjlx, "hy_zjlx"},
        {hy_zjhm, "hy_zjhm"},   {hy_dwzy, "hy_dwzy"},       {hy_address, "hy_address"},
        {hy_qtxx, "hy_qtxx"},   {hy_note, "hy_note"}};
    for (const auto& [e, c] : texts) e->setText(t(c));
    const QDate joined = QDate::fromString(t("hy_jrrq").left(10), QStringLiteral("yyyy-MM-dd"));
    hy_jrrq->setDate(joined.isValid() ? joined : today);
    hy_mm->clear();
    hy_mm1->clear();
    // These four are shown but cannot be typed over here. entry() still sends them along with the
    // rest.
    hy_jf->setReadOnly(true);
    hy_zhje->setReadOnly(true);
    hy_bh->setReadOnly(true);
    hy_jrrq->setReadOnly(true);
    tpic->clear();
    showPicture(pictures::LoadPicture(memberPictureBase(m_code)));
    m_filling = false;
    hy_name->setFocus();
}

void TF_Hygl_Modi::btnRPzClick() {
    // The photograph replaces the member's picture at once.
    const QString path = TakePicture(memberPictureBase(m_code));
    showPicture(path.isEmpty() ? QImage() : pictures::LoadPicture(memberPictureBase(m_code)));
}

void TF_Hygl_Modi::btnRQcClick() {
    // Deletes the stored picture at once, without waiting for the save, so leaving the dialog
    // afterwards does not bring it back. Refusing the question keeps both the picture and a newly
    // chosen path.
    if (pictures::HasPicture(memberPictureBase(m_code))) {
        if (!ui::Ask(QStringLiteral("您确定要删除当前会员的照片吗？"))) return;
        pictures::DeletePicture(memberPictureBase(m_code));
    }
    tpic->clear();
    imgPic->clear();
}

void TF_Hygl_Modi::okPressed() {
    if (!ui::ReadNumberEdits({hy_jf, hy_zhje})) return;
    const members::MemberEntry e = entry();
    if (!checkPicture()) return;
    // No separate rule check runs here as it does when adding: the service judges the entry, and a
    // refusal leaves the dialog open.
    const Outcome o = members::SaveMemberChange(m_code, e);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // A photograph taken in this dialog is already in place, so this concerns a browsed file. The
    // row is stored by now, and a failure here does not change the result.
    if (!tpic->text().trimmed().isEmpty()) {
        const Outcome p = pictures::StorePicture(tpic->text().trimmed(), memberPictureBase(m_code));
        if (!p.ok()) ShowOutcome(p);
    }
    m_result = QStringLiteral("ok");
    WriteLog(QStringLiteral("更新会员信息：") + SanitizeName(e.card.trimmed()));
    finishSave(m_code);
}

// ================================================================ password

TF_Hygl_Pwd::TF_Hygl_Pwd(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Hygl_Pwd"), QStringLiteral("修改会员密码"), QStringLiteral("修改会员密码"), {}) {
    auto* box = new QGroupBox(QStringLiteral("转出卡信息"), this);
    auto* bl = new QVBoxLayout(box);
    lblInfo = new QLabel(box);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    bl->addWidget(lblInfo);
    rootLayout()->addWidget(box);
    auto* g = new QGridLayout;
    tpwd = hyglSecret(this, "tpwd");
    tpwd2 = hyglSecret(this, "tpwd2");
    addField(g, 0, 0, QStringLiteral("新  密  码："), tpwd);
    addField(g, 1, 0, QStringLiteral("确认密码："), tpwd2);
    rootLayout()->addLayout(g);
    addOkCancelRow();
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    setMinimumWidth(360);
}

void TF_Hygl_Pwd::onActivate() {
    m_result.clear();
    // The scheme and level names come from subqueries, so a member whose codes match nothing still
    // appears, with those names blank; an inner join would drop the row. The inner limits keep a
    // repeated code from returning two values.
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select m.hy_bh, m.hy_name, (select hh_name from jxc_hyyh h where h.hh_sn=m.hh_sn limit 1), "
                       "(select hl_name from jxc_hyfl l where l.hl_sn=m.hl_sn limit 1) from jxc_hyxx m where m.hy_sn=? limit 1"),
        {m_code});
    QStringList lines;
    if (!r.rows.isEmpty()) {
        const auto& row = r.rows[0];
        lines << QStringLiteral("会员卡号：") + row[0].toString() << QStringLiteral("会员姓名：") + row[1].toString()
              << QStringLiteral("优惠类型：") + row[2].toString() << QStringLiteral("会员等级：") + row[3].toString();
    }
    lblInfo->setText(lines.join(QLatin1Char('\n')));
    tpwd->clear();
    tpwd2->clear();
    tpwd->setFocus();
}

void TF_Hygl_Pwd::okPressed() {
    // The two entries are not compared here: the service gets both, and a refusal puts the cursor
    // back in the first field.
    const Outcome o = members::SetMemberPassword(m_code, tpwd->text(), tpwd2->text());
    if (!o.ok()) {
        ShowOutcome(o);
        tpwd->setFocus();
        return;
    }
    m_result = QStringLiteral("ok");
    ui::Info(QStringLiteral("密码修改成功"));
    finishSave(m_code);
}

// ================================================================ levels

MemberLevelEditor::MemberLevelEditor(QWidget* parent, const QString& objectName, const QString& title, bool adding)
    : EditFormBase(parent, objectName, title, title, {}), m_adding(adding) {
    auto* g = new QGridLayout;
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 32);
    tzk = forms::MakeNumberEdit(this, QStringLiteral("tzk"), 2, 99.99);
    tjfxx = forms::MakeNumberEdit(this, QStringLiteral("tjfxx"), 0, 999999999);
    tjfsx = forms::MakeNumberEdit(this, QStringLiteral("tjfsx"), 0, 999999999);
    // Both ends of the range share one row label that belongs to neither, so each is given the
    // caption itself.
    for (ui::NumberEdit* e : {tjfxx, tjfsx}) e->setCaption(QStringLiteral("积分区间"));
    addField(g, 0, 0, QStringLiteral("级别名称："), tname, nullptr, 3);
    addField(g, 1, 0, QStringLiteral("级别折扣："), tzk, nullptr, 3);
    auto* range = new QHBoxLayout;
    range->addWidget(tjfxx);
    range->addWidget(new QLabel(QStringLiteral("至"), this));
    range->addWidget(tjfsx);
    addField(g, 2, 0, QStringLiteral("积分区间："), nullptr, range, 3);
    rootLayout()->addLayout(g);
    rootLayout()->addWidget(forms::MakeNote(this, QStringLiteral("折扣为1表示不打折，0.8表示按原价的80%计算。")));
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    setMinimumWidth(380);
}

void MemberLevelEditor::onActivate() {
    m_result.clear();
    // A new level starts at discount 1, which is the full price, and a points range of 1 to 1 for
    // the user to widen.
    if (m_adding) {
        tname->clear();
        tzk->setValue(1);
        tjfxx->setValue(1);
        tjfsx->setValue(1);
    } else {
        const db::ResultSet r =
            MainDb()->select(QStringLiteral("select hl_name, hl_zk, hl_jfxx, hl_jfsx from jxc_hyfl where id=?"), {m_id});
        if (!r.rows.isEmpty()) {
            tname->setText(r.rows[0][0].toString());
            tzk->setValue(r.rows[0][1].toDouble());
            tjfxx->setValue(r.rows[0][2].toDouble());
            tjfsx->setValue(r.rows[0][3].toDouble());
        }
    }
    tname->setFocus();
}

void MemberLevelEditor::okPressed() {
    if (!requireText(tname, QStringLiteral("分类名称必须填写！"))) return;
    // Tested on the text before ReadNumberEdits runs, so a blank discount gets its own message.
    if (!check(!tzk->text().trimmed().isEmpty(), tzk, QStringLiteral("折扣必须填写！"))) return;
    if (!ui::ReadNumberEdits({tzk, tjfxx, tjfsx})) return;
    // Id 0 stands for a new level. m_adding decides and not m_id, because setFormArgs stores
    // whatever key the adding dialog is opened with.
    const Outcome o = members::SaveMemberLevel(m_adding ? 0 : m_id, tname->text(), tzk->value(), tjfxx->value(),
                                               tjfsx->value());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    m_result = QStringLiteral("ok");
    finishSave(m_id);
}

TF_Hyfl_Add::TF_Hyfl_Add(QWidget* parent)
    : MemberLevelEditor(parent, QStringLiteral("F_Hyfl_Add"), QStringLiteral("增加会员等级"), true) {}
TF_Hyfl_Modi::TF_Hyfl_Modi(QWidget* parent)
    : MemberLevelEditor(parent, QStringLiteral("F_Hyfl_Modi"), QStringLiteral("修改会员等级"), false) {}

#include "moc_hygl_add.cpp"
