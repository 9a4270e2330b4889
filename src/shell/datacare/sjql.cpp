/*
 * Offers two ways to clear the database: a short dialog for users who know the program, and a
 * five-step guide that also takes the company details, opens the basic data forms and ends by
 * opening a stock or purchase form. Both keep their pages in a QStackedWidget, and FormActivate
 * returns them to the first page with preset choices when they are shown. The short dialog either
 * moves on to its own clearing page or opens the guide in its place. Clearing goes through
 * clearDatabase, which reports the outcome itself, so its callers continue only on true.
 */
#include "shell/datacare/sjql.h"

#include "data/dbo.h"
#include "data/para.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/application.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/msgbox.h"
#include "services/admin/settlement.h"

#include <QButtonGroup>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Sjql* F_Sjql = nullptr;
TF_Guide* F_Guide = nullptr;

REGISTER_FORM(TF_Sjql, F_Sjql);
REGISTER_FORM(TF_Guide, F_Guide);

namespace {

QLabel* text(QWidget* parent, const QString& t, const char* color = nullptr) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    // Without a colour the label keeps the palette's text colour; "red" gives the style "color:
    // red;".
    if (color) l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return l;
}

QPushButton* button(QWidget* parent, const QString& t, const char* name = "") {
    return forms::MakeButton(parent, QString::fromLatin1(name), t);
}

// Runs a clearing and says how it went; false when it failed.
bool clearDatabase(datacare::ClearKind kind) {
    const Outcome o = datacare::InitialiseDatabase(kind, false);
    // Called for success and failure alike, so callers add no error message of their own.
    ShowOutcome(o);
    return o.ok();
}

}  // namespace

// ---------------------------------------------------------------- TF_Sjql

TF_Sjql::TF_Sjql(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Sjql"));
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));
    auto* lay = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    lay->addWidget(pages);

    auto* p1 = new QWidget(pages);
    auto* l1 = new QVBoxLayout(p1);
    auto* g1 = new QGroupBox(QStringLiteral("操作方式选择"), p1);
    auto* gl1 = new QVBoxLayout(g1);
    // Radio buttons with the same parent exclude one another. This pair belongs to g1 and the pair
    // on the second page to g2, so a choice on one page does not clear the choice on the other.
    rbManual = new QRadioButton(QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"), g1);
    rbGuide = new QRadioButton(QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"), g1);
    gl1->addWidget(rbManual);
    gl1->addWidget(rbGuide);
    l1->addWidget(g1);
    l1->addWidget(text(p1, QStringLiteral("说明：该功能用于对软件现有数据库进行清理维护。用户可以\n"
                                          "根据自己的实际情况，选择上面不同的操作方式。")));
    auto* r1 = new QHBoxLayout;
    r1->addStretch();
    btnOk = button(p1, QStringLiteral("确定(F5)"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto* exit1 = button(p1, QStringLiteral("退出(Esc)"));
    r1->addWidget(btnOk);
    r1->addWidget(exit1);
    l1->addStretch();
    l1->addLayout(r1);
    pages->addWidget(p1);

    auto* p2 = new QWidget(pages);
    auto* l2 = new QVBoxLayout(p2);
    auto* g2 = new QGroupBox(QStringLiteral("操作方式选择"), p2);
    auto* gl2 = new QVBoxLayout(g2);
    for (const char* n : {"1：系统初始化将删除所有营业数据；", "2：数据删除后将不可恢复；",
                          "3：保留基本信息是指保留商品信息、用户、客户、\n供货商等基本信息，并将库存清零。"})
        gl2->addWidget(text(g2, QString::fromUtf8(n), "red"));
    rbKeep = new QRadioButton(QStringLiteral("保留基本信息"), g2);
    rbAll = new QRadioButton(QStringLiteral("删除所有数据(admin密码为空)"), g2);
    gl2->addWidget(rbKeep);
    gl2->addWidget(rbAll);
    l2->addWidget(g2);
    auto* r2 = new QHBoxLayout;
    r2->addStretch();
    btnOK2 = button(p2, QStringLiteral("确定(F6)"));
    btnOK2->setObjectName(QStringLiteral("btnOK2"));
    auto* exit2 = button(p2, QStringLiteral("退出(Esc)"));
    r2->addWidget(btnOK2);
    r2->addWidget(exit2);
    l2->addStretch();
    l2->addLayout(r2);
    // The pages are addressed by the order in which they were added: 0 is the choice of method, 1
    // the clearing. FormActivate and btnOkClick rely on it.
    pages->addWidget(p2);

    connect(btnOk, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnOkClick(); }); });
    connect(btnOK2, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnOK2Click(); }); });
    connect(exit1, &QPushButton::clicked, this, &QDialog::reject);
    connect(exit2, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Sjql::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Restoring a minimised window is a spontaneous show and must not throw the user back to the
    // first page.
    if (!e->spontaneous()) FormActivate();
}

