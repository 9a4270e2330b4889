/*
 * Lists the cash and bank accounts in jxc_yhzh and opens the dialogs that add an account, change
 * it or set its opening amount. The list hands the current row's id to the service or dialog and
 * reads itself again afterwards. The add and change dialogs share the fields and column bindings
 * of AccountEditor, while the opening amount dialog loads its row itself in openFor. Writes go
 * through the finance services, and a dialog closes only when the returned Outcome is ok.
 */
#include "finance/yhzh.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"
#include "services/core/rowstore.h"
#include "services/finance/accounts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TF_Yhzh* F_Yhzh = nullptr;
TF_Yhzh_Add* F_Yhzh_Add = nullptr;
TF_Yhzh_Modi* F_Yhzh_Modi = nullptr;
TF_Yhzh_Qcjz* F_Yhzh_Qcjz = nullptr;
REGISTER_FORM(TF_Yhzh, F_Yhzh);
REGISTER_FORM(TF_Yhzh_Add, F_Yhzh_Add);
REGISTER_FORM(TF_Yhzh_Modi, F_Yhzh_Modi);
REGISTER_FORM(TF_Yhzh_Qcjz, F_Yhzh_Qcjz);

// ------------------------------------------------------------------ the list

TF_Yhzh::TF_Yhzh(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Yhzh"), QStringLiteral("现金银行期初建账"), {760, 480}) {
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDele", QStringLiteral("删除"), &btnDele, [this] { btnDeleClick(); }},
                {"btnQcje", QStringLiteral("期初金额"), &btnQcje, [this] { btnQcjeClick(); }},
                exitTool(&btnExit),
                stretch()});
    addGrid({{QStringLiteral("yh_sn"), QStringLiteral("编号"), 80},
             {QStringLiteral("yh_type"), QStringLiteral("账户类型"), 150},
             {QStringLiteral("yh_name"), QStringLiteral("账户名称"), 150},
             {QStringLiteral("yh_zje"), QStringLiteral("期初金额"), 110},
             {QStringLiteral("yh_note"), QStringLiteral("备注"), 200}});
    setColumnsReadOnly();
    ApplyPriceFormatToColumn(grid()->column(QStringLiteral("yh_zje")));
    // "合计：" under the code, the number of accounts under the type.
    grid()->column(QStringLiteral("yh_sn"))->setFooterText(QStringLiteral("合计："));
    grid()->column(QStringLiteral("yh_type"))->setFooterKind(ui::Summary::Count, QStringLiteral("0"));
    grid()->setFooterVisible(true);
    setListSource(finance::AccountsStatement());
    setListTable(QStringLiteral("jxc_yhzh"));
    // The row action goes through btnModiClick, so the refusal of the cash account holds there
    // too.
    setRowAction([this] { btnModiClick(); });
}

void TF_Yhzh::btnAddClick() { openEditor(F_Yhzh_Add, EditFormBase::Mode::Add); }

void TF_Yhzh::btnModiClick() {
    if (!listHasRows()) return;
    // The cash account is recognised by its name and not by id or code, so this test depends on
    // the stored name staying equal to kCashAccountName.
    if (currentValue(QStringLiteral("yh_name")) == finance::kCashAccountName) {
        ui::Info(QStringLiteral("“现金”不能修改！"));
        return;
    }
    openEditor(F_Yhzh_Modi, EditFormBase::Mode::Modify);
}

void TF_Yhzh::btnDeleClick() {
    if (!listHasRows()) return;
    const qint64 id = currentValue(QStringLiteral("id")).toLongLong();
    // The checks run before the delete and end the method when one does not pass. The delete can
    // still fail after them, so its Outcome is tested too, and the list is read again in either
    // case to show what is really stored.
    if (!PassChecks(finance::DeleteAccountChecks(id))) return;
    const Outcome o = finance::DeleteAccount(id);
    if (!o.ok()) ShowOutcome(o);
    reopen();
}

void TF_Yhzh::btnQcjeClick() {
    if (!listHasRows()) return;
    const qint64 id = currentValue(QStringLiteral("id")).toLongLong();
    if (!PassChecks(finance::OpeningAmountChecks(id))) return;
    TF_Yhzh_Qcjz* d = ui::ensureForm(F_Yhzh_Qcjz);
    // One dialog object, held in F_Yhzh_Qcjz, serves every account. openFor has to run before it
    // is shown, or it would still hold the id and amount of the account edited before.
    d->openFor(id);
    ui::showModal(d);
    reopen(id);
}

// ------------------------------------------------------------- the dialogs

