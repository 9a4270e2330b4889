/*
 * Keeps a stock of gift articles, with the movements of the selected one listed below. m_code ties
 * the two lists together: showMovements copies it from the current article row, and the lower
 * source reads it when it is opened. Adding, modifying and receiving go through one dialog class
 * whose mode decides the captions, the locked fields and the service call. After an accepted
 * dialog the article list is reopened at the article's code and the movements are refreshed.
 */
#include "members/zpgl2.h"

#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/members/gifts.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TF_Zpgl2* F_Zpgl2 = nullptr;
TF_Zpgl2_Add* F_Zpgl2_Add = nullptr;
TF_Zpgl2_Modi* F_Zpgl2_Modi = nullptr;
TF_Zpgl2_Jh* F_Zpgl2_Jh = nullptr;

REGISTER_FORM(TF_Zpgl2, F_Zpgl2);
REGISTER_FORM(TF_Zpgl2_Add, F_Zpgl2_Add);
REGISTER_FORM(TF_Zpgl2_Modi, F_Zpgl2_Modi);
REGISTER_FORM(TF_Zpgl2_Jh, F_Zpgl2_Jh);

namespace {

forms::QuerySource zpgl2Source(const gifts::Statement& s) { return forms::QuerySource{s.sql, s.params}; }

}  // namespace

TF_Zpgl2::TF_Zpgl2(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Zpgl2"), QStringLiteral("赠品管理"), QSize(900, 640)) {
    addToolbar({{"btnJh", QStringLiteral("进货"), &btnJh, [this] { btnJhClick(); }},
                {"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }}});
    auto* search = new QHBoxLayout;
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnCxClick(); }, this);
    tkey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    search->addLayout(captioned(QStringLiteral("输入赠品相关信息进行查询赠品："), tkey), 1);
    search->addWidget(makeTool({"btnCx", QStringLiteral("查询(F2)"), &btnCx, [this] { btnCxClick(); }}));
    rootLayout()->addLayout(search);
    articles = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                       {{"zp_sn", QStringLiteral("赠品编号"), 100},
                        {"zp_name", QStringLiteral("赠品名称"), 220},
                        {"zp_jm", QStringLiteral("简码"), 100},
                        {"zp_sl", QStringLiteral("库存数量"), 100, Kind::Qty, true},
                        {"zp_jf", QStringLiteral("兑换积分"), 100}},
                       QStringLiteral("zp_sn"));
    articles->setSource([this] { return zpgl2Source(gifts::ArticlesStatement(tkey->text())); });
    // Reloads the movements when the selection reaches another article. Comparing with m_code
    // skips the query when the signal comes but the article is still the same, as when the list is
    // reloaded around it.
    connect(articles->grid(), &ui::DataGrid::currentRowChanged, this, [this] {
        if (articles->value(QStringLiteral("zp_sn")) != m_code) showMovements();
    });

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("单据的详细信息："), this));
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    lName->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    head->addWidget(lName);
    head->addStretch();
    // A change of period concerns the lower list alone, so its callback refreshes the movements
    // and leaves the articles as they are.
    period = makePeriod(QStringLiteral("dtpFrom"), QStringLiteral("dtpTo"), [this] { showMovements(); }, this);
    head->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    head->addWidget(period.from);
    head->addWidget(new QLabel(QStringLiteral("至"), this));
    head->addWidget(period.to);
    head->addWidget(period.presets);
    head->addWidget(makeTool({"btnCx2", QStringLiteral("查询(F3)"), &btnCx2, [this] { showMovements(); }}));
    rootLayout()->addLayout(head);
    movements = addView(rootLayout(), this, QStringLiteral("cxGrid2"),
                        {{"zp_note", QStringLiteral("业务类型"), 90},
                         {"zp_jhrq", QStringLiteral("业务日期"), 150},
                         {"zp_sn", QStringLiteral("赠品编号"), 100},
                         {"zp_name", QStringLiteral("赠品名称"), 200},
                         {"zp_sl", QStringLiteral("业务数量"), 100, Kind::Qty, true},
                         {"a_name", QStringLiteral("操作员"), 90}},
                        QStringLiteral("zp_note"));
    movements->setSource(
        [this] { return zpgl2Source(gifts::MovementsStatement(m_code, period.from->date(), period.to->date())); });
    setCurrentView(articles);
    setF2Action([this] { btnCxClick(); });
}

