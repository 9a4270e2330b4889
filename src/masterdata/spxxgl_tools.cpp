/*
 * Gives the goods register a set of small dialogs that collect one decision and hand it to the
 * goods or class functions. The base class lays out the rows and buttons and leads the confirming
 * button and F5 to confirm(), which each dialog implements. The caller runs prepare before
 * showing; it stores what to work on and resets the inputs, because the forms sit in global
 * pointers and may be opened again. Where confirm gets a failed Outcome, it shows it and leaves
 * the dialog open with the input intact.
 */
#include "masterdata/spxxgl_tools.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/classtree.h"
#include "masterdata/goodsbulk.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TF_Spxxgl_Class* F_Spxxgl_Class = nullptr;
TF_Spxxgl_Dele* F_Spxxgl_Dele = nullptr;
TF_Spxxgl_Zdkc* F_Spxxgl_Zdkc = nullptr;
TF_Spxxgl_Pfj* F_Spxxgl_Pfj = nullptr;
TF_Spxxgl_JmModi* F_Spxxgl_JmModi = nullptr;
TF_Spxxgl_Move* F_Spxxgl_Move = nullptr;
REGISTER_FORM(TF_Spxxgl_Class, F_Spxxgl_Class);
REGISTER_FORM(TF_Spxxgl_Dele, F_Spxxgl_Dele);
REGISTER_FORM(TF_Spxxgl_Zdkc, F_Spxxgl_Zdkc);
REGISTER_FORM(TF_Spxxgl_Pfj, F_Spxxgl_Pfj);
REGISTER_FORM(TF_Spxxgl_JmModi, F_Spxxgl_JmModi);
REGISTER_FORM(TF_Spxxgl_Move, F_Spxxgl_Move);

// ---------------------------------------------------------------- the base

GoodsToolDialog::GoodsToolDialog(QWidget* parent, const QString& objectName, const QString& title)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    // Rows appear in the order they are added, so the constructors below call addButtons last.
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(16, 16, 16, 12);
    m_rows->setSpacing(10);
}

// The caption is fixed here; the returned label starts empty and is filled by prepare or by a tree
// selection. The dialog owns both labels.
QLabel* GoodsToolDialog::addInfoRow(const QString& caption, const QString& objectName) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, this));
    auto* value = new QLabel(this);
    value->setObjectName(objectName);
    value->setStyleSheet(QStringLiteral("color: #c00000;"));
    row->addWidget(value, 1);
    m_rows->addLayout(row);
    return value;
}

void GoodsToolDialog::addButtons(const QString& okCaption) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), okCaption, 100);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), 100);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    m_rows->addLayout(row);
    // confirm is looked up when the click comes, not while connecting, so a derived constructor
    // can call addButtons although confirm is pure virtual in the base.
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

// ---------------------------------------------------------------- class

TF_Spxxgl_Class::TF_Spxxgl_Class(QWidget* parent)
    : GoodsToolDialog(parent, QStringLiteral("F_Spxxgl_Class"), QStringLiteral("修改商品类别")) {
    lblCount = addInfoRow(QStringLiteral("选择商品个数："), QStringLiteral("lblCount"));
    lblClass = addInfoRow(QStringLiteral("选择商品类别："), QStringLiteral("lblClass"));
    tree = new GoodsClassTree(this);
    tree->setMinimumSize(360, 380);
    m_rows->addWidget(tree, 1);
    addButtons(QStringLiteral("确定(F5)"));
    // m_code follows the highlighted class, while m_chosen is set only by confirm. A key without a
    // row empties both the label and the code, which confirm then treats as nothing chosen.
    connect(tree, &GoodsClassTree::classSelected, this, [this](int key) {
        const goodsclass::ClassRow* c = tree->classModel()->row(key);
        lblClass->setText(c ? c->name : QString());
        m_code = c ? c->code : QString();
    });
    // confirm works with the code that the last classSelected left in m_code.
    connect(tree, &GoodsClassTree::classActivated, this, [this] { confirm(); });
}

