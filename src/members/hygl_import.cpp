/*
 * Collects the level and discount scheme for a batch of members and plugs the member rules into
 * the shared workbook import form. The constructor puts a page of its own in front of the base
 * form's pages, and showEvent refills its combos and returns to that page at each showing. From
 * there the base form drives the work through the overrides, which pass the controls' current
 * state on to the import services. The automatic-number tick is read by the mapping check, the
 * left-out fields, the row list and the run, so these four depend on one control.
 */
#include "members/hygl_import.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "services/members/memberimport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Hygl_Import* F_Hygl_Import = nullptr;
REGISTER_FORM(TF_Hygl_Import, F_Hygl_Import);

namespace {
QCheckBox* memberImportCheck(const QString& name, const QString& caption, bool checked) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(name);
    b->setChecked(checked);
    return b;
}
}  // namespace

// The base constructor runs before this class's pointers can be set, so both check boxes are
// created inline without a parent and handed to it. They are fetched again by object name in the
// body, which is why the names given here and in the findChild calls must stay the same.
TF_Hygl_Import::TF_Hygl_Import(QWidget* parent)
    : MappedImportForm(parent, QStringLiteral("F_Hygl_Import"), QStringLiteral("导入会员信息"),
                       imports::kMemberImportTable, true, QStringLiteral("请选择要导入的字段"),
                       QStringLiteral("选择要导入的 会员资料"), QStringLiteral("会员编号"),
                       memberImportCheck(QStringLiteral("chkAutoNumber"), QStringLiteral("自动编号"), true),
                       memberImportCheck(QStringLiteral("chkUniqueNames"), QStringLiteral("会员名称不允许重复"), false)) {
    chkAutoNumber = findChild<QCheckBox*>(QStringLiteral("chkAutoNumber"));
    chkUniqueNames = findChild<QCheckBox*>(QStringLiteral("chkUniqueNames"));
    grpMapping->layout()->addWidget(templateLink(QStringLiteral("会员信息模板.xlsx")));

    auto* body = new QWidget(this);
    auto* g = new QGridLayout(body);
    comHyfl = new QComboBox(body);
    comHyfl->setObjectName(QStringLiteral("comHyfl"));
    comHyyh = new QComboBox(body);
    comHyyh->setObjectName(QStringLiteral("comHyyh"));
    g->addWidget(new QLabel(QStringLiteral("会员等级："), body), 0, 0, Qt::AlignRight);
    g->addWidget(comHyfl, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("优惠方式："), body), 1, 0, Qt::AlignRight);
    g->addWidget(comHyyh, 1, 1);
    auto* hint = new QLabel(QStringLiteral("导入的会员都使用这里选择的会员等级和优惠方式；卡号可由系统自动编号。"
                                           "一次导入的会员要么全部成功写入，要么都不写入。"),
                            body);
    hint->setWordWrap(true);
    g->addWidget(hint, 2, 0, 1, 2);
    g->setRowStretch(3, 1);
    g->setColumnStretch(1, 1);
    btnNext3 = forms::MakeButton(this, QStringLiteral("btnNext3"), QStringLiteral("下一步"));
    auto* cancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"));
    addPanel(QStringLiteral("pnlLevel"), QStringLiteral("请选择会员等级及优惠方式"), body, {btnNext3, cancel}, 0);
    // The level page was put in at index 0, so the mapping page now sits at 1 and the base form
    // has to be told.
    m_mappingPanel = 1;
    // With a page in front of the mapping there is somewhere to go back to, so the back button is
    // shown.
    findChild<QPushButton*>(QStringLiteral("btnPrior2"))->setVisible(true);
    setOtherTitles(imports::MemberRegisterTitles());
    connect(btnNext3, &QPushButton::clicked, this, [this] { enterMapping(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Hygl_Import::showEvent(QShowEvent* e) {
    // The combos are refilled after the base handler at every showing, so levels and schemes added
    // since the last import can be chosen.
    MappedImportForm::showEvent(e);
    FillCodedCombo(comHyfl, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"));
    FillCodedCombo(comHyyh, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"));
    if (comHyfl->count() > 0) comHyfl->setCurrentIndex(0);
    if (comHyyh->count() > 0) comHyyh->setCurrentIndex(0);
    // Ticks and rows of an earlier run are reset before the first page comes up, so a reopened
    // window does not start from the old sheet.
    chkAutoNumber->setChecked(true);
    chkAll->setChecked(true);
    imports::ClearImportRows();
    panels->setCurrentIndex(0);
}

Outcome TF_Hygl_Import::mappingRefusal() const { return imports::CheckMemberMapping(chkAutoNumber->isChecked()); }

QVector<QPair<QString, QString>> TF_Hygl_Import::fieldsLeftOut() const {
    // Only automatic numbering drops a field: the sheet's hy_bh column is then reported together
    // with the reason. With the tick off the list is empty.
    if (!chkAutoNumber->isChecked()) return {};
    return {{QStringLiteral("hy_bh"), QStringLiteral("已选择“自动编号”，会员将使用新的卡号")}};
}

QVector<QPair<int, QString>> TF_Hygl_Import::listEntries(const imports::MappedSheet& sheet) {
    return imports::MemberListEntries(sheet, chkAutoNumber->isChecked());
}

imports::RunResult TF_Hygl_Import::runRows(const imports::MappedSheet& sheet, const QVector<imports::ListedRow>& rows,
                                           const imports::Progress& progress) {
    // Level and scheme are one choice for the whole run, not per row, so they travel in the
    // options beside the sheet and its rows.
    imports::MemberImportOptions o;
    o.level = CurrentComboCode(comHyfl, QString());
    o.scheme = CurrentComboCode(comHyyh, QString());
    o.autoNumber = chkAutoNumber->isChecked();
    o.uniqueNames = chkUniqueNames->isChecked();
    return imports::ImportMembers(sheet, rows, o, progress);
}

#include "moc_hygl_import.cpp"