void TF_Zpgl2::onActivate() {
    tkey->clear();
    lName->clear();
    resetPeriod(period);
    btnCxClick();
}

void TF_Zpgl2::keyPressEvent(QKeyEvent* e) {
    // F3 is taken here and not passed on; other keys go to the base class, F2 reaching its search
    // through setF2Action.
    if (e->key() == Qt::Key_F3) return showMovements();
    forms::QueryFormBase::keyPressEvent(e);
}

void TF_Zpgl2::btnCxClick() {
    articles->open();
    // Called outright and not left to the row signal: if the same article is current after the
    // search, the handler sees an unchanged code and would leave old movements on show.
    showMovements();
}

// Brings the code, the name label and the lower list in line with the current article. With no
// article all three are emptied, and the lower list is closed rather than queried with an empty
// code. Clearing m_code also makes the next article found count as a change.
void TF_Zpgl2::showMovements() {
    if (!articles->hasRows()) {
        m_code.clear();
        lName->clear();
        movements->close();
        return;
    }
    // Must be set before movements->open(), whose source reads m_code and not the grid.
    m_code = articles->value(QStringLiteral("zp_sn"));
    lName->setText(articles->value(QStringLiteral("zp_name")));
    movements->open();
}

void TF_Zpgl2::btnAddClick() {
    TF_Zpgl2_Add* d = ui::ensureForm(F_Zpgl2_Add);
    d->setFormArgs({});
    if (ui::showModal(d) != QDialog::Accepted) return;
    // The code is taken from the dialog's field after it has closed, trimmed so that spaces typed
    // around it do not spoil the search for the new row.
    articles->open(QStringLiteral("zp_sn"), d->tsn->text().trimmed());
    showMovements();
}

void TF_Zpgl2::btnModiClick() {
    if (!articles->hasRows()) return;
    TF_Zpgl2_Modi* d = ui::ensureForm(F_Zpgl2_Modi);
    d->setFormArgs({{}, articles->value(QStringLiteral("zp_sn"))});
    if (ui::showModal(d) != QDialog::Accepted) return;
    // Uses the code as edited, not the one the dialog was opened with: an article without receipts
    // can be given a new code, and the old one would then find no row.
    articles->open(QStringLiteral("zp_sn"), d->tsn->text().trimmed());
    showMovements();
}

void TF_Zpgl2::btnJhClick() {
    if (!articles->hasRows()) return;
    // Kept from before the dialog; a receipt cannot change the code, so the same value finds the
    // row again.
    const QString code = articles->value(QStringLiteral("zp_sn"));
    TF_Zpgl2_Jh* d = ui::ensureForm(F_Zpgl2_Jh);
    d->setFormArgs({{}, code});
    if (ui::showModal(d) != QDialog::Accepted) return;
    articles->open(QStringLiteral("zp_sn"), code);
    showMovements();
}

void TF_Zpgl2::btnDelClick() {
    if (!articles->hasRows()) return;
    const QString code = articles->value(QStringLiteral("zp_sn"));
    // Checked before the question, so the operator is not asked to confirm a deletion that would
    // be turned down anyway.
    if (gifts::HasReceipts(code)) return ui::Info(QStringLiteral("该赠品已经发生过业务，不能删除！"));
    if (!ui::Ask(QStringLiteral("您确定要删除该赠品信息吗？"))) return;
    const Outcome o = gifts::DeleteArticle(code);
    if (!o.ok()) ShowOutcome(o);
    // The search is repeated after success and after a refusal; if the list is now empty, this
    // also clears the name and the movements.
    btnCxClick();
}

// ------------------------------------------------------------------ dialogs

