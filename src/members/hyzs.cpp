/*
 * Edits discount schemes and top-up gift rules, leaving every write to membersettings. The opener
 * calls setFormArgs before a dialog is shown; this resets or loads its fields, and the save then
 * packs them into a plain struct for the service. The service answers with an Outcome: a refusal
 * is shown and leaves the dialog open, a success sets m_result and accepts. The rule list runs the
 * rule dialog modally and reads its rows again afterwards, whatever the answer. Both kinds of
 * dialog store combo box positions as numbers, so the order of the texts in those boxes matters.
 */
#include "members/hyzs.h"

#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/members/membersettings.h"
#include "services/posting/posting_sql.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TF_Hyyh_Add* F_Hyyh_Add = nullptr;
TF_Hyyh_Modi* F_Hyyh_Modi = nullptr;
TF_Hyzs* F_Hyzs = nullptr;
TF_Hyzs_Sele* F_Hyzs_Sele = nullptr;

REGISTER_FORM(TF_Hyyh_Add, F_Hyyh_Add);
REGISTER_FORM(TF_Hyyh_Modi, F_Hyyh_Modi);
REGISTER_FORM(TF_Hyzs, F_Hyzs);
REGISTER_FORM(TF_Hyzs_Sele, F_Hyzs_Sele);

namespace {

// A figure of a scheme or a rule, named by `caption` when refused.
ui::NumberEdit* hyzsMoney(QWidget* parent, const char* name, const QString& caption, double maximum, int decimals = 2) {
    // MakeNumberEdit takes the decimals before the maximum, the reverse of this helper's own
    // order. Both are numbers, so a swapped call would still compile and give a wrong limit.
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, QString::fromLatin1(name), decimals, maximum);
    e->setCaption(caption);
    e->setFixedWidth(110);
    return e;
}

// Shown by kindChanged when a second top-up gift scheme is chosen; one such scheme may exist, and
// its rules are edited in the rule list instead.
const QString kHyzsGiftOnce = QStringLiteral("充值赠送只能增加一次！");

}  // namespace

// ------------------------------------------------------------ scheme dialogs

SchemeEditor::SchemeEditor(QWidget* parent, const QString& objectName, bool adding)
    : ui::BaseDialog(parent), m_adding(adding) {
    // The object name tells the two subclasses apart, while `adding` picks the caption of the name
    // field and decides whether the kind can be chosen. The kind list stays empty until
    // setFormArgs fills it.
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("优惠方式设置"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 32);
    forms::RefuseSearchKeyChars(tname);
    comZl = new QComboBox(this);
    comZl->setObjectName(QStringLiteral("comZl"));
    g->addWidget(new QLabel(adding ? QStringLiteral("优惠名称：") : QStringLiteral("会员卡名称："), this), 0, 0);
    g->addWidget(tname, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("优惠种类："), this), 1, 0);
    g->addWidget(comZl, 1, 1);
    v->addLayout(g);

    // All three panels go into the same column and nothing here hides any of them. setFormArgs
    // must run before the dialog is shown, because its showPanel call leaves just the one that
    // belongs to the kind.
    panelCoef = new QWidget(this);
    panelCoef->setObjectName(QStringLiteral("panelCoef"));
    auto* hc = new QHBoxLayout(panelCoef);
    // A multiplier, so 1 is the neutral value that the other methods reset it to. By the label's
    // formula a deposit of 100 with 1.2 here counts as 120.
    tyh1 = hyzsMoney(panelCoef, "tyh1", QStringLiteral("所存金额倍数"), 99999, 2);
    hc->addWidget(new QLabel(QStringLiteral("实际存款=所存金额 X "), panelCoef));
    hc->addWidget(tyh1);
    hc->addStretch();
    v->addWidget(panelCoef);

    panelCash = new QWidget(this);
    panelCash->setObjectName(QStringLiteral("panelCash"));
    auto* hk = new QHBoxLayout(panelCash);
    tyh2 = hyzsMoney(panelCash, "tyh2", QStringLiteral("累计消费"), 99999.99);
    tyh3 = hyzsMoney(panelCash, "tyh3", QStringLiteral("转换现金"), 999999.99);
    hk->addWidget(new QLabel(QStringLiteral("累计消费"), panelCash));
    hk->addWidget(tyh2);
    hk->addWidget(new QLabel(QStringLiteral("转换现金"), panelCash));
    hk->addWidget(tyh3);
    hk->addStretch();
    v->addWidget(panelCash);

    panelGift = new QWidget(this);
    panelGift->setObjectName(QStringLiteral("panelGift"));
    auto* hg = new QHBoxLayout(panelGift);
    btnZs = forms::MakeButton(panelGift, QStringLiteral("btnZs"), QStringLiteral("充值赠送金额设置"), 160);
    hg->addWidget(btnZs);
    hg->addStretch();
    v->addWidget(panelGift);
    connect(btnZs, &QPushButton::clicked, this, [this] { btnZsClick(); });

    forms::AddDialogButtons(this, v, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // activated comes from the operator's choice and not from setCurrentIndex. With
    // currentIndexChanged, setFormArgs would set off kindChanged and its check for an existing
    // gift scheme while a scheme is being loaded.
    connect(comZl, &QComboBox::activated, this, [this](int i) { kindChanged(i); });
    // An existing scheme keeps its kind. The disabled box cannot send activated, so kindChanged is
    // reached in the adding dialog alone.
    comZl->setEnabled(adding);
    setMinimumWidth(440);
}

