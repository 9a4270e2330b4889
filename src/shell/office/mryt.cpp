/*
 * Shows one tip from jxc_mryt at a time and remembers in the database which one was last shown and
 * on what day. FormActivate picks the tip to open with, and the two browse buttons step through
 * the ids. They all end in showTip, which displays the text, moves the "last shown" mark and
 * stores the check box. CurrentTipId is the position the browsing starts from.
 */
#include "shell/office/mryt.h"

#include "data/dbo.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "forms/formregistry.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Mryt* F_Mryt = nullptr;

REGISTER_FORM(TF_Mryt, F_Mryt);

TF_Mryt::TF_Mryt(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Mryt"));
    setWindowTitle(QStringLiteral("每日一贴"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(14, 12, 14, 12);
    lay->setSpacing(10);
    GroupBox1 = new QGroupBox(QStringLiteral("操作提示"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QVBoxLayout(GroupBox1);
    lblTip = new QLabel(GroupBox1);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    lblTip->setFixedWidth(290);
    lblTip->setMinimumHeight(96);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(lblTip);
    lay->addWidget(GroupBox1);
    auto* row = new QHBoxLayout;
    chkDisp = new QCheckBox(QStringLiteral("启动时显示"), this);
    chkDisp->setObjectName(QStringLiteral("chkDisp"));
    row->addWidget(chkDisp);
    row->addStretch();
    auto button = [this, row](const char* name, const QString& caption, void (TF_Mryt::*handler)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Dialog buttons are auto-default in Qt, so without this the Enter key would press one of
        // them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        row->addWidget(b);
        return b;
    };
    btnPrior = button("btnPrior", QStringLiteral("上一贴"), &TF_Mryt::btnPriorClick);
    btnNext = button("btnNext", QStringLiteral("下一贴"), &TF_Mryt::btnNextClick);
    btnExit = button("btnExit", QStringLiteral("退出"), &TF_Mryt::btnExitClick);
    lay->addLayout(row);
    // Must come last, when all widgets are in the layout. The label has no text yet, so its fixed
    // width and minimum height reserve the room for the tips.
    setFixedSize(sizeHint());
}

void TF_Mryt::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Only shows made by the program count. Restoring a minimized window would otherwise run
    // FormActivate again and could switch to another tip.
    if (!e->spontaneous()) FormActivate();
}

void TF_Mryt::FormActivate() {
    CurrentTipId = QStringLiteral("0");
    // The check box has to be loaded before showTip runs, because showTip writes its state back
    // and would otherwise overwrite the stored setting with a stale one.
    chkDisp->setChecked(ExecScalar(QStringLiteral("select t_mryt from jxc_txdisp order by id limit 1")) ==
                        QLatin1String("1"));
    // Tips not shown last come first, lowest id first.
    const db::ResultSet first = MainDb()->select(
        QStringLiteral("select id, mr_rq from jxc_mryt order by mr_state, id limit 2"), {});
    if (first.rows.isEmpty()) {
        lblTip->clear();
        return;
    }
    const QString rq = first.rows[0].value(1).toString();
    QString id;
    // The first candidate is taken if it has no date or was shown today, otherwise the second.
    // Tips 1, 2 and 3 with 2 shown last sort as 1, 3, 2; if 1 carries an earlier date, 3 is shown.
    // With a single tip, min(id) finds that one again.
    if (rq.isEmpty() || rq == os::Clock::todayText())
        id = first.rows[0].value(0).toString();
    else if (first.rows.size() > 1)
        id = first.rows[1].value(0).toString();
    else
        id = ExecScalar(QStringLiteral("select min(id) from jxc_mryt"));
    showTip(id);
}

// Gaps between ids do not matter, and past the last tip it starts over: with ids 1, 4 and 7, next
// goes from 4 to 7 and from 7 to 1. With no tips at all nothing happens.
void TF_Mryt::btnNextClick() {
    QString id = ExecScalar(QStringLiteral("select min(id) from jxc_mryt where id > ?"), {CurrentTipId.toLongLong()});
    if (id.isEmpty()) id = ExecScalar(QStringLiteral("select min(id) from jxc_mryt"));
    if (!id.isEmpty()) showTip(id);
}

// The mirror image of btnNextClick: with ids 1, 4 and 7, going back from 1 leads to 7.
void TF_Mryt::btnPriorClick() {
    QString id = ExecScalar(QStringLiteral("select max(id) from jxc_mryt where id < ?"), {CurrentTipId.toLongLong()});
    if (id.isEmpty()) id = ExecScalar(QStringLiteral("select max(id) from jxc_mryt"));
    if (!id.isEmpty()) showTip(id);
}

void TF_Mryt::btnExitClick() {
    writeShowAtStart();
    reject();
}

void TF_Mryt::showTip(const QString& id) {
    CurrentTipId = id;
    lblTip->setText(ExecScalar(QStringLiteral("select mr_ts from jxc_mryt where id = ?"), {id.toLongLong()}));
    // Clearing the old mark and setting the new one are committed together, so that one tip
    // carries mr_state '1'.
    db::Transaction t(MainDb());
    // The null test is needed because in SQL a comparison with null is not true, so such rows
    // would miss the reset.
    MainDb()->exec(QStringLiteral("update jxc_mryt set mr_state = '0' where mr_state <> '0' or mr_state is null"), {});
    MainDb()->exec(QStringLiteral("update jxc_mryt set mr_state = '1', mr_rq = ? where id = ?"),
                   {os::Clock::todayText(), id.toLongLong()});
    writeShowAtStart();
    t.commit();
}

// Called inside showTip's transaction and also on exit, which stores a tick changed since the last
// tip was shown.
void TF_Mryt::writeShowAtStart() {
    MainDb()->exec(QStringLiteral("update jxc_txdisp set t_mryt = ?"),
                   {chkDisp->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

#include "moc_mryt.cpp"