AccountEditor::AccountEditor(QWidget* parent, const QString& objectName, const QString& title, bool withDate)
    : EditFormBase(parent, objectName, title, title, QStringLiteral("jxc_yhzh")) {
    m_grid = new QGridLayout;
    m_grid->setColumnStretch(1, 1);
    rootLayout()->addLayout(m_grid);
    ttype = forms::MakeLineEdit(this, QStringLiteral("ttype"), 32);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 16);
    tje = forms::MakeAmountEdit(this, QStringLiteral("tje"));
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    forms::RefuseSearchKeyChars(ttype);
    forms::RefuseSearchKeyChars(tname);
    forms::RefuseSearchKeyChars(tnote);
    addField(m_grid, 0, 0, QStringLiteral("账户类型："), ttype);
    addField(m_grid, 1, 0, QStringLiteral("账户名称："), tname);
    addField(m_grid, 2, 0, QStringLiteral("期初余额："), tje);
    // Fetches the caption that addField put at row 2, column 0, so that TF_Yhzh_Modi can hide it
    // together with the amount. If the amount moves to another row, this position has to move with
    // it.
    lje = qobject_cast<QLabel*>(m_grid->itemAtPosition(2, 0)->widget());
    addField(m_grid, 3, 0, QStringLiteral("备        注："), tnote);
    // Only the add dialog asks for a date. It is bound to no column and reaches the service
    // through AccountEntry.
    if (withDate) {
        m_date = new QDateEdit(this);
        m_date->setObjectName(QStringLiteral("tdate"));
        ui::SetupDateEdit(m_date);
        addField(m_grid, 4, 0, QStringLiteral("期初日期："), m_date);
    }
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    forms::Binding& b = binding();
    // TF_Yhzh_Modi puts no values into these fields itself and depends on the bindings to show the
    // stored row. Saving does not use them: both okPressed methods read the fields and call the
    // service.
    b.bind(ttype, QStringLiteral("yh_type"), forms::FieldKind::Text);
    b.bind(tname, QStringLiteral("yh_name"), forms::FieldKind::Text);
    b.bind(tje, QStringLiteral("yh_zje"), forms::FieldKind::Number);
    b.bind(tnote, QStringLiteral("yh_note"), forms::FieldKind::Text);
    resize(420, withDate ? 270 : 240);
}

TF_Yhzh_Add::TF_Yhzh_Add(QWidget* parent)
    : AccountEditor(parent, QStringLiteral("F_Yhzh_Add"), QStringLiteral("增加银行账户"), true) {
    // tdate is the same widget as m_date, which exists because this constructor passes true for
    // withDate; onLoaded and okPressed use it without a null test.
    tdate = m_date;
}

void TF_Yhzh_Add::onLoaded() {
    ttype->clear();
    tname->clear();
    tnote->clear();
    tje->setValue(0);
    tdate->setDate(os::Clock::today());
    ttype->setFocus();
}

void TF_Yhzh_Add::okPressed() {
    if (!ui::ReadNumberEdits({tje})) return;
    // Matched by position: type, name, note, amount, date. The first three are all text, so a swap
    // among them would go unnoticed by the compiler.
    finance::AccountEntry e{ttype->text(), tname->text(), tnote->text(), tje->value(), os::dateText(tdate->date())};
    QString code;
    const Outcome o = finance::AddAccount(e, &code);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // AddAccount returns the new code, but finishSave needs the row id. If several rows carry the
    // code, the highest id wins: with ids 4 and 9 the result is 9.
    finishSave(ExecScalar(QStringLiteral("select id from jxc_yhzh where yh_sn=? order by id desc limit 1"), {code})
                   .toLongLong());
}

TF_Yhzh_Modi::TF_Yhzh_Modi(QWidget* parent)
    : AccountEditor(parent, QStringLiteral("F_Yhzh_Modi"), QStringLiteral("修改银行账户"), false) {}

void TF_Yhzh_Modi::onLoaded() {
    // The opening amount is changed here only while the account has no business.
    const bool shown = !finance::AccountHasBusiness(RowText(loadedRow(), QStringLiteral("yh_name")));
    // The visibility of tje is also the state that okPressed reads to decide whether the amount
    // may be written, so hiding or showing the field elsewhere would change what is saved.
    tje->setVisible(shown);
    lje->setVisible(shown);
    ttype->setFocus();
}

void TF_Yhzh_Modi::okPressed() {
    if (!ui::ReadNumberEdits({tje})) return;
    finance::AccountEntry e{ttype->text(), tname->text(), tnote->text(), tje->value(), {}};
    // The last argument tells the service whether to take over the amount. isHidden() looks only
    // at the field's own flag, whereas isVisible() would also be false whenever the dialog itself
    // is not on the screen. The empty date in the entry reflects that this dialog has no date
    // field.
    const Outcome o = finance::ModifyAccount(key().toLongLong(), e, !tje->isHidden());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    finishSave(key());
}

TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Yhzh_Qcjz"));
    setWindowTitle(QStringLiteral("期初金额"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    lname = new QLabel(this);
    lname->setObjectName(QStringLiteral("lname"));
    tje = forms::MakeAmountEdit(this, QStringLiteral("tje"));
    g->addWidget(new QLabel(QStringLiteral("银行账户："), this), 0, 0, Qt::AlignRight);
    g->addWidget(lname, 0, 1);
    auto* caption = new QLabel(QStringLiteral("期初金额："), this);
    caption->setBuddy(tje);
    g->addWidget(caption, 1, 0, Qt::AlignRight);
    g->addWidget(tje, 1, 1);
    root->addLayout(g);
    auto* row = new QHBoxLayout;
    forms::AddDialogButtons(this, row, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    root->addLayout(row);
    resize(360, 150);
}

void TF_Yhzh_Qcjz::openFor(qint64 accountId) {
    m_id = accountId;
    // The columns are read by position, name first and amount second. If the id has no row, the
    // name is blank and the amount 0.
    const db::ResultSet r = MainDb()->select(QStringLiteral("select yh_name, yh_zje from jxc_yhzh where id=?"), {accountId});
    lname->setText(r.rows.isEmpty() ? QString() : r.rows[0].value(0).toString());
    tje->setValue(r.rows.isEmpty() ? 0 : r.rows[0].value(1).toDouble());
    tje->setFocus();
    tje->selectAll();
}

void TF_Yhzh_Qcjz::btnOKClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    // The write goes to the id remembered by openFor. After a failure the dialog stays open with
    // the typed amount, and accept() is reached only once the amount is stored.
    const Outcome o = finance::SetOpeningAmount(m_id, tje->value());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    accept();
}

#include "moc_yhzh.cpp"
