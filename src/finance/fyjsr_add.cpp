/*
 * Implements one entry dialog for both expenses and income, where the kind fixed at construction
 * decides the captions, the types offered and what the service is told. FormActivate fills the
 * lists and then loads the stored document or sets defaults, depending on the mode. Both the OK
 * and the print command go through save, which writes through the finance service and leaves id,
 * number and print flag as the form's result for the opener. The type and department lists can be
 * extended from here by opening their own forms, after which they are filled again.
 */
#include "finance/fyjsr_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

TF_Fyjsr_Add* F_Fyjsr_Add = nullptr;
TF_Fyjsr_Add1* F_Fyjsr_Add1 = nullptr;
REGISTER_FORM(TF_Fyjsr_Add, F_Fyjsr_Add);
REGISTER_FORM(TF_Fyjsr_Add1, F_Fyjsr_Add1);

namespace {

// With nothing chosen the index is -1, for which an empty code is returned instead of asking the
// combo for an item.
QString expenseComboCode(const QComboBox* c) {
    return c->currentIndex() >= 0 ? GetComboItemCode(c, c->currentIndex()) : QString();
}

}  // namespace

ExpenseEditor::ExpenseEditor(QWidget* parent, finance::ExpenseKind kind)
    : finance_forms::EntryDialog(parent,
                                 kind == finance::ExpenseKind::Expense ? QStringLiteral("F_Fyjsr_Add") : QStringLiteral("F_Fyjsr_Add1"),
                                 kind == finance::ExpenseKind::Expense ? QStringLiteral("费用信息") : QStringLiteral("收入信息"),
                                 QStringLiteral("fy_add")),
      m_kind(kind) {
    const bool expense = kind == finance::ExpenseKind::Expense;
    comFy = makeCombo(QStringLiteral("comFy"));
    btnFy = forms::MakeButton(this, QStringLiteral("btnFy"), QStringLiteral("…"), 28);
    btnFy->setMaximumWidth(32);
    btnFy->setToolTip(QStringLiteral("类型设置"));
    comDept = makeCombo(QStringLiteral("comDept"));
    comYhzh = makeCombo(QStringLiteral("comYhzh"));
    tje = forms::MakeAmountEdit(this, QStringLiteral("tje"));
    comUser = makeCombo(QStringLiteral("comUser"));
    tdate = new QDateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    ui::SetupDocumentDateEdit(tdate);
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 50);
    forms::RefuseSearchKeyChars(tnote);
    addField(0, 0, expense ? QStringLiteral("费用名称：") : QStringLiteral("收入名称："), comFy, btnFy);
    addField(1, 0, QStringLiteral("部门名称："), comDept);
    addField(2, 0, expense ? QStringLiteral("付款账户：") : QStringLiteral("收款账户："), comYhzh);
    addField(3, 0, expense ? QStringLiteral("费用金额：") : QStringLiteral("收入金额："), tje);
    addField(4, 0, QStringLiteral("经办人："), comUser);
    addField(5, 0, QStringLiteral("发生日期："), tdate);
    addField(6, 0, QStringLiteral("备注："), tnote);
    addButtons(QStringLiteral("确定(F5)"), true);
    connect(btnFy, &QPushButton::clicked, this, [this] { btnFyClick(); });
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so refilling
    // the list in code does not open the department form.
    connect(comDept, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && GetComboItemCode(comDept, i) == QLatin1String("-1")) newDepartment();
    });
    resize(440, 330);
}

// Lists the types of this dialog's kind, fy_fx 0 for expenses and 1 for income, and chooses the
// one named select. A name that is not found falls back to the first entry, and an empty list
// leaves nothing chosen.
void ExpenseEditor::fillTypes(const QString& select) {
    FillCodedComboWhere(comFy, QStringLiteral("jxc_fylx"), QStringLiteral("fy_lx"), QStringLiteral("id"),
                        QStringLiteral("id"),
                        {{QStringLiteral("fy_fx"), QStringLiteral("="), m_kind == finance::ExpenseKind::Expense ? 0 : 1}});
    const int at = select.isEmpty() ? -1 : comFy->findText(select);
    comFy->setCurrentIndex(at >= 0 ? at : (comFy->count() ? 0 : -1));
}

void ExpenseEditor::fillDepartments(const QString& selectCode) {
    FillCodedCombo(comDept, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), QStringLiteral("de_sn"),
                   QStringLiteral("id"));
    // This entry is a command rather than a department; its code -1 is what the activated handler
    // looks for.
    AddComboItem(comDept, finance::kNewDepartmentItem, QStringLiteral("-1"));
    comDept->setCurrentIndex(selectCode.isEmpty() ? -1 : FindComboItemByCode(comDept, selectCode));
}

