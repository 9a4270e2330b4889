/*
 * Builds the one customer dialog that serves both adding and changing. The constructor takes the
 * shared party fields from PartyEditor, adds the salesperson tree and the warehouse below them,
 * and binds the level and the ticks to their columns. The level combo is refilled through
 * fillTypes() whenever the level list has been open, and the tree on activation. The two final
 * classes differ only in their object name.
 */
#include "masterdata/khgl_add.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "masterdata/checktree.h"
#include "masterdata/khgl_type.h"
#include "masterdata/partyforms.h"
#include "services/core/rowstore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TF_Khgl_Add* F_Khgl_Add = nullptr;
TF_Khgl_Modi* F_Khgl_Modi = nullptr;
REGISTER_FORM(TF_Khgl_Add, F_Khgl_Add);
REGISTER_FORM(TF_Khgl_Modi, F_Khgl_Modi);

CustomerEditor::CustomerEditor(QWidget* parent, const QString& objectName, const QString& addTitle,
                               const QString& modiTitle)
    : PartyEditor(parent, PartyKind::Customer, objectName, addTitle, modiTitle) {
    QGridLayout* g = buildSharedFields(
        QStringLiteral("客户类型："), QStringLiteral("期初应收："),
        QStringLiteral("(新增此客户时,如果此客户目前欠我方的货款金额,可以在往来帐款\n中的应收款功能输入期初金额.)"));
    // The shared fields end above nextRow(). The rows added here are counted on and handed back
    // with setNextRow() before addOkCancelRow(), which would otherwise place the buttons without
    // knowing of them.
    int r = nextRow();
    chkTree = new masterdata::CheckTree(this, QStringLiteral("chkTree"));
    auto* caption = new QLabel(QStringLiteral("所属业务员："), this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    g->addWidget(caption, r, 0);
    g->addWidget(chkTree, r++, 1, 1, 3);
    g->addWidget(Lck, r, 0);
    g->addWidget(comCk, r++, 1);
    setNextRow(r);
    addOkCancelRow();

    // Bound here and not left to the base constructor, where a virtual call would not yet reach
    // this class's bindType().
    bindType();
    binding()
        .bind(chkTree, QStringLiteral("kh_uname"), forms::FieldKind::Custom)
        .access([this] { return QVariant(chkTree->tickedNames()); },
                [this](const QVariant& v) { chkTree->tickStored(v.toString()); });
    // The tree fills two columns on saving, but its ticks are restored from the stored names
    // alone, so the setter for the codes does nothing.
    binding()
        .bind(chkTree, QStringLiteral("kh_usn"), forms::FieldKind::Custom)
        .access([this] { return QVariant(chkTree->tickedCodes()); }, [](const QVariant&) {});
    resize(620, 560);
}

void CustomerEditor::fillTypes() {
    // Refilling loses the selection, so the chosen code is noted first and looked up again. If it
    // is gone the first level is taken, and -1 is set when there are no levels.
    const QString code = comType->currentIndex() >= 0 ? GetComboItemCode(comType, comType->currentIndex()) : QString();
    FillCodedCombo(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                   QStringLiteral("id"));
    const int i = FindComboItemByCode(comType, code);
    comType->setCurrentIndex(i >= 0 ? i : (comType->count() ? 0 : -1));
}

void CustomerEditor::bindType() {
    binding().bind(comType, QStringLiteral("kt_sn"), forms::FieldKind::Code);
    // Only written, never loaded: the kt_sn binding above already selects the entry whose text
    // this is.
    binding()
        .bind(comType, QStringLiteral("kt_name"), forms::FieldKind::Custom)
        .access([this] { return QVariant(comType->currentText()); }, [](const QVariant&) {});
}

void CustomerEditor::openTypeList() {
    const QString chosen = ChooseCustomerLevel();
    // A retail customer keeps its level when one is chosen from the list.
    if (isModi() && RowText(loadedRow(), QStringLiteral("kt_sn")) == QLatin1String("1000")) {
        // The combo is refilled even though the level stays, because a level may have been renamed
        // while the list was open.
        fillTypes();
        return;
    }
    fillTypes();
    // A code not found among the entries leaves the selection that fillTypes() has just restored.
    const int i = FindComboItemByCode(comType, chosen);
    if (i >= 0) comType->setCurrentIndex(i);
}

QString CustomerEditor::duplicateQuestion() const {
    return isModi() ? QStringLiteral("客户已经存在，确认可以重复吗？") : QStringLiteral("客户已经存在，确认重复添加吗？");
}

void CustomerEditor::onActivate() {
    PartyEditor::onActivate();
    chkTree->fill(QStringLiteral("选择业务员"), QStringLiteral("select u_name, u_sn from jxc_user order by id"));
}

TF_Khgl_Add::TF_Khgl_Add(QWidget* parent)
    : CustomerEditor(parent, QStringLiteral("F_Khgl_Add"), QStringLiteral("增加客户"), QStringLiteral("修改客户")) {}

TF_Khgl_Modi::TF_Khgl_Modi(QWidget* parent)
    : CustomerEditor(parent, QStringLiteral("F_Khgl_Modi"), QStringLiteral("增加客户"), QStringLiteral("修改客户")) {}

#include "moc_khgl_add.cpp"