// Takes the position in comZl and compares it with the membersettings constants, which works as
// long as SchemeKindTexts lists the kinds in the order of those constants.
void SchemeEditor::showPanel(int kind) {
    panelCoef->setVisible(kind == membersettings::DepositBonus);
    panelCash->setVisible(kind == membersettings::ConsumptionToCash);
    panelGift->setVisible(kind == membersettings::TopUpGift);
}

// Starts the figures afresh for the chosen kind, so that numbers typed for another kind are not
// saved with this one. The button and m_giftExists are reset first because an earlier choice of
// the gift kind may have locked the save.
void SchemeEditor::kindChanged(int kind) {
    btnSave->setEnabled(true);
    m_giftExists = false;
    showPanel(kind);
    tyh1->setValue(1);
    tyh2->setValue(0);
    tyh3->setValue(0);
    // The service is asked just for the gift kind. If a gift scheme is there, saving is locked,
    // but m_giftExists lets btnZs still lead to the rule list.
    if (kind == membersettings::TopUpGift && membersettings::GiftSchemeExists()) {
        ui::Info(kHyzsGiftOnce);
        btnSave->setEnabled(false);
        m_giftExists = true;
    }
}

// Clears what an earlier showing left behind: the answer, the gift flag and a locked save button.
// In adding mode the key is ignored and the id stays 0.
void SchemeEditor::setFormArgs(const forms::FormArgs& args) {
    m_result.clear();
    m_giftExists = false;
    m_id = m_adding ? 0 : args.key.toLongLong();
    btnSave->setEnabled(true);
    // Emptied before it is filled, or each further opening would add the texts once more and shift
    // no longer matching positions into the list.
    comZl->clear();
    comZl->addItems(membersettings::SchemeKindTexts());
    if (m_adding) {
        comZl->setCurrentIndex(0);
        tname->clear();
        showPanel(0);
        tyh1->setValue(1);
        tyh2->setValue(0);
        tyh3->setValue(0);
    } else {
        const db::ResultSet r = MainDb()->select(
            QStringLiteral("select hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3 from jxc_hyyh where id=?"), {m_id});
        if (!r.rows.isEmpty()) {
            // Keeps a stored kind within the three positions of the list: 7 becomes 2, -1 becomes
            // 0, and a null reads as 0.
            const int kind = qBound(0, r.rows[0][1].toInt(), 2);
            tname->setText(r.rows[0][0].toString());
            comZl->setCurrentIndex(kind);
            showPanel(kind);
            // Figures that do not belong to the kind get the same defaults as in kindChanged. A
            // scheme of kind 1 with 5 in hh_yh1 still loads 1 into tyh1, and that 1 is what a save
            // passes on.
            tyh1->setValue(kind == 0 ? r.rows[0][2].toDouble() : 1);
            tyh2->setValue(kind == 1 ? r.rows[0][3].toDouble() : 0);
            tyh3->setValue(kind == 1 ? r.rows[0][4].toDouble() : 0);
            // When the scheme being edited is the gift scheme itself, it already exists, so btnZs
            // can go straight to the rules without saving first.
            m_giftExists = kind == membersettings::TopUpGift;
        }
    }
    tname->setFocus();
}

// The key reaches the save without going through the button, so the disabled state has to be
// tested here too; otherwise a locked second gift scheme could still be submitted.
void SchemeEditor::okPressed() {
    if (btnSave->isEnabled()) btnSaveClick();
}