GiftArticleDialog::GiftArticleDialog(QWidget* parent, Mode mode, const QString& objectName, const QString& title)
    : ui::BaseDialog(parent), m_mode(mode) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* v = new QVBoxLayout(this);
    group = new QGroupBox(mode == Mode::Receive ? QStringLiteral("进货信息") : QStringLiteral("赠品信息"), this);
    auto* form = new QFormLayout(group);
    tsn = forms::MakeLineEdit(group, QStringLiteral("tsn"), 8);
    forms::RefuseSearchKeyChars(tsn);
    tname = forms::MakeLineEdit(group, QStringLiteral("tname"), 32);
    forms::RefuseSearchKeyChars(tname);
    tname->setMinimumWidth(220);
    tsl = forms::MakeNumberEdit(group, QStringLiteral("tsl"), 2, 999999999);
    // One field with two roles: the quantity received in Receive mode, the points price in the
    // others. The object name and the caption follow the role, while the code reaches it as tjf in
    // every mode.
    tjf = forms::MakeNumberEdit(group, mode == Mode::Receive ? QStringLiteral("tjh") : QStringLiteral("tjf"), 0, 999999);
    form->addRow(QStringLiteral("赠品编号："), tsn);
    form->addRow(QStringLiteral("赠品名称："), tname);
    form->addRow(QStringLiteral("库存数量："), tsl);
    form->addRow(mode == Mode::Receive ? QStringLiteral("进货数量：") : QStringLiteral("兑换积分："), tjf);
    v->addWidget(group);
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// Fills the dialog for one use and must run before each showing, as the dialog objects are reused.
// In Add mode nothing is read, so the fields show a default Article and what was typed last time
// is gone.
void GiftArticleDialog::setFormArgs(const forms::FormArgs& args) {
    m_code = args.key.toString();
    gifts::Article a;
    if (m_mode != Mode::Add) gifts::ReadArticle(m_code, &a);
    tsn->setText(a.code);
    tname->setText(a.name);
    tsl->setValue(a.count);
    // A receipt starts from 0, not from the article's points: for an article priced at 50 points,
    // Modify shows 50 and Receive shows 0.
    tjf->setValue(m_mode == Mode::Receive ? 0 : a.points);
    // A received article keeps its code, name and count; a receipt changes
    // only its quantity.
    const bool fixed = m_mode == Mode::Receive || (m_mode == Mode::Modify && gifts::HasReceipts(m_code));
    // Enabled is set both ways because one Modify dialog serves articles with and without receipts
    // in turn. The casts give the list a single element type, which the braces need. tjf is left
    // out, so the points or the quantity can be entered in each mode.
    for (QWidget* w : {static_cast<QWidget*>(tsn), static_cast<QWidget*>(tname), static_cast<QWidget*>(tsl)})
        w->setEnabled(!fixed);
}

void GiftArticleDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A disabled field cannot take the focus, so when the code is locked the cursor goes to the
    // one field still open. Decided at each showing, since the lock depends on the article.
    QWidget* first = tsn->isEnabled() ? static_cast<QWidget*>(tsn) : static_cast<QWidget*>(tjf);
    first->setFocus();
}

void GiftArticleDialog::btnOKClick() {
    // If either number is turned down, nothing is sent and the dialog stays open.
    if (!ui::ReadNumberEdits({tsl, tjf})) return;
    const gifts::Article a{tsn->text(), tname->text(), tsl->value(), tjf->value()};
    Outcome o;
    switch (m_mode) {
    case Mode::Add: o = gifts::AddArticle(a); break;
    // m_code names the article as it was opened and a.code holds what the field says now. Opened
    // as "A1" and edited to "A2", the service gets both and can tell which article is meant.
    case Mode::Modify: o = gifts::ModifyArticle(m_code, a); break;
    // Passes the quantity alone; the code, name and count in a are not used for a receipt.
    case Mode::Receive: o = gifts::ReceiveArticle(m_code, tjf->value()); break;
    }
    if (!o.ok()) return ShowOutcome(o);
    accept();
}

// The three dialogs differ in mode, object name and title; their behaviour is in
// GiftArticleDialog, where the mode is tested.
TF_Zpgl2_Add::TF_Zpgl2_Add(QWidget* parent)
    : GiftArticleDialog(parent, Mode::Add, QStringLiteral("F_Zpgl2_Add"), QStringLiteral("增加赠品信息")) {}
TF_Zpgl2_Modi::TF_Zpgl2_Modi(QWidget* parent)
    : GiftArticleDialog(parent, Mode::Modify, QStringLiteral("F_Zpgl2_Modi"), QStringLiteral("修改赠品信息")) {}
TF_Zpgl2_Jh::TF_Zpgl2_Jh(QWidget* parent)
    : GiftArticleDialog(parent, Mode::Receive, QStringLiteral("F_Zpgl2_Jh"), QStringLiteral("赠品进货")) {}

#include "moc_zpgl2.cpp"
