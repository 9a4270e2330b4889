/*
 * Shows and saves the ticket print settings through one PosPrintSettings record. The constructor
 * builds the visible and the hidden controls, onActivate loads the record into them, and
 * btnSaveClick builds a new record from all of them. The opener's tag must be set before
 * activation, because onActivate reads it to enable or disable a box. List choices are stored as
 * positions and not as texts.
 */
#include "members/posprinset.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/documents/printlines.h"
#include "services/members/posprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QVBoxLayout>

TF_PosPrinSet* F_PosPrinSet = nullptr;

REGISTER_FORM(TF_PosPrinSet, F_PosPrinSet);

namespace {

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The position of an item is what gets saved, so inserting or reordering items changes the meaning
// of settings already stored.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// The stored position of a list entry; an empty or unknown one selects the first.
void selectPosition(QComboBox* c, const QString& stored) {
    bool ok = false;
    const int i = stored.trimmed().toInt(&ok);
    // In a list of two, "1" selects the second entry, while "5", "-1" and an empty text select the
    // first. Only an empty list, such as that of the printers when none is installed, gives -1.
    c->setCurrentIndex(ok && i >= 0 && i < c->count() ? i : (c->count() ? 0 : -1));
}

// The reverse of selectPosition. An empty list has position -1, which is stored as "0", so the
// record always holds a usable number.
QString position(const QComboBox* c) { return c->currentIndex() < 0 ? QStringLiteral("0") : QString::number(c->currentIndex()); }

}  // namespace