void SchemeEditor::btnSaveClick() {
    // Hidden fields are read along with the visible one. They pass because setFormArgs and
    // kindChanged leave defaults in them. A refused figure ends the save before value() is used.
    if (!ui::ReadNumberEdits({tyh1, tyh2, tyh3})) return;
    // Filled by position: name, kind, then the three figures in the order tyh1, tyh2, tyh3. A
    // change in the order of Scheme's members must be followed here.
    const membersettings::Scheme s{tname->text(), comZl->currentIndex(), tyh1->value(), tyh2->value(), tyh3->value()};
    const Outcome o = m_adding ? membersettings::AddScheme(s) : membersettings::ModifyScheme(m_id, s);
    if (!o.ok()) {
        // The dialog stays open with its entries, and m_result remains empty, so closing it
        // afterwards does not look like a save to the opener.
        ShowOutcome(o);
        tname->setFocus();
        return;
    }
    if (s.kind == membersettings::TopUpGift) m_result = QStringLiteral("zs");
    else m_result = QStringLiteral("ok");
    accept();
}

// The button sits on the gift panel, so the kind is the gift kind here. Without an existing gift
// scheme the save runs first and itself answers "zs"; with one, the same answer is given and
// nothing is written, not even a changed name.
void SchemeEditor::btnZsClick() {
    if (!m_giftExists) return btnSaveClick();
    m_result = QStringLiteral("zs");
    accept();
}

// The two dialogs share all their code; the flag alone decides between AddScheme and ModifyScheme.
TF_Hyyh_Add::TF_Hyyh_Add(QWidget* parent) : SchemeEditor(parent, QStringLiteral("F_Hyyh_Add"), true) {}
TF_Hyyh_Modi::TF_Hyyh_Modi(QWidget* parent) : SchemeEditor(parent, QStringLiteral("F_Hyyh_Modi"), false) {}

// ------------------------------------------------------------ rule list

TF_Hyzs::TF_Hyzs(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Hyzs"), QStringLiteral("会员充值赠送设置"), QSize(820, 520)) {
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                stretch(),
                {"btn_Exit", QStringLiteral("退出"), &btn_Exit, [this] { reject(); }}});
    // The change and delete buttons read a field `id` that is not among these columns, so the
    // rules statement has to select it beside the hs_ fields.
    Q_GhsDJ = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                      {{"hs_sn", QStringLiteral("编号"), 70},
                       {"hs_czje", QStringLiteral("充值金额"), 90, Kind::Price, true},
                       {"hs_zsje", QStringLiteral("赠送金额"), 90, Kind::Price},
                       {"hs_myje", QStringLiteral("每次金额"), 90, Kind::Price},
                       {"hs_note", QStringLiteral("说明"), 380}},
                      QStringLiteral("hs_sn"));
    Q_GhsDJ->setSource([] {
        const membersettings::Statement s = membersettings::GiftRulesStatement();
        return forms::QuerySource{s.sql, s.params};
    });
    // A double click takes the same path as the button, including its test for an empty list.
    connect(Q_GhsDJ->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ModiClick(); });
    setCurrentView(Q_GhsDJ);
}

void TF_Hyzs::onActivate() { Q_GhsDJ->open(); }

// The empty key becomes id 0, which adding does not use. The list is read again even after a
// cancel, which changes nothing on screen.
void TF_Hyzs::btn_AddClick() {
    TF_Hyzs_Sele* d = ui::ensureForm(F_Hyzs_Sele);
    d->setFormArgs({QStringLiteral("add"), {}});
    ui::showModal(d);
    Q_GhsDJ->open();
}

void TF_Hyzs::btn_ModiClick() {
    if (!Q_GhsDJ->hasRows()) return;
    // Taken before the dialog runs and used twice: as the key of the rule to load, and with its
    // field name for open(), to find the edited row again in the reloaded list.
    const qint64 id = Q_GhsDJ->value(QStringLiteral("id")).toLongLong();
    TF_Hyzs_Sele* d = ui::ensureForm(F_Hyzs_Sele);
    d->setFormArgs({QStringLiteral("modi"), id});
    ui::showModal(d);
    Q_GhsDJ->open(QStringLiteral("id"), id);
}