void TF_Sjql::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F6) {
        ui::guarded([this] { btnOK2Click(); });
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

// The milder choices are preset, the guide and keeping the basic data, so deleting everything
// takes a deliberate selection.
void TF_Sjql::FormActivate() {
    pages->setCurrentIndex(0);
    rbGuide->setChecked(true);
    rbKeep->setChecked(true);
}

void TF_Sjql::btnOkClick() {
    if (rbManual->isChecked()) {
        pages->setCurrentIndex(1);
        return;
    }
    // Hidden first so that this dialog does not stay on screen beside the guide. accept then ends
    // it with an accepted result once OpenForm has returned.
    hide();
    forms::OpenForm(QStringLiteral("TF_Guide"), QStringLiteral("使用向导"));
    accept();
}

// Runs in a fixed order: an optional backup, a confirmation, the clearing. A failed backup or a
// failed clearing leaves the dialog open for another try, while refusing the confirmation closes
// it.
void TF_Sjql::btnOK2Click() {
    // Answering no skips just the backup; the confirmation below still stands before the clearing.
    if (ui::Ask(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？"))) {
        const datacare::FileOutcome copy = datacare::MakeSafetyCopy(datacare::BackupTitle());
        if (!copy.ok()) {
            // Nothing is cleared without the copy the user asked for.
            ui::Warn(copy.text() + QStringLiteral("\r\n\r\n系统初始化未进行，数据没有任何改动。"));
            return;
        }
        ui::Info(QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(copy.file));
    }
    if (!ui::AskDefaultNo(QStringLiteral("是否要删除所有营业数据？"))) {
        reject();
        return;
    }
    // This dialog offers two of the three kinds of clearing; KeepPartners can be chosen in the
    // guide alone.
    if (!clearDatabase(rbAll->isChecked() ? datacare::ClearKind::ResetAll : datacare::ClearKind::KeepGoods)) return;
    ui::Info(QStringLiteral("删除完成！"));
    accept();
}

// ---------------------------------------------------------------- TF_Guide

const QVector<std::pair<QString, QString>>& TF_Guide::MasterDataForms() {
    // Pairs a registered form's key with its button caption, built on the first call and kept for
    // the life of the program, so the returned reference stays valid. A caption must begin with a
    // number of exactly three characters, such as "（1）", because the guide cuts off that many to
    // get the form's title.
    static const QVector<std::pair<QString, QString>> forms = {
        {QStringLiteral("TF_Admin"), QStringLiteral("（1）设置操作员")},
        {QStringLiteral("TF_Ghsgl"), QStringLiteral("（2）设置供货商信息")},
        {QStringLiteral("TF_Khgl"), QStringLiteral("（3）设置客户信息")},
        {QStringLiteral("TF_Ckgl"), QStringLiteral("（4）设置仓库信息")},
        {QStringLiteral("TF_User"), QStringLiteral("（5）设置员工信息")},
        {QStringLiteral("TF_Spxxgl"), QStringLiteral("（6）设置商品信息")},
        {QStringLiteral("TF_Xtcs"), QStringLiteral("（7）系统参数设置")},
    };
    return forms;
}

TF_Guide::TF_Guide(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Guide"));
    setWindowTitle(QStringLiteral("使用向导"));
    resize(760, 500);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(16);
    // The steps in a column of their own, apart from the panel.
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("PanelSteps"));
    column->setFrameShape(QFrame::StyledPanel);
    column->setMinimumWidth(150);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(12, 16, 12, 16);
    left->setSpacing(18);
    for (const char* s : {"第一步：使用方式", "第二步：单位信息", "第三步：清理数据", "第四步：基本信息", "第五步：建立库存"}) {
        // The labels are stored in the order of the panels built below, since showPanel matches
        // label and panel by index. A new step needs both, at the same position.
        steps << text(column, QString::fromUtf8(s));
        left->addWidget(steps.back());
    }
    left->addStretch();
    outer->addWidget(column);
    auto* right = new QVBoxLayout;
    auto* title = text(this, QStringLiteral("欢迎使用") + BrandWord + QStringLiteral("进销存管理系统"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    right->addWidget(title);
    pages = new QStackedWidget(this);
    right->addWidget(pages, 1);
    right->addWidget(text(this, QStringLiteral("注：本向导适用于刚接触") + BrandWord +
                                    QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。")));
    outer->addLayout(right, 1);

    // Each panel: its note, its body, and a row of "上一步" (from panel 2),
    // the forward button and "取消(Esc)".
    auto panel = [this](const QString& noteText, QWidget* body, QPushButton* forward, bool back) {
        // The order of the calls to this lambda fixes the page numbers: step one is page 0 and
        // step five page 4, the numbers the click handlers pass to showPanel.
        auto* p = new QWidget(pages);
        auto* l = new QVBoxLayout(p);
        l->addWidget(text(p, noteText));
        l->addWidget(body, 1);
        auto* row = new QHBoxLayout;
        row->addStretch();
        if (back) {
            auto* b = button(p, QStringLiteral("上一步"));
            // The target is worked out at the time of the click from the page then shown, so the
            // same handler suits every panel that has a back button.
            connect(b, &QPushButton::clicked, this, [this] { showPanel(pages->currentIndex() - 1); });
            row->addWidget(b);
        }
        // The caller made the button with the dialog as its parent; as a child of the page it
        // shows and hides with that page.
        forward->setParent(p);
        row->addWidget(forward);
        auto* cancel = button(p, QStringLiteral("取消(Esc)"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(cancel);
        l->addLayout(row);
        pages->addWidget(p);
    };

    // The body has no parent yet. It gets one when panel puts it into the page's layout, and from
    // then on Qt deletes it with the page.
    auto* b1 = new QWidget;
    auto* v1 = new QVBoxLayout(b1);
    rbSample = new QRadioButton(QStringLiteral("我要使用软件自带的数据来熟悉它的功能"), b1);
    rbReal = new QRadioButton(QStringLiteral("我要正式使用本系统，并进行系统初始化"), b1);
    v1->addWidget(rbSample);
    v1->addWidget(rbReal);
    v1->addStretch();
    btnNext1 = button(this, QStringLiteral("确定"));
    btnNext1->setObjectName(QStringLiteral("btnNext1"));
    panel(QStringLiteral("注：第一步，选择使用方式"), b1, btnNext1, false);
    // The caption follows the choice because the sample data option ends the guide at this step,
    // while the other leads on. Watching one button is enough, as the two exclude each other.
    connect(rbReal, &QRadioButton::toggled, this,
            [this](bool on) { btnNext1->setText(on ? QStringLiteral("下一步") : QStringLiteral("确定")); });
    connect(btnNext1, &QPushButton::clicked, this, [this] { ui::guarded([this] { next1Click(); }); });

    auto* b2 = new QWidget;
    auto* f2 = new QGridLayout(b2);
    tName = new QLineEdit(b2);
    tShort = new QLineEdit(b2);
    tTele = new QLineEdit(b2);
    tAddress = new QLineEdit(b2);
    int r = 0;
    // The row number is read for the caption and advanced after the field, so both land in the
    // same row. After four fields r is 4, and that empty row takes the spare height.
    for (auto [caption, edit] : {std::pair{"公司全名：", tName}, {"公司简称：", tShort}, {"联系电话：", tTele}, {"联系地址：", tAddress}}) {
        edit->setMaxLength(100);
        f2->addWidget(new QLabel(QString::fromUtf8(caption), b2), r, 0);
        f2->addWidget(edit, r++, 1);
    }
    f2->setRowStretch(r, 1);
    auto* next2 = button(this, QStringLiteral("下一步"));
    panel(QStringLiteral("注：第二步，填写用户信息(用户可以不填写)！"), b2, next2, true);
    connect(next2, &QPushButton::clicked, this, [this] { ui::guarded([this] { next2Click(); }); });

    auto* b3 = new QWidget;
    auto* v3 = new QVBoxLayout(b3);
    v3->addWidget(text(b3, QStringLiteral("提醒：此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。"), "red"));
    // The href is a mere marker and not an address: QLabel emits linkActivated for it, and the
    // handler opens the backup dialog without looking at the value. The guide stays on this step
    // meanwhile.
    lBackupLink = text(b3, QStringLiteral("建议您在清理数据库之前，先<a href=\"backup\">对数据库进行备份</a>操作。"), "red");
    lBackupLink->setTextFormat(Qt::RichText);
    connect(lBackupLink, &QLabel::linkActivated, this,
            [] { forms::OpenForm(QStringLiteral("TF_Backup2"), QStringLiteral("备份当前数据库")); });
    v3->addWidget(lBackupLink);
    rbClearAll = new QRadioButton(QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"), b3);
    rbKeepGoods = new QRadioButton(QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"), b3);
    rbKeepPartners = new QRadioButton(QStringLiteral("我需要保留供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。"), b3);
    rbSkip = new QRadioButton(QStringLiteral("跳出该步骤，不清除任何数据。"), b3);
    // The four buttons share the parent b3, so just one can be chosen; next3Click depends on that
    // when it treats the last kind as the remaining case.
    for (auto* rb : {rbClearAll, rbKeepGoods, rbKeepPartners, rbSkip}) v3->addWidget(rb);
    v3->addStretch();
    auto* next3 = button(this, QStringLiteral("下一步"));
    panel(QStringLiteral("注：第三步，清除当前数据库中的数据！"), b3, next3, true);
    connect(next3, &QPushButton::clicked, this, [this] { ui::guarded([this] { next3Click(); }); });

    const QString note45 = QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！");
    auto* b4 = new QWidget;
    auto* g4 = new QGridLayout(b4);
    int i = 0;
    for (const auto& [key, caption] : MasterDataForms()) {
        auto* b = button(b4, caption);
        b->setObjectName(key);
        // Opened without a right of their own: the guide is the administrator's.
        connect(b, &QPushButton::clicked, this, [key = key, caption = caption] {
            // The first three characters are the number, so "（1）设置操作员" opens the form with the
            // title "设置操作员".
            ui::guarded([&] { forms::OpenForm(key, caption.mid(3)); });
        });
        // Two buttons to a row: the first two fill row 0, and the seventh, with i = 6, stands
        // alone in row 3.
        g4->addWidget(b, i / 2, i % 2);
        ++i;
    }
    // Seven buttons use rows 0 to 3, so the stretch goes to row 4. A list of more than eight would
    // reach that row, and this number would have to grow with it.
    g4->setRowStretch(4, 1);
    auto* next4 = button(this, QStringLiteral("下一步"));
    panel(note45, b4, next4, true);
    connect(next4, &QPushButton::clicked, this, [this] { showPanel(4); });

    auto* b5 = new QWidget;
    auto* v5 = new QVBoxLayout(b5);
    rbOpening = new QRadioButton(QStringLiteral("我已经有商品存货，对这些商品建立期初库存。"), b5);
    rbPurchase = new QRadioButton(QStringLiteral("我有新的采购业务，进行商品采购开单操作。"), b5);
    v5->addWidget(rbOpening);
    v5->addWidget(rbPurchase);
    v5->addStretch();
    auto* finish = button(this, QStringLiteral("完成"));
    panel(note45, b5, finish, true);
    connect(finish, &QPushButton::clicked, this, [this] { ui::guarded([this] { finishClick(); }); });
}

void TF_Guide::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// Puts the choices and the step back to the start, but leaves the company fields alone; next1Click
// fills them when the second step is entered.
void TF_Guide::FormActivate() {
    rbSample->setChecked(true);
    // The toggled handler runs only when rbReal changes, so the caption is set outright to match
    // the preset choice.
    btnNext1->setText(QStringLiteral("确定"));
    // The full clearing is preset here, unlike in TF_Sjql, where keeping the basic data is.
    // Nothing is deleted until next3Click has asked.
    rbClearAll->setChecked(true);
    rbPurchase->setChecked(true);
    showPanel(0);
}

// An index outside the pages is drawn back to the nearest one: -1 shows page 0 and 5 shows page 4.
// The colours are taken from the page actually shown; for page 2 the first two steps turn blue,
// the third red and the last two black.
void TF_Guide::showPanel(int index) {
    pages->setCurrentIndex(qBound(0, index, pages->count() - 1));
    for (int s = 0; s < steps.size(); ++s) {
        const char* color = s == pages->currentIndex() ? "red" : s < pages->currentIndex() ? "blue" : "black";
        steps[s]->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    }
}

void TF_Guide::next1Click() {
    // Working with the sample data needs no further setup, so the guide closes here without having
    // changed anything.
    if (rbSample->isChecked()) {
        accept();
        return;
    }
    const auto rs = MainDb()->select(QStringLiteral("select c_name, c_jc, c_tele, c_address from jxc_company limit 1"), {});
    // value(0) gives a default row when the table is empty, so no index runs out of range. The
    // fields are read anew each time this step is entered from the first, which replaces edits
    // that were not saved.
    const db::Row row = rs.rows.value(0);
    tName->setText(db::valueText(row.value(0)));
    tShort->setText(db::valueText(row.value(1)));
    tTele->setText(db::valueText(row.value(2)));
    tAddress->setText(db::valueText(row.value(3)));
    showPanel(1);
}

void TF_Guide::next2Click() {
    if (tName->text().trimmed().isEmpty()) return;
    // There is no where clause, so the values go to the whole table; next1Click likewise reads a
    // single row, which treats jxc_company as one record. The texts are bound as parameters, so
    // quotes in a name cannot break the statement.
    ExecSQL(QStringLiteral("update jxc_company set c_name=?, c_jc=?, c_tele=?, c_address=?"),
            {tName->text().trimmed(), tShort->text().trimmed(), tTele->text().trimmed(), tAddress->text().trimmed()});
    showPanel(2);
}

// Skipping and clearing both ask first, and a refusal stays on this step. The clearing question
// uses AskDefaultNo because it can destroy data, while skipping changes nothing.
void TF_Guide::next3Click() {
    if (rbSkip->isChecked()) {
        if (!ui::Ask(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"))) return;
    } else {
        if (!ui::AskDefaultNo(QStringLiteral("您确定要进行数据清理操做吗？"))) return;
        // rbSkip has been dealt with above, so when neither of the first two is chosen the
        // remaining button is rbKeepPartners.
        const datacare::ClearKind kind = rbClearAll->isChecked()    ? datacare::ClearKind::ResetAll
                                         : rbKeepGoods->isChecked() ? datacare::ClearKind::KeepGoods
                                                                    : datacare::ClearKind::KeepPartners;
        // After a failed clearing the guide stays on this step, so the user can try again, choose
        // another kind or skip.
        if (!clearDatabase(kind)) return;
    }
    showPanel(3);
}

void TF_Guide::finishClick() {
    if (rbOpening->isChecked())
        forms::OpenForm(QStringLiteral("TF_Qcjz"), QStringLiteral("期初库存"));
    else
        forms::OpenForm(QStringLiteral("TF_Cgjh"), QStringLiteral("采购进货"));
    // Reached for either choice once OpenForm has returned; it closes the guide with an accepted
    // result.
    accept();
}

#include "moc_sjql.cpp"
