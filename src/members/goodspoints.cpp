/*
 * Builds, fills and reads the shared parts of the dialogs that set points for a goods item. A
 * derived dialog adds the goods box, the points row and the buttons to its own layout, shows the
 * goods with showGoods, and can fetch the typed points with readPoints in its btnOKClick. The
 * building calls must come first, because showGoods and readPoints use the fields these create
 * without testing for null.
 */
#include "members/goodspoints.h"

#include "forms/listform_tools.h"
#include "platform/ui/numberfield.h"
#include "services/members/gifts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

GoodsPointsDialog::GoodsPointsDialog(QWidget* parent, const QString& objectName, const QString& title)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
}

// The name field is handed back because m_name is private, while the other seven fields are public
// members.
QLineEdit* GoodsPointsDialog::addGoodsBox(QVBoxLayout* v, const char* nameField) {
    auto* box = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(box);
    auto shown = [box](const char* name) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        // Without focus the read-only fields are skipped by Tab.
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(260);
        return e;
    };
    form->addRow(QStringLiteral("商品编号："), tsn = shown("tsn"));
    form->addRow(QStringLiteral("商品名称："), m_name = shown(nameField));
    form->addRow(QStringLiteral("规格型号："), tgg = shown("tgg"));
    form->addRow(QStringLiteral("单        位："), tdw = shown("tdw"));
    form->addRow(QStringLiteral("生产厂商："), tsccs = shown("tsccs"));
    form->addRow(QStringLiteral("颜        色："), tcolor = shown("tcolor"));
    form->addRow(QStringLiteral("当前库存："), tkc = shown("tkc"));
    form->addRow(QStringLiteral("备        注："), tbz = shown("tbz"));
    v->addWidget(box);
    return m_name;
}

void GoodsPointsDialog::addPointsRow(QVBoxLayout* v, const QString& caption) {
    tjf = forms::MakeNumberEdit(this, QStringLiteral("tjf"), 0, 99999);
    tjf->setCaption(QStringLiteral("积分"));
    auto* pts = new QHBoxLayout;
    pts->addWidget(new QLabel(caption, this));
    tjf->setFixedWidth(90);
    pts->addWidget(tjf);
    pts->addWidget(new QLabel(QStringLiteral("分"), this));
    pts->addStretch();
    v->addLayout(pts);
}

// On a refusal *points is left untouched, so the caller must test the answer before using it.
bool GoodsPointsDialog::readPoints(double* points) {
    if (!ui::ReadNumberEdits({tjf})) return false;
    *points = tjf->value();
    return true;
}

void GoodsPointsDialog::addButtons(QVBoxLayout* v) {
    forms::AddDialogButtons(this, v, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    // btnOKClick is virtual and is resolved at the click, so the button and okPressed reach the
    // same derived code.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void GoodsPointsDialog::showGoods(const gifts::GiftGoods& g) {
    tsn->setText(g.code);
    m_name->setText(g.name);
    tgg->setText(g.spec);
    tdw->setText(g.unit);
    tsccs->setText(g.maker);
    tcolor->setText(g.colour);
    // Up to 12 significant digits without trailing zeros: 12.50 shows as 12.5 and 3 as 3.
    tkc->setText(QString::number(g.stock, 'g', 12));
    tbz->setText(g.remark);
}

#include "moc_goodspoints.cpp"
