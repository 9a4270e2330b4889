/*
 * Exchanges gifts for a member's points, or hands them to a walk-in customer, as one numbered
 * document at a time. startDocument() takes a number and resets the window; each gift picked is
 * stored at once as a line under m_number, and the grid rereads the lines from there. btnOkClick()
 * posts the document and starts the next one, while reject() asks what to do with lines not yet
 * posted. m_number ties these steps together, so it must follow any number the services give back.
 */
#include "members/dhzp.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "forms/pickerpanel.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/lookups.h"


#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TF_Dhzp* F_Dhzp = nullptr;

REGISTER_FORM(TF_Dhzp, F_Dhzp);

namespace {

// Makes a box that only displays a value: it cannot be edited, and without a focus policy the Tab
// key passes it by. The parent owns it.
QLineEdit* dhzpShownField(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(width);
    return e;
}

}  // namespace

TF_Dhzp::TF_Dhzp(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Dhzp"), QStringLiteral("兑换赠品"), QSize(860, 580)) {
    // ------------------------------------------------------------ header
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("兑换单号："), this));
    lDjh = new QLabel(this);
    lDjh->setObjectName(QStringLiteral("lDjh"));
    lDjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lDjh->setMinimumWidth(130);
    head->addWidget(lDjh);
    head->addSpacing(16);
    thy = makeSearchField(QStringLiteral("thy"), 32, [this] { memberSearch(); }, this);
    thy->setMinimumWidth(160);
    head->addLayout(captioned(QStringLiteral("会员卡号或电话(F6)："), thy));
    cbPt = new QCheckBox(QStringLiteral("普通顾客(F7)"), this);
    cbPt->setObjectName(QStringLiteral("cbPt"));
    // Uses clicked, which setChecked() does not send, so the reset in startDocument() does not run
    // walkInClicked(). F7 calls click(), which does send it.
    connect(cbPt, &QCheckBox::clicked, this, [this] { walkInClicked(); });
    head->addWidget(cbPt);
    head->addStretch();
    rootLayout()->addLayout(head);

    auto* member = new QHBoxLayout;
    lHybh = dhzpShownField(this, "lHybh", 120);
    lHyname = dhzpShownField(this, "lHyname", 130);
    lHyjb = dhzpShownField(this, "lHyjb", 100);
    lHyjf = dhzpShownField(this, "lHyjf", 90);
    member->addLayout(captioned(QStringLiteral("会员编号："), lHybh));
    member->addLayout(captioned(QStringLiteral("会员名称："), lHyname));
    member->addLayout(captioned(QStringLiteral("会员级别："), lHyjb));
    member->addLayout(captioned(QStringLiteral("会员积分："), lHyjf));
    member->addStretch();
    rootLayout()->addLayout(member);

    // ------------------------------------------------------------ toolbar
    auto* tools = new QHBoxLayout;
    tgoods = forms::MakeLineEdit(this, QStringLiteral("tgoods"), 32);
    forms::RefuseSearchKeyChars(tgoods);
    tgoods->setMinimumWidth(150);
    tools->addLayout(captioned(QStringLiteral("赠品名称(F2)："), tgoods));
    btnGoods = forms::MakeButton(this, QStringLiteral("btnGoods"), QStringLiteral("…"), 28);
    btnGoods->setFixedWidth(28);
    connect(btnGoods, &QPushButton::clicked, this, [this] { btnGoodsClick(); });
    tools->addWidget(btnGoods);
    tools->addSpacing(8);
    cbCk = new QComboBox(this);
    cbCk->setObjectName(QStringLiteral("cbCk"));
    cbCk->setMinimumWidth(120);
    tools->addLayout(captioned(QStringLiteral("选择仓库："), cbCk));
    addToolbar({stretch(),
                {"btnDel", QStringLiteral("删除(F3)"), &btnDel, [this] { btnDelClick(); }},
                {"btnSl", QStringLiteral("数量(F4)"), &btnSl, [this] { btnSlClick(); }},
                {"btnOk", QStringLiteral("确定(F5)"), &btnOk, [this] { btnOkClick(); }},
                {"btnExit", QStringLiteral("退出(Esc)"), &btnExit, [this] { reject(); }}},
               tools, this);
    rootLayout()->addLayout(tools);

    // ------------------------------------------------------------ lines
    lines = addView(rootLayout(), this, QStringLiteral("cxGrid1"),
                    {{"g_sn", QStringLiteral("赠品编号"), 110},
                     {"g_name", QStringLiteral("赠品名称"), 260},
                     {"dh_zpjf", QStringLiteral("兑换积分"), 90},
                     {"dh_sl", QStringLiteral("数量"), 80, Kind::Qty},
                     {"dh_jf", QStringLiteral("总积分"), 90}},
                    QStringLiteral("g_sn"));
    // Reads m_number each time the lines are opened, so a changed number needs only openLines()
    // and no new source.
    lines->setSource([this] {
        const gifts::Statement s = gifts::LinesStatement(m_number);
        return forms::QuerySource{s.sql, s.params};
    });
    setCurrentView(lines);

    // ------------------------------------------------------------ gift picker
    picker = new forms::PickerPanel(this, QStringLiteral("pnlGoods"));
    picker->setColumns({{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 180},
                        {QStringLiteral("g_zpjf"), QStringLiteral("兑换积分"), 70},
                        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                        {QStringLiteral("gg_name"), QStringLiteral("款型说明"), 90},
                        {QStringLiteral("color_name"), QStringLiteral("颜色"), 70},
                        {QStringLiteral("kc_sl"), QStringLiteral("当前库存"), 70}});
    picker->setKeyFields(QStringLiteral("g_sn"), QStringLiteral("g_name"));
    picker->setSearchFields({QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    picker->setPanelSize(QSize(700, 320));
    // The warehouse's gifts are set before the panel reads the typed text.
    connect(tgoods, &QLineEdit::textEdited, this, [this] { setPickerStatement(); });
    // Qt runs slots in the order they were connected, so attaching the panel after the connection
    // above is what gives it the fresh statement. Swapping the two would let it search with the
    // previous one.
    picker->attachEdit(tgoods);
    // A pick goes straight on to become a line. The key is kept in m_picked because the edit holds
    // only the name, and addGoods() takes the gift from that member.
    connect(picker, &forms::PickerPanel::picked, this, [this](const QString& key, const QString& name) {
        tgoods->setText(name);
        m_picked = key;
        addGoods();
    });

    // ------------------------------------------------------------ quantity panel
    pnlSl = new QFrame(this);
    pnlSl->setObjectName(QStringLiteral("pnlSl"));
    pnlSl->setFrameShape(QFrame::StyledPanel);
    pnlSl->setAutoFillBackground(true);
    auto* sv = new QVBoxLayout(pnlSl);
    lSlName = new QLabel(pnlSl);
    lSlName->setObjectName(QStringLiteral("lSlName"));
    lSlOld = new QLabel(pnlSl);
    lSlOld->setObjectName(QStringLiteral("lSlOld"));
    tSlNew = forms::MakeNumberEdit(pnlSl, QStringLiteral("tSlNew"), 0, 999999);
    sv->addLayout(captioned(QStringLiteral("商品名称："), lSlName));
    sv->addLayout(captioned(QStringLiteral("原  数  量："), lSlOld));
    sv->addLayout(captioned(QStringLiteral("新  数  量："), tSlNew));
    auto* sb = new QHBoxLayout;
    sb->addStretch();
    btnSlOk = forms::MakeButton(pnlSl, QStringLiteral("btnSlOk"), QStringLiteral("确定"), 72);
    btnSlExit = forms::MakeButton(pnlSl, QStringLiteral("btnSlExit"), QStringLiteral("退出"), 72);
    connect(btnSlOk, &QPushButton::clicked, this, [this] { btnSlOkClick(); });
    connect(btnSlExit, &QPushButton::clicked, this, [this] { pnlSl->hide(); });
    sb->addWidget(btnSlOk);
    sb->addWidget(btnSlExit);
    sv->addLayout(sb);
    // The panel is in no layout, so it is sized here and placed by btnSlClick(). It has to be
    // hidden explicitly, or it would appear together with the window.
    pnlSl->resize(320, 150);
    pnlSl->hide();

    setF2Action([this] { tgoods->setFocus(); });
}

// The card set for this opening is used once: it is copied and cleared, so the next opening does
// not bring up the same member again.
void TF_Dhzp::onActivate() {
    const QString card = m_card;
    m_card.clear();
    startDocument(card);
}

// Resets everything that belongs to the last document before a card is looked up. Opening the
// window and a successful posting both pass through here, so new state for a document should be
// reset here too.
void TF_Dhzp::startDocument(const QString& card) {
    m_picked.clear();
    m_number = gifts::DocumentNumber();
    lDjh->setText(m_number);
    cbPt->setChecked(false);
    thy->setEnabled(true);
    thy->clear();
    tgoods->clear();
    clearMember();
    picker->hidePanel();
    pnlSl->hide();
    FillWarehouseChoice(cbCk, forms::WarehouseChoice::NoAll);
    // The default warehouse is selected only if the list has it; otherwise the selection left by
    // the filling stays.
    const int i = cbCk->findText(GetDefaultWarehouseName());
    if (i >= 0) cbCk->setCurrentIndex(i);
    cbCk->setEnabled(true);
    openLines();
    // Comes last because the steps above clear the card field and the member, and memberSearch()
    // reads the card from that field.
    if (!card.isEmpty()) {
        thy->setText(card);
        memberSearch();
    }
}

// Empties the stored member together with the boxes, so that what is shown and what is posted stay
// the same.
void TF_Dhzp::clearMember() {
    m_member = gifts::Member{};
    for (QLineEdit* e : {lHybh, lHyname, lHyjb, lHyjf}) e->clear();
}

// Use this after adding or deleting lines. While there are lines the warehouse is locked, because
// adding a gift and posting both use the one selected; changing it in between would post the lines
// against another warehouse. Deleting the last line unlocks it.
void TF_Dhzp::openLines() {
    lines->open();
    cbCk->setEnabled(!lines->hasRows());
}

QString TF_Dhzp::warehouse() const { return CurrentComboCode(cbCk, QString()); }

// Limits the picker to the warehouse selected at this moment, so it has to run before each search
// or popup.
void TF_Dhzp::setPickerStatement() {
    const gifts::Statement s = gifts::PickerStatement(warehouse());
    picker->setStatement(s.sql, s.params);
}

// Clears the old member before searching, so a failed search cannot leave the previous member's
// card to be posted.
void TF_Dhzp::memberSearch() {
    clearMember();
    gifts::Member m;
    if (!gifts::FindMember(thy->text(), &m)) {
        ui::Info(QStringLiteral("该会员信息不存在，请重新输入！"));
        thy->clear();
        thy->setFocus();
        return;
    }
    m_member = m;
    lHybh->setText(m.cardNo);
    lHyname->setText(m.name);
    lHyjb->setText(m.level);
    // Twelve significant digits keep large totals readable: 1234567 stays "1234567", where the
    // default of six would give "1.23457e+06". Trailing zeros are dropped, so 12.5 shows as
    // "12.5".
    lHyjf->setText(QString::number(m.points, 'g', 12));
    tgoods->setFocus();
}

// A walk-in customer and a member exclude each other: ticking removes the member and locks the
// search field. Unticking only unlocks it, and the member has to be searched for again.
void TF_Dhzp::walkInClicked() {
    if (cbPt->isChecked()) {
        thy->clear();
        thy->setEnabled(false);
        clearMember();
    } else {
        thy->setEnabled(true);
    }
}

// The button can be used without typing, in which case no edit signal has set the statement, so it
// is set here.
void TF_Dhzp::btnGoodsClick() {
    setPickerStatement();
    picker->popup(tgoods->text().trimmed());
}

void TF_Dhzp::addGoods() {
    if (!cbPt->isChecked() && thy->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("请先选择会员！"));
        tgoods->clear();
        tgoods->setFocus();
        return;
    }
    if (m_picked.isEmpty()) return;
    const gifts::AddResult r = gifts::AddGift(m_number, m_picked, warehouse(), cbPt->isChecked());
    // Cleared whether or not the gift was accepted, so a refused gift is not added again without a
    // new pick.
    m_picked.clear();
    tgoods->clear();
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        return;
    }
    // The service may return another number than the one passed in. It is taken over before the
    // lines are reopened, since they are read by this number.
    m_number = r.number;
    lDjh->setText(m_number);
    openLines();
}

