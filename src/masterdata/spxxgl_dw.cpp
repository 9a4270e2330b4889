/*
 * Two small dialogs edit one child row of a goods item: an auxiliary unit with its factor and
 * prices, or an extra barcode with its remark. The caller enters through openUnit or openBarcode,
 * which store the target and the row id before the editor opens, because the load and the save
 * both depend on them. An id of 0 stands for a new row; any other id is read from the staged or
 * the permanent table, as the target says. Saving hands the field values to the goods functions,
 * and a dialog closes only after an outcome that is ok, emitting saved first.
 */
#include "masterdata/spxxgl_dw.h"

#include "platform/ui/msgbox.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/lookuplist.h"
#include "forms/outcomebox.h"
#include "masterdata/goodslookups.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/rowstore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TF_Spxxgl_Dw* F_Spxxgl_Dw = nullptr;
TF_Spxxgl_Tm* F_Spxxgl_Tm = nullptr;
REGISTER_FORM(TF_Spxxgl_Dw, F_Spxxgl_Dw);
REGISTER_FORM(TF_Spxxgl_Tm, F_Spxxgl_Tm);

namespace {

// The permanent tables; the load steps switch to the tmp tables when the target is staged.
const QString kUnitTable = QStringLiteral("jxc_goodsdw");
const QString kBarcodeTable = QStringLiteral("jxc_goodstm");

void saveButtons(EditFormBase* f, QPushButton* ok, QPushButton* cancel) {
    Q_UNUSED(f);
    ok->setText(QStringLiteral("保存(F5)"));
    cancel->setText(QStringLiteral("退出(Esc)"));
}

}  // namespace

// ------------------------------------------------------------------ units

TF_Spxxgl_Dw::TF_Spxxgl_Dw(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Spxxgl_Dw"), QStringLiteral("辅助单位设置"),
                   QStringLiteral("辅助单位设置"), kUnitTable) {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    tzhxs = forms::MakeNumberEdit(this, QStringLiteral("tzhxs"), 4, 99999.9999);  // nine characters
    ttm = forms::MakeLineEdit(this, QStringLiteral("ttm"), 64);
    tjj = forms::MakePriceEdit(this, QStringLiteral("tjj"));
    tsj = forms::MakePriceEdit(this, QStringLiteral("tsj"));
    addField(g, 0, 0, QStringLiteral("单        位："), comDw);
    addField(g, 0, 2, QStringLiteral("转换系数："), tzhxs);
    addField(g, 1, 0, QStringLiteral("商品条码："), ttm, nullptr, 3);
    addField(g, 2, 0, QStringLiteral("预设进价："), tjj);
    addField(g, 2, 2, QStringLiteral("预设售价："), tsj);
    rootLayout()->addLayout(g);

    // The level prices and their note share one widget, so onActivate can show or hide them as a
    // block.
    m_levelPrices = new QWidget(this);
    auto* lg = new QGridLayout(m_levelPrices);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setHorizontalSpacing(8);
    // Holds the addresses of the member pointers, so the loop both creates each edit and stores it
    // in its member.
    ui::NumberEdit** levels[] = {&tsj1, &tsj2, &tsj3, &tsj4, &tsj5};
    const char* captions[] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：", "五级批发价："};
    for (int i = 0; i < 5; ++i) {
        *levels[i] = forms::MakePriceEdit(m_levelPrices, QStringLiteral("tsj%1").arg(i + 1));
        // Two prices go on a row: i = 3 gives row 1, column 2, and i = 4 gives row 2, column 0,
        // which leaves row 3 free for the note.
        addField(lg, i / 2, (i % 2) * 2, QString::fromUtf8(captions[i]), *levels[i]);
    }
    lg->addWidget(forms::MakeNote(m_levelPrices, QStringLiteral("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。")), 3, 0, 1, 4);
    rootLayout()->addWidget(m_levelPrices);
    m_retailPrice = new QWidget(this);
    auto* rg = new QGridLayout(m_retailPrice);
    rg->setContentsMargins(0, 0, 0, 0);
    tlsj = forms::MakePriceEdit(m_retailPrice, QStringLiteral("tlsj"));
    addField(rg, 0, 0, QStringLiteral("零  售  价："), tlsj);
    rg->addWidget(forms::MakeNote(m_retailPrice, QStringLiteral("零售价不参与任何业务，可以打印。")), 0, 2);
    rootLayout()->addWidget(m_retailPrice);
    addOkCancelRow();
    saveButtons(this, btnOK, btnCancel);

    binding().bind(comDw, QStringLiteral("dw_name"), forms::FieldKind::ComboText);
    binding().bind(tzhxs, QStringLiteral("g_zhxs"), forms::FieldKind::Number).initial(1);
    binding().bind(ttm, QStringLiteral("g_sptm"), forms::FieldKind::Text);
    const std::pair<ui::NumberEdit*, const char*> prices[] = {{tjj, "g_jj"},   {tsj, "g_sj"},   {tsj1, "g_sj1"},
                                                              {tsj2, "g_sj2"}, {tsj3, "g_sj3"}, {tsj4, "g_sj4"},
                                                              {tsj5, "g_sj5"}, {tlsj, "g_lsj"}};
    for (const auto& [edit, column] : prices) binding().bind(edit, QString::fromLatin1(column), forms::FieldKind::Number).initial(0);

    connect(tzhxs, &ui::NumberEdit::valueChanged, this, [this] { proposePrices(); });
    // activated fires only on a choice by the user, so filling the box or setting its index from
    // code does not open the unit list.
    connect(comDw, &QComboBox::activated, this, [this](int i) {
        if (i == 0 && comDw->itemText(0) == goods::kUnitPlaceholder) chooseUnitFromList();
    });
}

