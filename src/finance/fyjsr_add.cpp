#include "finance/fyjsr_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

TF_Fyjsr_Add* F_Fyjsr_Add = nullptr;
TF_Fyjsr_Add1* F_Fyjsr_Add1 = nullptr;
REGISTER_FORM(TF_Fyjsr_Add, F_Fyjsr_Add);
REGISTER_FORM(TF_Fyjsr_Add1, F_Fyjsr_Add1);

namespace {

QComboBox* expenseCombo(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

QString expenseComboCode(const QComboBox* c) {
    return c->currentIndex() >= 0 ? GetComboItemCode(c, c->currentIndex()) : QString();
}

}  // namespace

ExpenseEditor::ExpenseEditor(QWidget* parent, finance::ExpenseKind kind) : ui::BaseDialog(parent), m_kind(kind) {
    const bool expense = kind == finance::ExpenseKind::Expense;
    setObjectName(expense ? QStringLiteral("F_Fyjsr_Add") : QStringLiteral("F_Fyjsr_Add1"));
    setWindowTitle(expense ? QStringLiteral("费用信息") : QStringLiteral("收入信息"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    comFy = expenseCombo(this, QStringLiteral("comFy"));
    btnFy = forms::MakeButton(this, QStringLiteral("btnFy"), QStringLiteral("…"), 28);
    btnFy->setMaximumWidth(32);
    btnFy->setToolTip(QStringLiteral("类型设置"));
    comDept = expenseCombo(this, QStringLiteral("comDept"));
    comYhzh = expenseCombo(this, QStringLiteral("comYhzh"));
    tje = forms::MakeAmountEdit(this, QStringLiteral("tje"));
    comUser = expenseCombo(this, QStringLiteral("comUser"));
    tdate = new QDateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    ui::SetupDateEdit(tdate);
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 50);
    forms::RefuseSearchKeyChars(tnote);
    int row = 0;
    auto add = [&](const QString& caption, QWidget* field, QWidget* beside = nullptr) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(field);
        g->addWidget(l, row, 0, Qt::AlignRight);
        if (beside) {
            auto* h = new QHBoxLayout;
            h->addWidget(field, 1);
            h->addWidget(beside);
            g->addLayout(h, row, 1);
        } else {
            g->addWidget(field, row, 1);
        }
        ++row;
    };
    add(expense ? QStringLiteral("费用名称：") : QStringLiteral("收入名称："), comFy, btnFy);
    add(QStringLiteral("部门名称："), comDept);
    add(expense ? QStringLiteral("付款账户：") : QStringLiteral("收款账户："), comYhzh);
    add(expense ? QStringLiteral("费用金额：") : QStringLiteral("收入金额："), tje);
    add(QStringLiteral("经办人："), comUser);
    add(QStringLiteral("发生日期："), tdate);
    add(QStringLiteral("备注："), tnote);
    root->addLayout(g);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 90);
    btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印(F4)"), 90);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), 90);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnPrin);
    buttons->addWidget(btnExit);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnPrin, &QPushButton::clicked, this, [this] { btnPrinClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnFy, &QPushButton::clicked, this, [this] { btnFyClick(); });
    connect(comDept, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && GetComboItemCode(comDept, i) == QLatin1String("-1")) newDepartment();
    });
    resize(440, 330);
}

void ExpenseEditor::setFormArgs(const forms::FormArgs& args) {
    m_mode = args.mode.isEmpty() ? QStringLiteral("fy_add") : args.mode;
    m_id = args.key.toLongLong();
    m_result = {};
}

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
    AddComboItem(comDept, finance::kNewDepartmentItem, QStringLiteral("-1"));
    comDept->setCurrentIndex(selectCode.isEmpty() ? -1 : FindComboItemByCode(comDept, selectCode));
}

void ExpenseEditor::FormActivate() {
    btnPrin->setVisible(!IsTrue(cs_bcqdy));
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
    AddComboItem(comYhzh, finance::kNoAccount, QStringLiteral("-1"));
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"),
                        {{QStringLiteral("u_jy"), QStringLiteral("="), 0}, {QStringLiteral("u_name"), QStringLiteral("<>"), QStringLiteral("")}});
    finance::ExpenseEntry e;
    if (m_mode == QLatin1String("fy_modi") && finance::StoredExpense(m_id, nullptr, &e)) {
        fillTypes(e.type);
        if (comFy->currentText() != e.type) comFy->setCurrentIndex(-1);
        fillDepartments(e.department);
        comYhzh->setCurrentIndex(comYhzh->findText(e.account));
        comUser->setCurrentIndex(FindComboItemByCode(comUser, e.handler));
        tnote->setText(e.note);
        tje->setValue(e.amount);
        tdate->setDate(QDate::fromString(e.date, QStringLiteral("yyyy-MM-dd")));
    } else {
        fillTypes({});
        fillDepartments({});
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

void ExpenseEditor::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void ExpenseEditor::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4) {
        btnPrinClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

bool ExpenseEditor::save(bool forPrint) {
    const finance::ExpenseEntry e{comFy->currentIndex() >= 0 ? comFy->currentText() : QString(),
                                  expenseComboCode(comUser),
                                  expenseComboCode(comDept),
                                  comYhzh->currentText(),
                                  os::dateText(tdate->date()),
                                  tnote->text(),
                                  tje->value()};
    qint64 id = m_id;
    QString number;
    if (m_mode == QLatin1String("fy_modi")) {
        const Outcome o = finance::ModifyExpense(m_id, m_kind, e);
        if (!o.ok()) {
            ShowOutcome(o);
            return false;
        }
        number = ExecScalar(QStringLiteral("select gl_djh from jxc_yyfy where id=?"), {m_id});
    } else {
        const finance::FinanceSaved s = finance::AddExpense(m_kind, e);
        if (!s.outcome.ok()) {
            ShowOutcome(s.outcome);
            return false;
        }
        if (!s.notice.isEmpty()) ui::Info(s.notice);
        number = s.number;
        id = finance::ExpenseIdOfNumber(number);
    }
    m_result = QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("number"), number}, {QStringLiteral("print"), forPrint}};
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
    forms::OpenForm(QStringLiteral("TF_Fylx"), QStringLiteral("类型"), {},
                    forms::FormArgs{m_kind == finance::ExpenseKind::Expense ? QStringLiteral("0") : QStringLiteral("1")},
                    &chosen);
    fillTypes(chosen.isValid() ? chosen.toString() : keep);
}

void ExpenseEditor::newDepartment() {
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