void TF_Hyzs::btn_DeleClick() {
    // Without a row there is no id to delete, so the question is not asked either.
    if (!Q_GhsDJ->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除该充值赠送信息吗！"))) return;
    membersettings::DeleteGiftRule(Q_GhsDJ->value(QStringLiteral("id")).toLongLong());
    Q_GhsDJ->open();
}

void TF_Hyzs::btn_ExportClick() { exportView(Q_GhsDJ, QStringLiteral("会员充值赠送设置")); }

// ------------------------------------------------------------ rule dialog

TF_Hyzs_Sele::TF_Hyzs_Sele(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Hyzs_Sele"));
    setWindowTitle(QStringLiteral("充值赠送设置"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    tczje = hyzsMoney(this, "tczje", QStringLiteral("充值"), 999999.99);
    tzsje = hyzsMoney(this, "tzsje", QStringLiteral("赠送"), 999999.99);
    comZsfs = new QComboBox(this);
    comZsfs->setObjectName(QStringLiteral("comZsfs"));
    // The position in this list is the value stored in hs_zsfs; position 0 is the mode that has no
    // amount per time.
    comZsfs->addItems(membersettings::GiftModeTexts());
    tmyje = hyzsMoney(this, "tmyje", QStringLiteral("每次赠送"), 999999.99);
    lblMyje = new QLabel(QStringLiteral("每次赠送："), this);
    g->addWidget(new QLabel(QStringLiteral("充值："), this), 0, 0);
    g->addWidget(tczje, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("赠送："), this), 1, 0);
    g->addWidget(tzsje, 1, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("赠送方式："), this), 2, 0);
    g->addWidget(comZsfs, 2, 1);
    g->addWidget(lblMyje, 3, 0);
    g->addWidget(tmyje, 3, 1, Qt::AlignLeft);
    v->addLayout(g);
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Unlike activated, this signal also follows setCurrentIndex, but just when the position
    // really changes. Going from 0 to 0 sends nothing, which is why setFormArgs sets the
    // visibility itself.
    connect(comZsfs, &QComboBox::currentIndexChanged, this, [this](int i) {
        lblMyje->setVisible(i > 0);
        tmyje->setVisible(i > 0);
    });
    setMinimumWidth(420);
}

// Any mode other than "modi" counts as adding and starts with zeros; the same zeros stand when the
// rule's row is no longer found.
void TF_Hyzs_Sele::setFormArgs(const forms::FormArgs& args) {
    m_result.clear();
    m_mode = args.mode;
    m_id = args.key.toLongLong();
    for (ui::NumberEdit* e : {tczje, tzsje, tmyje}) ApplyPriceFormatToEdit(e);
    double topUp = 0, gift = 0, each = 0;
    int mode = 0;
    if (m_mode == QLatin1String("modi")) {
        const db::ResultSet r = MainDb()->select(
            QStringLiteral("select hs_czje, hs_zsje, hs_zsfs, hs_myje from jxc_hyczzs where id=?"), {m_id});
        if (!r.rows.isEmpty()) {
            topUp = r.rows[0][0].toDouble();
            gift = r.rows[0][1].toDouble();
            // Five gift modes are accepted, 0 to 4; a stored 9 opens as 4 and a null as 0.
            mode = qBound(0, r.rows[0][2].toInt(), 4);
            each = r.rows[0][3].toDouble();
        }
    }
    tczje->setValue(topUp);
    tzsje->setValue(gift);
    comZsfs->setCurrentIndex(mode);
    lblMyje->setVisible(mode > 0);
    tmyje->setVisible(mode > 0);
    tmyje->setValue(each);
    tczje->setFocus();
    tczje->selectAll();
}

void TF_Hyzs_Sele::btnOKClick() {
    // The hidden field may still hold an amount from another mode: after typing 50 under mode 2
    // and switching back to 0, the rule is saved with 0. It is cleared before the fields are read,
    // so hidden text cannot hold up the save.
    if (comZsfs->currentIndex() == 0) tmyje->setValue(0);
    if (!ui::ReadNumberEdits({tczje, tzsje, tmyje})) return;
    // Filled by position: top-up, gift, mode, amount per time. Three of the four are amounts, so a
    // mix-up would go unnoticed by the compiler.
    const membersettings::GiftRule r{tczje->value(), tzsje->value(), comZsfs->currentIndex(), tmyje->value()};
    const Outcome o = m_mode == QLatin1String("modi") ? membersettings::ModifyGiftRule(m_id, r)
                                                      : membersettings::AddGiftRule(r);
    if (!o.ok()) {
        ShowOutcome(o);
        tczje->setFocus();
        return;
    }
    m_result = QStringLiteral("ok");
    accept();
}

#include "moc_hyzs.cpp"