// The mode is Add even for an existing row; m_id alone decides whether onLoaded reads one and
// which row the save is given.
int TF_Spxxgl_Dw::openUnit(const goods::ChildTarget& target, int id, const std::optional<goods::UnitValues>& proposal) {
    m_target = target;
    m_id = id;
    // A proposal is kept only for a new staged unit. In the other cases it is cleared, which also
    // drops one left from an earlier opening and keeps a loaded factor from overwriting the stored
    // prices.
    m_proposal = target.staged() && id == 0 ? proposal : std::nullopt;
    // The row is read from the target's own table (staged or not) in onLoaded.
    return openEditor(Mode::Add);
}

void TF_Spxxgl_Dw::onActivate() {
    FillLookupBox(comDw, TF_Dwgl::Spec(), QString());
    // Hiding a block affects only the display: okPressed still reads the hidden prices and passes
    // them to the save.
    m_levelPrices->setVisible(IsTrue(cs_cs013));
    m_retailPrice->setVisible(IsTrue(cs_lsj));
}

void TF_Spxxgl_Dw::onLoaded() {
    if (m_id != 0) {
        const QString table = m_target.staged() ? QStringLiteral("jxc_goodsdwtmp") : kUnitTable;
        binding().load(ReadRow(table, m_id));
        // A unit no longer in the list is still shown as it is stored.
        const QString unit = RowText(ReadRow(table, m_id), QStringLiteral("dw_name"));
        if (!unit.isEmpty() && comDw->findText(unit) < 0) comDw->addItem(unit);
        comDw->setCurrentIndex(comDw->findText(unit));
    } else {
        // With no selection, shown() returns an empty unit until the user picks one.
        comDw->setCurrentIndex(-1);
    }
    comDw->setFocus();
}

void TF_Spxxgl_Dw::chooseUnitFromList() {
    // No unit at all beside the placeholder: units are kept in "单位管理".
    bool anyUnit = false;
    for (int i = 0; i < comDw->count() && !anyUnit; ++i)
        anyUnit = !comDw->itemText(i).isEmpty() && comDw->itemText(i) != goods::kUnitPlaceholder;
    if (!anyUnit) {
        ui::Info(QStringLiteral("请添加商品单位！"));
        return;
    }
    // Drops the placeholder as the current choice before the list opens.
    comDw->setCurrentIndex(-1);
    const auto choice = ui::ensureForm(F_Dwgl)->choose();
    // The box is filled again even when nothing was chosen; an empty name is passed then.
    FillLookupBox(comDw, TF_Dwgl::Spec(), choice ? choice->name : QString());
}