void TF_Dhzp::btnDelClick() {
    if (!lines->hasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除赠品信息吗！"))) return;
    gifts::DeleteLine(lines->value(QStringLiteral("id")).toLongLong());
    // Goes through openLines() because the deleted line may have been the last, which frees the
    // warehouse choice.
    openLines();
}

// Opens the quantity panel with the present quantity already entered and selected, so typing
// replaces it.
void TF_Dhzp::btnSlClick() {
    if (!lines->hasRows()) return;
    lSlName->setText(lines->value(QStringLiteral("g_name")));
    lSlOld->setText(lines->value(QStringLiteral("dh_sl")));
    tSlNew->setValue(lines->value(QStringLiteral("dh_sl")).toDouble());
    // Centres the panel in the window. At 860 by 580 with a panel of 320 by 150 this gives x = 270
    // and y = 215. It is worked out at each opening because the window may have been resized.
    pnlSl->move((width() - pnlSl->width()) / 2, (height() - pnlSl->height()) / 2);
    pnlSl->show();
    pnlSl->raise();
    tSlNew->setFocus();
    tSlNew->selectAll();
}

// Unreadable input or a refused quantity returns with the panel still open, so the number can be
// corrected. After success the grid is reread and stands on the same line again.
void TF_Dhzp::btnSlOkClick() {
    if (!ui::ReadNumberEdits({tSlNew})) return;
    const qint64 id = lines->value(QStringLiteral("id")).toLongLong();
    const Outcome o = gifts::SetLineQuantity(id, tSlNew->value());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    lines->open(QStringLiteral("id"), id);
    pnlSl->hide();
}

// Returns true only when the document was really posted. reject() relies on this to decide whether
// the window may close.
bool TF_Dhzp::btnOkClick() {
    if (!lines->hasRows()) return false;
    // For a walk-in customer the card number is empty, because walkInClicked() has cleared
    // m_member, and the flag beside it marks the case.
    const gifts::PostResult r =
        gifts::PostRedemption({m_number, m_member.cardNo, cbPt->isChecked(), warehouse()});
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        // The number may have been taken meanwhile; the lines are where they were.
        openLines();
        return false;
    }
    ui::Info(QStringLiteral("赠品兑换成功！"));
    startDocument({});
    return true;
}