void ExpenseEditor::FormActivate() {
    btnPrin->setVisible(!IsTrue(cs_bcqdy));
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
    // Also guarantees at least one entry, so index 0 exists for a new document even when jxc_yhzh
    // has no rows.
    AddComboItem(comYhzh, finance::kNoAccount, QStringLiteral("-1"));
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"),
                        {{QStringLiteral("u_jy"), QStringLiteral("="), 0}, {QStringLiteral("u_name"), QStringLiteral("<>"), QStringLiteral("")}});
    finance::ExpenseEntry e;
    if (mode() == QLatin1String("fy_modi") && finance::StoredExpense(key(), nullptr, &e)) {
        fillTypes(e.type);
        // Undoes the fallback of fillTypes when the stored type is no longer listed. Otherwise the
        // first type would be shown, and saving would quietly replace the stored one.
        if (comFy->currentText() != e.type) comFy->setCurrentIndex(-1);
        fillDepartments(e.department);
        // Accounts are matched by name, not code, just as save passes on the combo's text.
        comYhzh->setCurrentIndex(comYhzh->findText(e.account));
        comUser->setCurrentIndex(FindComboItemByCode(comUser, e.handler));
        tnote->setText(e.note);
        tje->setValue(e.amount);
        tdate->setDate(QDate::fromString(e.date, QStringLiteral("yyyy-MM-dd")));
    } else {
        fillTypes({});
        fillDepartments({});
        // The count includes the new-department entry. With two departments it is 3 and the first
        // is chosen; with none it is 1 and nothing is chosen, so the command entry is not
        // preselected.
        comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
        comYhzh->setCurrentIndex(0);
        comUser->setCurrentIndex(comUser->count() ? 0 : -1);
        tnote->clear();
        tje->setValue(0);
        tdate->setDate(os::Clock::today());
    }
    ApplyPriceFormatToEdit(tje);
    tje->setFocus();
    tje->selectAll();
}

bool ExpenseEditor::save(bool forPrint) {
    // Has to come before tje->value() is used: if the amount cannot be read, nothing is written
    // and the dialog stays open.
    if (!ui::ReadNumberEdits({tje})) return false;
    // The values are assigned by position: type, handler, department, account, date, note, amount.
    // The first six are texts, so exchanging two of them would still compile.
    const finance::ExpenseEntry e{comFy->currentIndex() >= 0 ? comFy->currentText() : QString(),
                                  expenseComboCode(comUser),
                                  expenseComboCode(comDept),
                                  comYhzh->currentText(),
                                  os::dateText(tdate->date()),
                                  tnote->text(),
                                  tje->value()};
    qint64 id = key();
    QString number;
    if (mode() == QLatin1String("fy_modi")) {
        const Outcome o = finance::ModifyExpense(id, m_kind, e);
        if (!o.ok()) {
            ShowOutcome(o);
            return false;
        }
        // ModifyExpense returns just an outcome, so the document number for the result is read
        // back by id.
        number = ExecScalar(QStringLiteral("select gl_djh from jxc_yyfy where id=?"), {id});
    } else {
        const finance::FinanceSaved s = finance::AddExpense(m_kind, e);
        if (!tellSave(s)) return false;
        number = s.number;
        // Adding works the other way round: the service returns the number, and the id that the
        // opener needs for its preview is looked up from it.
        id = finance::ExpenseIdOfNumber(number);
    }
    // Set before the callers accept the dialog; TF_Fyjsr::openEditor reads id and print from this
    // map.
    setResult(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("number"), number}, {QStringLiteral("print"), forPrint}});
    return true;
}

void ExpenseEditor::btnOKClick() {
    if (save(false)) accept();
}

void ExpenseEditor::btnPrinClick() {
    // A check that fails keeps the editor open with what was typed.
    if (btnPrin->isHidden()) return;
    if (save(true)) accept();
}

void ExpenseEditor::btnFyClick() {
    const QString keep = comFy->currentText();
    QVariant chosen;
    // The argument matches the fy_fx values of fillTypes. If the form returns a choice, that type
    // is selected, otherwise the one kept from before.
    forms::OpenForm(QStringLiteral("TF_Fylx"), QStringLiteral("类型"), {},
                    forms::FormArgs{m_kind == finance::ExpenseKind::Expense ? QStringLiteral("0") : QStringLiteral("1")},
                    &chosen);
    fillTypes(chosen.isValid() ? chosen.toString() : keep);
}

void ExpenseEditor::newDepartment() {
    // Clears the command entry first, so that it does not stay chosen as if it were a department.
    // When the form returns nothing, the list is refilled with no department chosen; the earlier
    // choice is not restored.
    comDept->setCurrentIndex(-1);
    QVariant chosen;
    forms::OpenForm(QStringLiteral("TF_Dept"), QStringLiteral("部门管理"), {},
                    forms::FormArgs{m_kind == finance::ExpenseKind::Expense ? QStringLiteral("fyjsr_add")
                                                                            : QStringLiteral("fyjsr_add1")},
                    &chosen);
    fillDepartments({});
    if (chosen.isValid()) comDept->setCurrentIndex(comDept->findText(chosen.toString()));
}

TF_Fyjsr_Add::TF_Fyjsr_Add(QWidget* parent) : ExpenseEditor(parent, finance::ExpenseKind::Expense) {}
TF_Fyjsr_Add1::TF_Fyjsr_Add1(QWidget* parent) : ExpenseEditor(parent, finance::ExpenseKind::Income) {}

#include "moc_fyjsr_add.cpp"