// Multiplies each proposed price by the factor, starting from the proposal and not from the
// fields, so repeated changes do not compound: a jj of 2.5 gives 25 at factor 10 and 30 at factor
// 12. Prices typed by hand are replaced whenever the factor changes again.
void TF_Spxxgl_Dw::proposePrices() {
    if (!m_proposal) return;
    const double f = tzhxs->value();
    const goods::UnitValues& p = *m_proposal;
    tjj->setValue(p.jj * f);
    tsj->setValue(p.sj * f);
    tsj1->setValue(p.sj1 * f);
    tsj2->setValue(p.sj2 * f);
    tsj3->setValue(p.sj3 * f);
    tsj4->setValue(p.sj4 * f);
    tsj5->setValue(p.sj5 * f);
    tlsj->setValue(p.lsj * f);
}

goods::UnitValues TF_Spxxgl_Dw::shown() const {
    goods::UnitValues v;
    // An index of -1 means no unit is chosen and is passed on as an empty string.
    v.unit = comDw->currentIndex() >= 0 ? comDw->currentText() : QString();
    v.barcode = ttm->text();
    v.factor = tzhxs->value();
    v.jj = tjj->value();
    v.sj = tsj->value();
    v.sj1 = tsj1->value();
    v.sj2 = tsj2->value();
    v.sj3 = tsj3->value();
    v.sj4 = tsj4->value();
    v.sj5 = tsj5->value();
    v.lsj = tlsj->value();
    return v;
}

void TF_Spxxgl_Dw::okPressed() {
    // When this returns false nothing is saved and the dialog stays open.
    if (!ui::ReadNumberEdits({tzhxs, tjj, tsj, tsj1, tsj2, tsj3, tsj4, tsj5, tlsj})) return;
    const Outcome o = goods::SaveUnit(m_target, m_id, shown());
    // On a refused save the dialog stays open with the input intact, so the user can correct it
    // and try again.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    emit saved(m_id);
    accept();
}

// ------------------------------------------------------------------ extra barcodes

TF_Spxxgl_Tm::TF_Spxxgl_Tm(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Spxxgl_Tm"), QStringLiteral("一品多码设置"),
                   QStringLiteral("一品多码设置"), kBarcodeTable) {
    auto* g = new QGridLayout;
    ttm = forms::MakeLineEdit(this, QStringLiteral("ttm"), 60);
    tbz = forms::MakeLineEdit(this, QStringLiteral("tbz"), 16);
    ttm->setMinimumWidth(240);
    addField(g, 0, 0, QStringLiteral("商品条码："), ttm);
    addField(g, 1, 0, QStringLiteral("条码备注："), tbz);
    g->addWidget(forms::MakeNote(this, QStringLiteral("条码备注在商品销售或POS销售时会出现在商品名称后面")), 2, 0, 1, 2);
    rootLayout()->addLayout(g);
    addOkCancelRow();
    saveButtons(this, btnOK, btnCancel);
    binding().bind(ttm, QStringLiteral("g_sptm"), forms::FieldKind::Text);
    binding().bind(tbz, QStringLiteral("g_tmbz"), forms::FieldKind::Text);
    // The remark column holds 32 characters; the dialog takes 16.
    tbz->setMaxLength(16);
    ttm->setMaxLength(60);
}

// Works like openUnit: the target and id must be set before openEditor, since onLoaded and
// okPressed use them.
int TF_Spxxgl_Tm::openBarcode(const goods::ChildTarget& target, int id) {
    m_target = target;
    m_id = id;
    return openEditor(Mode::Add);
}

void TF_Spxxgl_Tm::onLoaded() {
    // For a new barcode there is no row to read, so only the focus is set.
    if (m_id != 0)
        binding().load(ReadRow(m_target.staged() ? QStringLiteral("jxc_goodstmp") : kBarcodeTable, m_id));
    ttm->setFocus();
}

void TF_Spxxgl_Tm::okPressed() {
    // The texts are passed as typed, without a check here; a refusal comes back as the outcome and
    // leaves the dialog open.
    const Outcome o = goods::SaveExtraBarcode(m_target, m_id, ttm->text(), tbz->text());
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    emit saved(m_id);
    accept();
}

#include "moc_spxxgl_dw.cpp"