// The confirm key serves whatever is in front: first the gift picker, then the quantity panel, and
// only then the posting. Testing in another order could post the document while a quantity is
// still being typed.
void TF_Dhzp::okPressed() {
    if (picker->isShown()) picker->pickCurrent();
    else if (pnlSl->isVisible()) btnSlOkClick();
    else btnOkClick();
}

void TF_Dhzp::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F3: btnDelClick(); return;
    case Qt::Key_F4: btnSlClick(); return;
    case Qt::Key_F6:
        // The field is disabled for a walk-in customer, and F6 then does nothing.
        if (thy->isEnabled()) thy->setFocus();
        return;
    case Qt::Key_F7: cbPt->click(); return;
    case Qt::Key_Escape:
        // Esc closes an open quantity panel and stops here. Passed on, it could close the whole
        // window.
        if (pnlSl->isVisible()) {
            pnlSl->hide();
            return;
        }
        break;
    default: break;
    }
    forms::QueryFormBase::keyPressEvent(e);
}

// The exit button and the base class's way of closing both end here. The lines are already stored,
// so leaving has to settle them: yes posts them, no deletes them, and cancel stays in the window
// with nothing changed.
void TF_Dhzp::reject() {
    // Esc while the picker is shown hides the picker only.
    if (picker->isShown()) return picker->hidePanel();
    if (gifts::HasLines(m_number)) {
        const int answer = ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"));
        if (answer == ui::IDCANCEL) return;
        // A refused posting keeps the window open with its lines.
        if (answer == ui::IDYES && !btnOkClick()) return;
        if (answer == ui::IDNO) gifts::DiscardLines(m_number);
    }
    picker->hidePanel();
    forms::QueryFormBase::reject();
}

#include "moc_dhzp.cpp"