TF_PosPrinSet::TF_PosPrinSet(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_PosPrinSet"), QStringLiteral("打印设置"), QStringLiteral("打印设置"), {}) {
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(8);
    cbKd = makeList(this, "cbKd", {QStringLiteral("58mm"), QStringLiteral("80mm")});
    addField(top, 0, 0, QStringLiteral("纸张宽度："), cbKd);
    chkZjdy = makeCheck(this, "chkZjdy", QStringLiteral("结账后打印销售单"));
    top->addWidget(chkZjdy, 1, 1);
    top->setColumnStretch(2, 1);
    rootLayout()->addLayout(top);

    GroupTitle = new QGroupBox(QStringLiteral("POS小票标题、脚注设置"), this);
    GroupTitle->setObjectName(QStringLiteral("GroupTitle"));
    auto* g = new QGridLayout(GroupTitle);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    tbt1 = forms::MakeLineEdit(GroupTitle, QStringLiteral("tbt1"), 64);
    tbt2 = forms::MakeLineEdit(GroupTitle, QStringLiteral("tbt2"), 64);
    tjz1 = forms::MakeLineEdit(GroupTitle, QStringLiteral("tjz1"), 64);
    tjz2 = forms::MakeLineEdit(GroupTitle, QStringLiteral("tjz2"), 64);
    for (QLineEdit* e : {tbt1, tbt2, tjz1, tjz2}) e->setMinimumWidth(320);
    tfs = forms::MakeNumberEdit(GroupTitle, QStringLiteral("tfs"), 0, 9);  // one digit
    tfs->setFixedWidth(44);
    addField(g, 0, 0, QStringLiteral("销售单标题1："), tbt1);
    addField(g, 1, 0, QStringLiteral("销售单标题2："), tbt2);
    addField(g, 2, 0, QStringLiteral("销售单脚注1："), tjz1);
    addField(g, 3, 0, QStringLiteral("销售单脚注2："), tjz2);
    // The stretch takes up the rest of the row, so the narrow copies field stays at the left
    // beside its label.
    auto* copies = new QHBoxLayout;
    copies->addWidget(tfs);
    copies->addStretch();
    addField(g, 4, 0, QStringLiteral("默认打印小票份数："), tfs, copies);
    rootLayout()->addWidget(GroupTitle);
    chkBzxx = makeCheck(this, "chkBzxx", QStringLiteral("小票打印之前先预览"));
    rootLayout()->addWidget(chkBzxx);

    // Stored with the rest; no printing reads them, so they are not shown.
    GroupContent = new QGroupBox(QStringLiteral("POS小票打印内容设置"), this);
    GroupContent->setObjectName(QStringLiteral("GroupContent"));
    auto* c = new QVBoxLayout(GroupContent);
    chkXfjf = makeCheck(GroupContent, "chkXfjf", QStringLiteral("打印会员消费、积分信息"));
    chkJedx = makeCheck(GroupContent, "chkJedx", QStringLiteral("打印消费金额大写"));
    chkFkfs = makeCheck(GroupContent, "chkFkfs", QStringLiteral("打印付款方式信息"));
    chkDkqx = makeCheck(GroupContent, "chkDkqx", QStringLiteral("自动打开钱箱"));
    for (QCheckBox* b : {chkXfjf, chkJedx, chkFkfs, chkDkqx}) c->addWidget(b);
    chkZdqz = makeCheck(this, "chkZdqz", QStringLiteral("POS小票打印完毕后自动切纸"));
    cbDyfs = makeList(this, "cbDyfs", {QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
    cbDyj = makeList(this, "cbDyj", {});
    tkhs = forms::MakeLineEdit(this, QStringLiteral("tkhs"), 2);
    // These are hidden one by one because they belong to the form but to no layout; left visible,
    // they would lie over the other controls. The four boxes inside GroupContent disappear with
    // it.
    for (QWidget* w : std::initializer_list<QWidget*>{GroupContent, chkZdqz, cbDyfs, cbDyj, tkhs}) w->hide();

    // The row comes from the base class and supplies both buttons, so it has to be added before
    // they are renamed.
    addOkCancelRow();
    btnOK->setObjectName(QStringLiteral("btnSave"));
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
}

void TF_PosPrinSet::onActivate() {
    // The printer list is rebuilt at each activation, and before the record is applied:
    // selectPosition checks a stored position against the entries present at that moment.
    cbDyfs->setCurrentIndex(0);
    cbDyj->clear();
    cbDyj->addItems(QPrinterInfo::availablePrinterNames());
    // Disabling stops the operator from changing the box, no more. Its state is still loaded below
    // and written back by a save from either opener.
    if (m_callerTag == QLatin1String("posxs")) chkZjdy->setEnabled(true);
    else if (m_callerTag == QLatin1String("hygl")) chkZjdy->setEnabled(false);
    const posprint::PosPrintSettings s = posprint::ReadPosPrintSettings();
    // The width the tickets print on: 80 mm until 58 mm is saved.
    cbKd->setCurrentIndex(IsNarrowTerminalPaper(s.kd) ? 0 : 1);
    // With nothing stored, the controls keep the state they have, and the paper width, set above
    // this test, still gets its default.
    if (s.exists) {
        chkZjdy->setChecked(s.zjdy);
        chkDkqx->setChecked(s.dkqx);
        chkZdqz->setChecked(s.zdqz);
        chkXfjf->setChecked(s.xfjf);
        chkFkfs->setChecked(s.fkfs);
        chkJedx->setChecked(s.jedx);
        chkBzxx->setChecked(s.bzxx);
        selectPosition(cbDyfs, s.dyfs);
        selectPosition(cbDyj, s.dyj);
        tbt1->setText(s.bt1);
        tbt2->setText(s.bt2);
        tjz1->setText(s.jz1);
        tjz2->setText(s.jz2);
        tkhs->setText(s.khs);
        // The number of copies is stored as text; spaces are dropped, and an empty or unreadable
        // text gives 0.
        tfs->setValue(s.fs.trimmed().toDouble());
    }
    cbKd->setFocus();
}

void TF_PosPrinSet::btnSaveClick() {
    // Checked before anything is collected, so a refused number of copies leaves the stored
    // settings untouched.
    if (!ui::ReadNumberEdits({tfs})) return;
    // A new record, not the one that was loaded: each field has to be set from its control, hidden
    // ones included, or the save would replace the stored value with the record's default.
    posprint::PosPrintSettings s;
    s.zjdy = chkZjdy->isChecked();
    s.dkqx = chkDkqx->isChecked();
    s.zdqz = chkZdqz->isChecked();
    s.xfjf = chkXfjf->isChecked();
    s.fkfs = chkFkfs->isChecked();
    s.jedx = chkJedx->isChecked();
    s.bzxx = chkBzxx->isChecked();
    s.dyfs = position(cbDyfs);
    s.dyj = position(cbDyj);
    s.kd = position(cbKd);
    s.bt1 = tbt1->text();
    s.bt2 = tbt2->text();
    s.jz1 = tjz1->text();
    s.jz2 = tjz2->text();
    s.khs = tkhs->text();
    // Rounded to a whole number before it becomes text, so the stored form is plain digits such as
    // "2".
    s.fs = QString::number(qRound(tfs->value()));
    posprint::SavePosPrintSettings(s);
    ui::Info(QStringLiteral("保存成功！"));
    finishSave({});
}

#include "moc_posprinset.cpp"
