/*
 * Asks for a goods keyword in a modal dialog that repeats the period and partner already chosen.
 * The base class does all the work, and the two derived classes only fix the side, which selects
 * the captions, and an object name. A caller goes through ask(), which fills the labels, runs the
 * dialog and hands back the text; no query is run here.
 */
#include "finance/wlzw_cx.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_WlzwKh_Cx* F_WlzwKh_Cx = nullptr;
TF_WlzwGhs_GhsGh* F_WlzwGhs_GhsGh = nullptr;
REGISTER_FORM(TF_WlzwKh_Cx, F_WlzwKh_Cx);
REGISTER_FORM(TF_WlzwGhs_GhsGh, F_WlzwGhs_GhsGh);

// The side is read only while building and is not stored, so the captions stay fixed for the
// dialog's life.
GoodsKeywordDialog::GoodsKeywordDialog(QWidget* parent, finance::ArApSide side) : ui::BaseDialog(parent) {
    const bool customer = side == finance::ArApSide::Receivable;
    setWindowTitle(customer ? QStringLiteral("客户消费情况高级查询") : QStringLiteral("供货商供货情况高级查询"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("以下是您所选择的查询条件："), this));
    auto* g = new QGridLayout;
    LCxsj = new QLabel(this);
    LCxsj->setObjectName(QStringLiteral("LCxsj"));
    LGhsName = new QLabel(this);
    LGhsName->setObjectName(QStringLiteral("LGhsName"));
    for (QLabel* l : {LCxsj, LGhsName}) l->setStyleSheet(QStringLiteral("color: red;"));
    g->addWidget(new QLabel(QStringLiteral("查询时间："), this), 0, 0);
    g->addWidget(LCxsj, 0, 1);
    g->addWidget(new QLabel(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this), 1, 0);
    g->addWidget(LGhsName, 1, 1);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("请在下面输入您要查询的商品信息："), this));
    auto* row = new QHBoxLayout;
    tkey = forms::MakeLineEdit(this, QStringLiteral("tkey"), 32);
    forms::RefuseSearchKeyChars(tkey);
    row->addWidget(new QLabel(QStringLiteral("商品信息："), this));
    row->addWidget(tkey, 1);
    v->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = nullptr, *exit = nullptr;
    // Both pointers go in null and are filled by this call, so it has to come before the connect
    // on ok.
    forms::AddDialogButtons(this, buttons, ok, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), exit,
                            QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    connect(ok, &QPushButton::clicked, this, &GoodsKeywordDialog::btnOKClick);
    v->addLayout(buttons);
    setMinimumWidth(420);
}

// Clears on showing, so text put into tkey beforehand never reaches the user as a default.
void GoodsKeywordDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    tkey->clear();
    tkey->setFocus();
}

void GoodsKeywordDialog::btnOKClick() { accept(); }

// The period and partner are display text only. Cancelling returns false and leaves *keyword
// untouched, so the caller's earlier value survives.
bool GoodsKeywordDialog::ask(const QString& from, const QString& to, const QString& partyName, QString* keyword) {
    LCxsj->setText(from + QStringLiteral(" 至 ") + to);
    LGhsName->setText(partyName);
    tkey->clear();
    if (ui::showModal(this) != QDialog::Accepted) return false;
    // Blanks alone give an empty keyword and still return true; "  ab " gives "ab". A null keyword
    // pointer is allowed.
    if (keyword) *keyword = tkey->text().trimmed();
    return true;
}

TF_WlzwKh_Cx::TF_WlzwKh_Cx(QWidget* p) : GoodsKeywordDialog(p, finance::ArApSide::Receivable) {
    setObjectName(QStringLiteral("F_WlzwKh_Cx"));
}
TF_WlzwGhs_GhsGh::TF_WlzwGhs_GhsGh(QWidget* p) : GoodsKeywordDialog(p, finance::ArApSide::Payable) {
    setObjectName(QStringLiteral("F_WlzwGhs_GhsGh"));
}

#include "moc_wlzw_cx.cpp"