// The label and m_code are cleared after the tree calls, because selecting the root may itself
// report through classSelected and fill them. Clearing m_chosen makes a cancelled opening return
// "" and not the class of an earlier one.
void TF_Spxxgl_Class::prepare(int selectedCount) {
    lblCount->setText(QString::number(selectedCount));
    m_chosen.clear();
    tree->reload();
    tree->selectRoot();
    lblClass->clear();
    m_code.clear();
}

void TF_Spxxgl_Class::confirm() {
    // Nothing chosen, or the root, whose code is empty.
    if (m_code.isEmpty()) {
        ui::Info(QStringLiteral("请选择商品类别！"));
        return;
    }
    m_chosen = m_code;
    accept();
}

// ---------------------------------------------------------------- delete

TF_Spxxgl_Dele::TF_Spxxgl_Dele(QWidget* parent)
    : GoodsToolDialog(parent, QStringLiteral("F_Spxxgl_Dele"), QStringLiteral("批量删除商品")) {
    lblCount = addInfoRow(QStringLiteral("选择商品个数："), QStringLiteral("lblCount"));
    for (const char* line : {"已经发生业务的商品不会删除，", "商品删除之后无法恢复，", "请确认无误后点击“确认删除”按钮。"})
        m_rows->addWidget(new QLabel(QString::fromUtf8(line), this));
    m_rows->addWidget(new QLabel(QStringLiteral("删除结果提示"), this));
    memResult = new QPlainTextEdit(this);
    memResult->setObjectName(QStringLiteral("memResult"));
    memResult->setReadOnly(true);
    memResult->setMinimumSize(520, 220);
    m_rows->addWidget(memResult, 1);
    addButtons(QStringLiteral("确认删除(F5)"));
}

// The result text and the count of the previous opening are dropped here; deleted() starts again
// from 0.
void TF_Spxxgl_Dele::prepare(const QVector<goods::GoodsRef>& list) {
    m_goods = list;
    m_deleted = 0;
    lblCount->setText(QString::number(list.size()));
    memResult->clear();
}

// The dialog stays open afterwards so the result lines can be read. Emptying m_goods is what keeps
// a second F5 from running the batch again: it then returns before the question is asked. If 3 of
// 5 goods are deleted, the message and deleted() say 3 and the label shows 0; the caller reads
// deleted() whatever way the dialog closes.
void TF_Spxxgl_Dele::confirm() {
    if (m_goods.isEmpty() || !ui::Ask(QStringLiteral("您确定要删除选中商品信息吗！"))) return;
    const goods::BatchDeleteResult r = goods::DeleteGoodsBatch(m_goods);
    m_deleted += r.deleted;
    for (const QString& line : r.lines) memResult->appendPlainText(line);
    m_goods.clear();
    lblCount->setText(QStringLiteral("0"));
    ui::Info(QStringLiteral("成功删除：") + QString::number(r.deleted) + QStringLiteral("  个商品信息。"));
}

// ---------------------------------------------------------------- lowest stock

TF_Spxxgl_Zdkc::TF_Spxxgl_Zdkc(QWidget* parent)
    : GoodsToolDialog(parent, QStringLiteral("F_Spxxgl_Zdkc"), QStringLiteral("批量设置库存下限")) {
    lblCount = addInfoRow(QStringLiteral("选择商品个数："), QStringLiteral("lblCount"));
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("库存下限："), this);
    tzdkc = forms::MakeNumberEdit(this, QStringLiteral("tzdkc"), 2, 999999.99);  // nine characters with the decimals
    caption->setBuddy(tzdkc);
    row->addWidget(caption);
    row->addWidget(tzdkc, 1);
    m_rows->addLayout(row);
    addButtons(QStringLiteral("确认(F5)"));
    setMinimumWidth(360);
}

// The limit goes back to 0, so the one typed for an earlier selection is not carried over.
void TF_Spxxgl_Zdkc::prepare(const QVector<int>& ids) {
    m_ids = ids;
    lblCount->setText(QString::number(ids.size()));
    tzdkc->setValue(0);
}

// The number field is read first and a false result stops before the question, so value() is not
// used from a field that failed to read. One limit goes to all the ids. The dialog closes whatever
// count comes back, even when it is smaller than the selection.
void TF_Spxxgl_Zdkc::confirm() {
    if (!ui::ReadNumberEdits({tzdkc})) return;
    if (!ui::Ask(QStringLiteral("您确定要修改选中商品的最低库存吗！"))) return;
    const int n = goods::SetMinimumStock(m_ids, tzdkc->value());
    ui::Info(QStringLiteral("成功修改：") + QString::number(n) + QStringLiteral("  个商品信息。"));
    accept();
}

// ---------------------------------------------------------------- wholesale prices

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget* parent)
    : GoodsToolDialog(parent, QStringLiteral("F_Spxxgl_Pfj"), QStringLiteral("批量定义批发价")) {
    lblClass = addInfoRow(QStringLiteral("当前类别："), QStringLiteral("lblClass"));
    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    // The indexes of comJb and comJs go to SetWholesalePrices as they are, so the captions must
    // stay in the order the goods functions return them; sorting them here would pick other price
    // columns.
    comJb = combo("comJb", goods::WholesaleTargetCaptions());
    comJs = combo("comJs", goods::WholesaleSourceCaptions());
    // The order counts: confirm takes index 0 as the current class and the other entry as all
    // goods.
    comFw = combo("comFw", {QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    tjgbl = forms::MakeNumberEdit(this, QStringLiteral("tjgbl"), 4, 9999);
    tjgbl->setCaption(QStringLiteral("批发价比例"));
    tjgbl->setToolTip(QStringLiteral("批发价=预设售价 X 0.xxxx 的格式"));
    auto* level = new QHBoxLayout;
    level->addWidget(new QLabel(QStringLiteral("批发价级别："), this));
    level->addWidget(comJb, 1);
    m_rows->addLayout(level);
    auto* formula = new QHBoxLayout;
    formula->addWidget(new QLabel(QStringLiteral("批发价="), this));
    formula->addWidget(comJs, 1);
    formula->addWidget(new QLabel(QStringLiteral("X "), this));
    formula->addWidget(tjgbl);
    m_rows->addLayout(formula);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("批发价定义范围："), this));
    range->addWidget(comFw, 1);
    m_rows->addLayout(range);
    addButtons(QStringLiteral("保存(F5)"));
    setMinimumWidth(420);
}

// The factor starts at 1, which by the dialog's formula takes the source price over unchanged;
// 0.85 would turn 100 into 85.
void TF_Spxxgl_Pfj::prepare(const QString& className, const QString& classCode) {
    lblClass->setText(className);
    m_classCode = classCode;
    comJb->setCurrentIndex(0);
    comJs->setCurrentIndex(0);
    comFw->setCurrentIndex(0);
    tjgbl->setValue(1);
}

void TF_Spxxgl_Pfj::confirm() {
    if (!ui::ReadNumberEdits({tjgbl})) return;
    // An empty scope stands for all goods. A classCode of "" given to prepare therefore leads to
    // the same scope under either choice.
    const QString scope = comFw->currentIndex() == 0 ? m_classCode : QString();
    const Outcome o = goods::SetWholesalePrices(comJb->currentIndex(), comJs->currentIndex(), tjgbl->value(), scope);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- quick code

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent)
    : GoodsToolDialog(parent, QStringLiteral("F_Spxxgl_JmModi"), QStringLiteral("简码修改")) {
    lblName = addInfoRow(QStringLiteral("商品名称："), QStringLiteral("lblName"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名称简码："), this));
    tjm = forms::MakeLineEdit(this, QStringLiteral("tjm"), 20);
    forms::RefuseSearchKeyChars(tjm);
    row->addWidget(tjm, 1);
    m_rows->addLayout(row);
    addButtons(QStringLiteral("保存(F5)"));
    setMinimumWidth(380);
}

// The present code is filled in for editing, and the id is kept because confirm has nothing else
// to tell which goods to change.
void TF_Spxxgl_JmModi::prepare(int goodsId, const QString& name, const QString& quickCode) {
    m_id = goodsId;
    lblName->setText(name);
    tjm->setText(quickCode);
}

// The text is passed on as typed, even when empty; whether it is acceptable is decided by
// SetQuickCode through its Outcome.
void TF_Spxxgl_JmModi::confirm() {
    const Outcome o = goods::SetQuickCode(m_id, tjm->text());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    accept();
}

// ---------------------------------------------------------------- class move

TF_Spxxgl_Move::TF_Spxxgl_Move(QWidget* parent)
    : GoodsToolDialog(parent, QStringLiteral("F_Spxxgl_Move"), QStringLiteral("商品类别移动")) {
    lblSource = addInfoRow(QStringLiteral("将商品类别："), QStringLiteral("lblSource"));
    auto* positions = new QHBoxLayout;
    positions->addWidget(new QLabel(QStringLiteral("移动到下面选中类别的："), this));
    // A button group is exclusive by default, so checking one position unchecks the others.
    auto* group = new QButtonGroup(this);
    auto radio = [&](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromUtf8(caption), this);
        r->setObjectName(QString::fromLatin1(name));
        group->addButton(r);
        positions->addWidget(r);
        return r;
    };
    rbChild = radio("rbChild", "下级类别");
    rbAfter = radio("rbAfter", "同级下一行");
    rbBefore = radio("rbBefore", "同级上一行");
    positions->addStretch();
    m_rows->addLayout(positions);
    lblTarget = addInfoRow(QStringLiteral("所选类别："), QStringLiteral("lblTarget"));
    tree = new GoodsClassTree(this);
    tree->setMinimumSize(420, 380);
    m_rows->addWidget(tree, 1);
    addButtons(QStringLiteral("确定移动"));
    // The key is kept even if the model has no row for it; then just the label stays empty.
    connect(tree, &GoodsClassTree::classSelected, this, [this](int key) {
        m_target = key;
        const goodsclass::ClassRow* c = tree->classModel()->row(key);
        lblTarget->setText(c ? c->name : QString());
    });
}

void TF_Spxxgl_Move::prepare(int sourceKey) {
    m_source = sourceKey;
    const goodsclass::ClassRow s = goodsclass::ClassByKey(sourceKey);
    lblSource->setText(s.name);
    rbChild->setChecked(true);
    // The target starts as the root the tree shows chosen, never as the
    // class of an earlier opening.
    m_target = 0;
    lblTarget->clear();
    // Unlike in TF_Spxxgl_Class, the reset comes before the tree calls: if selecting the root
    // reports through classSelected, its key and name are meant to stay as the target.
    tree->reload();
    tree->selectRoot();
}

// Child is the fallback when neither sibling button is checked. With source 7, target 3 and
// rbAfter checked, the call is MoveClass(7, 3, After), which asks for class 7 as the next sibling
// of class 3. No check of the pair is made here; a refused move comes back as a failed Outcome and
// the user can pick another target.
void TF_Spxxgl_Move::confirm() {
    const goodsclass::MovePosition position = rbAfter->isChecked()    ? goodsclass::MovePosition::After
                                              : rbBefore->isChecked() ? goodsclass::MovePosition::Before
                                                                      : goodsclass::MovePosition::Child;
    const Outcome o = goodsclass::MoveClass(m_source, m_target, position);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    ui::Info(QStringLiteral("类别移动成功！"));
    accept();
}

#include "moc_spxxgl_tools.cpp"
