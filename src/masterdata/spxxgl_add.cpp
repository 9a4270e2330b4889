/*
 * Implements the dialog that adds goods and the one that changes them, over a shared editor base.
 * The base builds two tabs, binds the basic fields to jxc_goods columns and keeps the chosen class
 * as name, code and ID beside the read-only class field. Extra units and barcodes bypass the
 * binding: childTarget() tells whether they live in staging tables or under a stored code, and
 * reopenChildren() reloads their grids. Opening runs onActivate for lists, settings and rights,
 * and the subclass's onLoaded ends with the base's. Saving goes through checkRequired, duplicate
 * checks, checkPicture, the database write and last the picture.
 */
#include "masterdata/spxxgl_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/picturefield.h"
#include "forms/lookuplist.h"
#include "forms/outcomebox.h"
#include "masterdata/classtree.h"
#include "masterdata/goodslookups.h"
#include "masterdata/goodspicture.h"
#include "masterdata/goodsstore.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_pic.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_Spxxgl_Add* F_Spxxgl_Add = nullptr;
TF_Spxxgl_Modi* F_Spxxgl_Modi = nullptr;
REGISTER_FORM(TF_Spxxgl_Add, F_Spxxgl_Add);
REGISTER_FORM(TF_Spxxgl_Modi, F_Spxxgl_Modi);

namespace {

const QString kGoods = QStringLiteral("jxc_goods");
// The position in this list carries meaning: showCommissionKind and the g_tc binding treat 0 as no
// commission, 1 as an amount per piece in 元, and 2 and 3 as percentages. Reordering the entries
// would change what a chosen kind does.
const QStringList kCommissionKinds = {QStringLiteral("不提成"), QStringLiteral("按件数提成"), QStringLiteral("按比例提成"),
                                      QStringLiteral("按毛利提成")};
const QStringList kDeviceClasses = {QStringLiteral("无"), QStringLiteral("一类"), QStringLiteral("二类"),
                                    QStringLiteral("三类")};
// resetFields selects the first entry for new goods, so the first text here, as in the device
// classes above, is the default.
const QStringList kCareKinds = {QStringLiteral("不养护"), QStringLiteral("一般养护"), QStringLiteral("重点养护")};
const QString kNoClass = QStringLiteral("请添加商品类别！");

// A whole number of at most `digits` digits, read as typed at the save.
ui::NumberEdit* wholeEdit(QWidget* parent, const QString& name, int digits) {
    // The upper limit is the largest figure of that length: 4 digits give 10^4 - 1 = 9999, 7
    // digits give 9999999. The 0 is the number of decimals.
    return forms::MakeNumberEdit(parent, name, 0, std::pow(10, digits) - 1);
}

// A maxLength of 0 sets no limit. The modify form relies on that for dosage form and generic name,
// because a line edit with a limit cuts longer text that is put into it, and a long stored value
// would then be shortened by merely opening and saving the goods.
QComboBox* combo(QWidget* parent, const QString& name, bool editable, int maxLength = 0) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable && maxLength > 0) c->lineEdit()->setMaxLength(maxLength);
    c->setMinimumContentsLength(8);
    // The width follows the minimum length of 8 and not the longest entry, so one long name in a
    // list cannot widen the whole grid.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// A field with a small button beside it.
QHBoxLayout* withButton(QWidget* field, QWidget* button) {
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    h->addWidget(field, 1);
    h->addWidget(button);
    return h;
}

QPushButton* lookupButton(QWidget* parent, const QString& name) {
    QPushButton* b = forms::MakeButton(parent, name, QStringLiteral("…"), 24);
    b->setMaximumWidth(28);
    // Without focus the button stays out of the Tab order, and clicking it leaves the focus where
    // it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The combo's own text when it is one of its placeholders.
bool isPlaceholder(const QComboBox* box, const QString& placeholder) { return box->currentText() == placeholder; }

}  // namespace

// ================================================================== layout

GoodsEditor::GoodsEditor(QWidget* parent, const QString& objectName, const QString& title, bool newGoods)
    : EditFormBase(parent, objectName, title, title, kGoods, QMargins(8, 8, 8, 8)), m_new(newGoods) {
    // Both pages must be built before the binding below, because the field pointers it takes are
    // assigned in buildBasicPage.
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    auto* basic = new QWidget(pcMain);
    auto* children = new QWidget(pcMain);
    buildBasicPage(basic);
    buildChildPage(children);
    pcMain->addTab(basic, QStringLiteral("商品基本信息"));
    pcMain->addTab(children, QStringLiteral("辅助单位/一品多码"));
    rootLayout()->addWidget(pcMain, 1);
    addOkCancelRow();
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));

    // ---- the binding: every stored field with its column.
    using K = forms::FieldKind;
    auto& b = binding();
    b.bind(tsn, QStringLiteral("g_sn"), K::Text);
    b.bind(tname, QStringLiteral("g_name"), K::Text);
    // The same edit serves a second column: g_jm is derived from the name at the save, as its
    // pinyin initials cut to 32 characters. The loader does nothing, since showing g_jm would
    // overwrite the name.
    b.bind(tname, QStringLiteral("g_jm"), K::Custom)
        .access([this] { return QVariant(GetPinyinInitials(tname->text().trimmed()).left(32)); }, [](const QVariant&) {});
    b.bind(tjc, QStringLiteral("g_jc"), K::Text);
    b.bind(tgg, QStringLiteral("gg_name"), K::Text);
    b.bind(ttm, QStringLiteral("g_sptm"), K::Text);
    b.bind(comYjlx, QStringLiteral("g_yjlx"), K::Text);
    // An empty selection is saved as null text, and checkRequired refuses it beforehand. The
    // loader looks the stored unit up by its text; with two units listed and a third one stored,
    // the third is appended at index 2 and selected.
    b.bind(comDw, QStringLiteral("dw_name"), K::Custom)
        .access([this] { return QVariant(comDw->currentIndex() >= 0 ? comDw->currentText() : QString()); },
                [this](const QVariant& v) {
                    // A unit no longer in the list is kept as it is stored.
                    const QString unit = db::valueText(v);
                    int i = comDw->findText(unit);
                    if (i < 0 && !unit.isEmpty()) {
                        comDw->addItem(unit);
                        i = comDw->count() - 1;
                    }
                    // Goods stored without a unit fall to the first entry, and to no selection at
                    // all when the list is empty.
                    comDw->setCurrentIndex(i >= 0 ? i : (comDw->count() ? 0 : -1));
                });
    b.bind(comTym, QStringLiteral("g_tym"), K::Text);
    b.bind(tpzwh, QStringLiteral("color_name"), K::Text);
    b.bind(tzdkc, QStringLiteral("g_zdkc"), K::Int).initial(0);
    b.bind(tjj, QStringLiteral("g_jj"), K::Number).initial(0);
    b.bind(comTc, QStringLiteral("g_tclb"), K::Index).initial(0);
    // The rate depends on the kind: with the first kind selected 0 is saved, whatever the edit
    // still holds. A stored value that is no number is shown as 0.
    b.bind(ttc, QStringLiteral("g_tc"), K::Custom)
        .access([this] { return QVariant(comTc->currentIndex() > 0 ? ttc->value() : 0.0); },
                [this](const QVariant& v) { ttc->setValue(db::isNumber(db::valueText(v)) ? db::toNumber(db::valueText(v)) : 0); });
    b.bind(txzsl, QStringLiteral("g_xzsl"), K::Number).initial(0);
    b.bind(txzsl2, QStringLiteral("g_xzsl2"), K::Number).initial(0);
    b.bind(tbzq, QStringLiteral("g_bzq"), K::Int).initial(24);
    b.bind(chkZp, QStringLiteral("g_iszp"), K::Bit);
    b.bind(chkGdcbj, QStringLiteral("g_gdcbj"), K::Bit);
    // One column feeds two controls. A stored 10 ticks the split box and shows 10; a stored 0 or a
    // text that is no number leaves it unticked with 0. The other way round, an unticked box saves
    // 0 even if a factor is still in the edit, and a ticked box with factor 0 comes back unticked.
    b.bind(tclxs, QStringLiteral("g_clxs"), K::Custom)
        .access([this] { return QVariant(chkCl->isChecked() ? qRound(tclxs->value()) : 0); },
                [this](const QVariant& v) {
                    const double n = db::isNumber(db::valueText(v)) ? db::toNumber(db::valueText(v)) : 0;
                    chkCl->setChecked(n > 0);
                    tclxs->setValue(qRound(n));
                    // Set directly as well as through the toggled signal, because that signal
                    // stays silent when the box already has the wanted state.
                    tclxs->setEnabled(n > 0);
                });
    b.bind(tsccs, QStringLiteral("g_sccs"), K::Text);
    b.bind(tbz, QStringLiteral("g_bz"), K::Text);
    b.bind(tcztj, QStringLiteral("g_cztj"), K::Text);
    b.bind(tzczh, QStringLiteral("g_zczh"), K::Text);
    b.bind(tscxkz, QStringLiteral("g_scxkz"), K::Text);
    b.bind(comHj, QStringLiteral("hj_name"), K::Text);
    b.bind(comGsp, QStringLiteral("gsp_name"), K::Text);
    b.bind(comQx, QStringLiteral("g_qxlx"), K::ComboText);
    b.bind(comYh, QStringLiteral("g_yhlx"), K::ComboText);
    b.bind(chkSykz, QStringLiteral("g_sykz"), K::Bit);
    b.bind(chkJk, QStringLiteral("g_isjk"), K::Bit);
    b.bind(chkDwpz, QStringLiteral("g_dwpz"), K::Bit);
    b.bind(chkJgm, QStringLiteral("g_dzjgm"), K::Bit);
    b.bind(chkCf, QStringLiteral("g_iscf"), K::Bit);
    // Seven price edits share one kind of binding; a further price level needs its edit and column
    // here, and also a place in checkRequired, unitAdd and the price formatting of onActivate.
    const std::pair<ui::NumberEdit*, const char*> prices[] = {{tsj, "g_sj"},   {tsj1, "g_sj1"}, {tsj2, "g_sj2"},
                                                              {tsj3, "g_sj3"}, {tsj4, "g_sj4"}, {tsj5, "g_sj5"},
                                                              {tlsj, "g_lsj"}};
    for (const auto& [edit, column] : prices) b.bind(edit, QString::fromLatin1(column), K::Number).initial(0);
    // The class: its code and ID come from the picker, its name is shown.
    // New goods keep the class of the previous use (a reset does not touch
    // it), so the name shown and the code saved never part.
    b.bind(tclass, QStringLiteral("gc_sn"), K::Custom)
        .access([this] { return QVariant(m_classCode); },
                [this](const QVariant& v) {
                    if (!m_new) m_classCode = db::valueText(v);
                });
    b.bind(tclass, QStringLiteral("gc_cid"), K::Custom)
        .access([this] { return QVariant(m_classId); },
                [this](const QVariant& v) {
                    if (!m_new) m_classId = v.toInt();
                });
    // Input limits of the dialog (narrower than some columns).
    tgg->setMaxLength(32);
    tsccs->setMaxLength(60);
    tpzwh->setMaxLength(32);

    // The two grid queries have no database until reopenChildren gives them one, so nothing can be
    // read before a record's code or staging key is known.
    m_units.setConnection(nullptr);
    m_barcodes.setConnection(nullptr);
}

// The grid holds three caption and field pairs per row in columns 0 to 5, with the picture in
// column 6. The counter r moves on with the last item of a row, so inserting a field means keeping
// each r++ at the end of its row.
void GoodsEditor::buildBasicPage(QWidget* page) {
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 8, 8, 8);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);

    tclass = forms::MakeLineEdit(page, QStringLiteral("tclass"), 64);
    tclass->setReadOnly(true);
    tclass->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
    tclass->installEventFilter(this);
    btnClass = new QToolButton(page);
    btnClass->setObjectName(QStringLiteral("btnClass"));
    btnClass->setText(QStringLiteral("…"));
    btnClass->setStyleSheet(QStringLiteral("QToolButton { color: white; background: #c0392b; border-radius: 3px; padding: 0 6px; }"));
    btnClass->setToolTip(tclass->toolTip());
    // The class field is read-only, so the picker is the way a user changes the class; that keeps
    // the name shown in step with the code and ID behind it.
    connect(btnClass, &QToolButton::clicked, this, &GoodsEditor::showClassPicker);
    tsn = forms::MakeLineEdit(page, QStringLiteral("tsn"), 32);
    tname = forms::MakeLineEdit(page, QStringLiteral("tname"), 128);
    chkCm = makeCheck(page, QStringLiteral("chkCm"), QStringLiteral("重名提醒"));
    tjc = forms::MakeLineEdit(page, QStringLiteral("tjc"), 32);
    tgg = forms::MakeLineEdit(page, QStringLiteral("tgg"), 32);
    ttm = forms::MakeLineEdit(page, QStringLiteral("ttm"), 64);
    // The 32 character limit applies to new goods; when goods are modified the stored text is left
    // at its full length.
    comYjlx = combo(page, QStringLiteral("comYjlx"), true, m_new ? 32 : 0);
    comDw = combo(page, QStringLiteral("comDw"), false);
    comTym = combo(page, QStringLiteral("comTym"), true, m_new ? 32 : 0);
    btnYjlx = lookupButton(page, QStringLiteral("btnYjlx"));
    btnDw = lookupButton(page, QStringLiteral("btnDw"));
    btnTym = lookupButton(page, QStringLiteral("btnTym"));
    tpzwh = forms::MakeLineEdit(page, QStringLiteral("tpzwh"), 32);
    tzdkc = wholeEdit(page, QStringLiteral("tzdkc"), 6);
    tbzq = wholeEdit(page, QStringLiteral("tbzq"), 4);
    tsccs = forms::MakeLineEdit(page, QStringLiteral("tsccs"), 60);
    tcztj = forms::MakeLineEdit(page, QStringLiteral("tcztj"), 32);
    tzczh = forms::MakeLineEdit(page, QStringLiteral("tzczh"), 32);
    tscxkz = forms::MakeLineEdit(page, QStringLiteral("tscxkz"), 32);
    comGsp = combo(page, QStringLiteral("comGsp"), true, 32);
    comHj = combo(page, QStringLiteral("comHj"), true, 64);
    btnGsp = lookupButton(page, QStringLiteral("btnGsp"));
    btnHj = lookupButton(page, QStringLiteral("btnHj"));
    comQx = combo(page, QStringLiteral("comQx"), false);
    comQx->addItems(kDeviceClasses);
    comYh = combo(page, QStringLiteral("comYh"), false);
    comYh->addItems(kCareKinds);
    tjj = forms::MakePriceEdit(page, QStringLiteral("tjj"));
    tsj = forms::MakePriceEdit(page, QStringLiteral("tsj"));
    tlsj = forms::MakePriceEdit(page, QStringLiteral("tlsj"));
    // These are pointers to the member pointers, so the loop can fill tsj1 to tsj5 and name them
    // tsj1 to tsj5 from its index.
    ui::NumberEdit** levels[] = {&tsj1, &tsj2, &tsj3, &tsj4, &tsj5};
    for (int i = 0; i < 5; ++i) *levels[i] = forms::MakePriceEdit(page, QStringLiteral("tsj%1").arg(i + 1));

    tname->setMinimumWidth(170);  // the name is read most: it keeps its room beside the check box
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    nameRow->addWidget(tname, 1);
    nameRow->addWidget(chkCm);
    auto* shelfRow = new QHBoxLayout;
    shelfRow->addWidget(tbzq, 1);
    shelfRow->addWidget(new QLabel(QStringLiteral("月"), page));

    int r = 0;
    addField(g, r, 0, QStringLiteral("所属类别："), tclass, withButton(tclass, btnClass));
    addField(g, r, 2, QStringLiteral("商品编号："), tsn);
    addField(g, r++, 4, QStringLiteral("商品名称："), tname, nameRow);
    addField(g, r, 0, QStringLiteral("商品简称："), tjc);
    addField(g, r, 2, QStringLiteral("规格型号："), tgg);
    addField(g, r++, 4, QStringLiteral("商品条码："), ttm);
    addField(g, r, 0, QStringLiteral("药剂类型："), comYjlx, withButton(comYjlx, btnYjlx));
    addField(g, r, 2, QStringLiteral("单        位："), comDw, withButton(comDw, btnDw));
    addField(g, r++, 4, QStringLiteral("通  用  名："), comTym, withButton(comTym, btnTym));
    addField(g, r, 0, QStringLiteral("批准文号："), tpzwh);
    addField(g, r, 2, QStringLiteral("库存下限："), tzdkc);
    addField(g, r++, 4, QStringLiteral("有效期："), tbzq, shelfRow);
    addField(g, r, 0, QStringLiteral("生产厂商："), tsccs);
    addField(g, r, 2, QStringLiteral("储藏条件："), tcztj);
    addField(g, r++, 4, QStringLiteral("注册证号："), tzczh);
    addField(g, r, 0, QStringLiteral("生产许可证："), tscxkz);
    addField(g, r, 2, QStringLiteral("药品类型："), comGsp, withButton(comGsp, btnGsp));
    addField(g, r++, 4, QStringLiteral("所在库位："), comHj, withButton(comHj, btnHj));
    addField(g, r, 0, QStringLiteral("器械类型："), comQx);
    addField(g, r, 2, QStringLiteral("养护类型："), comYh);
    addField(g, r++, 4, QStringLiteral("预设进价："), tjj);
    addField(g, r, 0, QStringLiteral("预设售价："), tsj);
    addField(g, r, 2, QStringLiteral("零  售  价："), tlsj);
    g->addWidget(forms::MakeNote(page, QStringLiteral("零售价不参与任何业务，可以打印。")), r++, 4, 1, 2);
    const char* levelCaptions[] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：", "五级批发价："};
    // Three prices per row: levels one to three land in row r at columns 0, 2 and 4, levels four
    // and five in row r + 1 at columns 0 and 2. That leaves column 4 of the second row free for
    // the note, and r then moves on by two rows.
    for (int i = 0; i < 5; ++i) addField(g, r + i / 3, (i % 3) * 2, QString::fromUtf8(levelCaptions[i]), *levels[i]);
    g->addWidget(forms::MakeNote(page, QStringLiteral("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。")), r + 1, 4, 1, 2);
    r += 2;

    // Commission and limits.
    comTc = combo(page, QStringLiteral("comTc"), false);
    comTc->addItems(kCommissionKinds);
    ttc = forms::MakeNumberEdit(page, QStringLiteral("ttc"), 2, 999.99);  // six characters
    lblTc = new QLabel(QStringLiteral("提成金额："), page);
    lblTcUnit = new QLabel(page);
    chkSameTc = makeCheck(page, QStringLiteral("chkSameTc"), QStringLiteral("当前类别采用相同提成"));
    txzsl = forms::MakeNumberEdit(page, QStringLiteral("txzsl"), 2, 9999.99);  // seven characters
    txzsl2 = forms::MakeNumberEdit(page, QStringLiteral("txzsl2"), 2, 9999.99);
    auto* commission = new QHBoxLayout;
    commission->setSpacing(6);
    commission->addWidget(new QLabel(QStringLiteral("提成比例："), page));
    commission->addWidget(comTc);
    // The caption is created apart from the edit because showCommissionKind rewrites it with the
    // kind; the buddy link ties the two together.
    lblTc->setBuddy(ttc);
    commission->addWidget(lblTc);
    commission->addWidget(ttc);
    commission->addWidget(lblTcUnit);
    commission->addWidget(chkSameTc);
    commission->addStretch();
    g->addLayout(commission, r++, 0, 1, 7);
    auto* limits = new QHBoxLayout;
    limits->setSpacing(6);
    for (auto [caption, limit] : {std::pair{"本药品含麻每次最多可销售：", txzsl}, std::pair{"该药品每次最多可销售：", txzsl2}}) {
        auto* l = new QLabel(QString::fromUtf8(caption), page);
        l->setBuddy(limit);
        if (limit == txzsl2) limits->addSpacing(12);
        limits->addWidget(l);
        limits->addWidget(limit);
    }
    limits->addWidget(forms::MakeNote(page, QStringLiteral("0表示无限制")));
    limits->addStretch();
    g->addLayout(limits, r++, 0, 1, 7);

    chkZp = makeCheck(page, QStringLiteral("chkZp"), QStringLiteral("该商品可作为赠品"));
    chkGdcbj = makeCheck(page, QStringLiteral("chkGdcbj"), QStringLiteral("预设进价作为销售成本价"));
    chkCl = makeCheck(page, QStringLiteral("chkCl"), QStringLiteral("该商品可拆零"));
    tclxs = wholeEdit(page, QStringLiteral("tclxs"), 7);
    chkSykz = makeCheck(page, QStringLiteral("chkSykz"), QStringLiteral("首营控制"));
    chkJk = makeCheck(page, QStringLiteral("chkJk"), QStringLiteral("进口药品"));
    chkDwpz = makeCheck(page, QStringLiteral("chkDwpz"), QStringLiteral("低温品种"));
    chkJgm = makeCheck(page, QStringLiteral("chkJgm"), QStringLiteral("采集电子监管码"));
    chkCf = makeCheck(page, QStringLiteral("chkCf"), QStringLiteral("该药品为处方药"));
    auto* flags = new QHBoxLayout;
    flags->setSpacing(14);
    for (QCheckBox* c : {chkZp, chkGdcbj, chkCl}) flags->addWidget(c);
    auto* splitCaption = new QLabel(QStringLiteral("拆零系数："), page);
    splitCaption->setBuddy(tclxs);
    flags->addWidget(splitCaption);
    flags->addWidget(tclxs);
    flags->addWidget(forms::MakeNote(page, QStringLiteral("拆零系数是该商品拆零后的个数")));
    flags->addStretch();
    g->addLayout(flags, r++, 0, 1, 7);
    auto* gsp = new QHBoxLayout;
    gsp->setSpacing(14);
    for (QCheckBox* c : {chkSykz, chkJk, chkDwpz, chkJgm, chkCf}) gsp->addWidget(c);
    gsp->addStretch();
    g->addLayout(gsp, r++, 0, 1, 7);
    tbz = forms::MakeLineEdit(page, QStringLiteral("tbz"), 200);
    addField(g, r++, 0, QStringLiteral("备        注："), tbz, nullptr, 5);
    tewm = forms::MakeLineEdit(page, QStringLiteral("tewm"), 200);
    tewm->setPlaceholderText(QStringLiteral("仅识别:商品名称，规格，生产厂商，电话"));
    tewm->setToolTip(tewm->placeholderText());
    addField(g, r, 0, QStringLiteral("商品二维码：\n(在此扫码)："), tewm, nullptr, 5);
    // The QR field exists in both forms but is shown for new goods, since its scan handler belongs
    // to the add form. Hidden, it cannot take the focus, so keyPressEvent treats the modify form's
    // keys normally.
    tewm->setVisible(m_new);
    // The caption is found by its cell, so this has to run before r moves on.
    if (auto* l = qobject_cast<QLabel*>(g->itemAtPosition(r, 0)->widget())) l->setVisible(m_new);
    ++r;
    g->setRowStretch(r, 1);

    // The picture, at the right of the first rows.
    auto* pic = new QVBoxLayout;
    pic->setSpacing(4);
    pic->addWidget(new QLabel(QStringLiteral("商品图片："), page));
    imgPic = new QLabel(page);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFixedSize(168, 140);
    imgPic->setAlignment(Qt::AlignCenter);
    imgPic->setFrameShape(QFrame::StyledPanel);
    pic->addWidget(imgPic);
    tpic = forms::MakeLineEdit(page, QStringLiteral("tpic"), 200);
    tpic->setReadOnly(true);
    tpic->setFixedWidth(168);
    pic->addWidget(tpic);
    btnPic = new QToolButton(page);
    btnPic->setObjectName(QStringLiteral("btnPic"));
    btnPic->setText(QStringLiteral("操作"));
    // The button has two halves: a click on its face runs takePhotoWithCode, while the arrow opens
    // the menu, whose photo entry runs the takePhoto of the form in use.
    btnPic->setPopupMode(QToolButton::MenuButtonPopup);
    auto* picMenu = new QMenu(btnPic);
    picMenu->addAction(QStringLiteral("拍照(&X)"), this, &GoodsEditor::takePhoto);
    picMenu->addAction(QStringLiteral("浏览(&Y)"), this, &GoodsEditor::browsePicture);
    picMenu->addAction(QStringLiteral("清除(&Z)"), this, &GoodsEditor::clearPicture);
    btnPic->setMenu(picMenu);
    connect(btnPic, &QToolButton::clicked, this, &GoodsEditor::takePhotoWithCode);
    pic->addWidget(btnPic, 0, Qt::AlignLeft);
    pic->addStretch();
    g->addLayout(pic, 0, 6, 7, 1);

    // The class picker: a panel over the left part of the page.
    pnlClass = new QFrame(page);
    pnlClass->setObjectName(QStringLiteral("pnlClass"));
    pnlClass->setFrameShape(QFrame::Panel);
    pnlClass->setFrameShadow(QFrame::Raised);
    pnlClass->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(pnlClass);
    tvClass = new GoodsClassTree(pnlClass);
    tvClass->createAction()->setText(QStringLiteral("创建类别(&X)"));
    tvClass->renameAction()->setText(QStringLiteral("重命名(&Y)"));
    tvClass->deleteAction()->setText(QStringLiteral("删除类别(&Z)"));
    // The tree's own actions are renamed and reused, so its menu and the panel's 操作 button offer
    // the same three commands.
    tvClass->setMenuActions({tvClass->createAction(), tvClass->renameAction(), tvClass->deleteAction()});
    pv->addWidget(tvClass, 1);
    auto* pb = new QHBoxLayout;
    auto* btnClassMenu = forms::MakeButton(pnlClass, QStringLiteral("btnClassMenu"), QStringLiteral("操作"), 64);
    btnClassMenu->setMenu(tvClass->menu());
    btnClassOK = forms::MakeButton(pnlClass, QStringLiteral("btnClassOK"), QStringLiteral("确认"), 64);
    btnClassExit = forms::MakeButton(pnlClass, QStringLiteral("btnClassExit"), QStringLiteral("退出"), 64);
    pb->addWidget(btnClassMenu);
    pb->addStretch();
    pb->addWidget(btnClassOK);
    pb->addWidget(btnClassExit);
    pv->addLayout(pb);
    pnlClass->hide();
    connect(btnClassOK, &QPushButton::clicked, this, &GoodsEditor::chooseClass);
    connect(btnClassExit, &QPushButton::clicked, pnlClass, &QWidget::hide);
    connect(tvClass, &GoodsClassTree::classActivated, this, &GoodsEditor::chooseClass);
    // This follows the selection in the tree, not the confirmed class: fillBarcode uses it as a
    // barcode prefix, while m_classId changes when a class is applied.
    connect(tvClass, &GoodsClassTree::classSelected, this, [this](int key) {
        if (const goodsclass::ClassRow* c = tvClass->classModel()->row(key)) m_clickedClassId = c->classId;
    });

    connect(btnYjlx, &QPushButton::clicked, this, &GoodsEditor::lookupDosageForms);
    connect(btnDw, &QPushButton::clicked, this, &GoodsEditor::lookupUnits);
    connect(btnTym, &QPushButton::clicked, this, &GoodsEditor::lookupGenericNames);
    connect(btnHj, &QPushButton::clicked, this, &GoodsEditor::lookupLocations);
    connect(btnGsp, &QPushButton::clicked, this, &GoodsEditor::lookupGspTypes);
    // The activated signal comes from a choice by the user, not from setCurrentIndex. Loading
    // goods therefore keeps their stored commission, and resetFields has to call
    // commissionKindChanged itself.
    connect(comTc, &QComboBox::activated, this, &GoodsEditor::commissionKindChanged);
    connect(chkCl, &QCheckBox::toggled, tclxs, &QWidget::setEnabled);
    // textEdited fires for typing but not for setText. Code that issues a goods code calls
    // fillBarcode explicitly when the barcode should follow, as chooseClass and okPressed do.
    connect(tsn, &QLineEdit::textEdited, this, &GoodsEditor::fillBarcode);
}

// Both halves of the page come from one lambda: it creates the box, three buttons, note and grid,
// and writes them through the pointers it receives. The prefix makes the object names, so "Dw"
// gives btnDwAdd and cxGridDw.
void GoodsEditor::buildChildPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    auto group = [&](const QString& title, const QString& noteText, QPushButton** add, QPushButton** modi,
                     QPushButton** del, const char* prefix, ui::DataGrid** grid) {
        auto* box = new QGroupBox(title, page);
        auto* bv = new QVBoxLayout(box);
        auto* bar = new QHBoxLayout;
        *add = forms::MakeButton(box, QStringLiteral("btn%1Add").arg(QLatin1String(prefix)), QStringLiteral("增加"), 72);
        *modi = forms::MakeButton(box, QStringLiteral("btn%1Modi").arg(QLatin1String(prefix)), QStringLiteral("修改"), 72);
        *del = forms::MakeButton(box, QStringLiteral("btn%1Del").arg(QLatin1String(prefix)), QStringLiteral("删除"), 72);
        bar->addWidget(*add);
        bar->addWidget(*modi);
        bar->addWidget(*del);
        bar->addSpacing(12);
        bar->addWidget(forms::MakeNote(box, noteText));
        bar->addStretch();
        bv->addLayout(bar);
        *grid = new ui::DataGrid(box);
        (*grid)->setObjectName(QStringLiteral("cxGrid%1").arg(QLatin1String(prefix)));
        bv->addWidget(*grid, 1);
        v->addWidget(box, 1);
    };
    group(QStringLiteral("辅助单位设置"), QStringLiteral("单位和条码不能重复，否则保存时将自动删除。"), &btnDwAdd, &btnDwModi,
          &btnDwDel, "Dw", &cxGridDw);
    group(QStringLiteral("一品多码设置"), QStringLiteral("条码不能重复，否则保存时将自动删除。"), &btnTmAdd, &btnTmModi,
          &btnTmDel, "Tm", &cxGridTm);
    struct C {
        const char* field;
        const char* caption;
        int width;
    };
    // onActivate formats and hides columns by position: 3 to 5 are prices shown apart from the
    // levels, and 6 onwards are the five level prices. A column inserted or moved here means
    // changing those numbers too.
    const C units[] = {{"dw_name", "单位名称", 90}, {"g_zhxs", "转换系数", 80}, {"g_sptm", "商品条码", 130},
                       {"g_jj", "预设进价", 80},   {"g_sj", "预设售价", 80},   {"g_lsj", "零售价", 80},
                       {"g_sj1", "一级价格", 80},  {"g_sj2", "二级价格", 80},  {"g_sj3", "三级价格", 80},
                       {"g_sj4", "四级价格", 80},  {"g_sj5", "五级价格", 80}};
    for (const C& c : units) cxGridDw->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
    // The footer's label sits under the unit name and the count under the next column, so together
    // they read as one text. The barcode grid puts both into one format instead.
    cxGridDw->column(QStringLiteral("dw_name"))->setFooterText(QStringLiteral("记录数:"));
    cxGridDw->column(QStringLiteral("g_zhxs"))->setFooterKind(ui::Summary::Count, QStringLiteral("0"));
    cxGridDw->column(QStringLiteral("g_zhxs"))->setDisplayFormat(QStringLiteral("0.0000;-0.0000"));
    cxGridDw->setFooterVisible(true);
    cxGridTm->addColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 180);
    cxGridTm->addColumn(QStringLiteral("g_tmbz"), QStringLiteral("条码备注"), 200);
    cxGridTm->column(QStringLiteral("g_sptm"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数:'0"));
    cxGridTm->setFooterVisible(true);
    // The cells cannot be edited in place; changes go through the small dialogs, after which the
    // rows are read again.
    for (ui::DataGrid* grid : {cxGridDw, cxGridTm})
        for (int i = 0; i < grid->columnCount(); ++i) grid->columnAt(i)->setReadOnly(true);
    connect(btnDwAdd, &QPushButton::clicked, this, &GoodsEditor::unitAdd);
    connect(btnDwModi, &QPushButton::clicked, this, &GoodsEditor::unitModify);
    connect(btnDwDel, &QPushButton::clicked, this, &GoodsEditor::unitDelete);
    connect(btnTmAdd, &QPushButton::clicked, this, &GoodsEditor::barcodeAdd);
    connect(btnTmModi, &QPushButton::clicked, this, &GoodsEditor::barcodeModify);
    connect(btnTmDel, &QPushButton::clicked, this, &GoodsEditor::barcodeDelete);
    connect(cxGridDw, &ui::DataGrid::rowDoubleClicked, this, [this] { unitModify(); });
    connect(cxGridTm, &ui::DataGrid::rowDoubleClicked, this, [this] { barcodeModify(); });
}

// ================================================================== opening

void GoodsEditor::onActivate() {
    pcMain->setCurrentIndex(0);
    // Turning the setting off hides the tab of units and barcodes together; the page itself still
    // exists, so the code that reloads its grids needs no check.
    pcMain->setTabVisible(1, IsTrue(cs_fzdw));
    pnlClass->hide();
    // The lists, without placeholders: units, dosage forms and generic names
    // newest first, locations and GSP types in their order.
    auto refill = [](QComboBox* box, const QString& table, const QString& column, const QString& order) {
        // Signals stay blocked while the list is emptied and filled, so nothing reacts to the
        // passing states in between.
        const QSignalBlocker quiet(box);
        const QString keep = box->currentText();
        box->clear();
        box->addItems(TableColumnValues(table, column, order));
        Q_UNUSED(keep);
    };
    refill(comDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), QStringLiteral("id desc"));
    refill(comYjlx, QStringLiteral("jxc_yjlx"), QStringLiteral("g_yjlx"), QStringLiteral("id desc"));
    refill(comTym, QStringLiteral("jxc_tym"), QStringLiteral("g_tym"), QStringLiteral("id desc"));
    refill(comHj, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"), QStringLiteral("id"));
    refill(comGsp, QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_name"), QStringLiteral("id"));
    tvClass->reload();
    tvClass->selectFirstClass();
    // Cleared last, because selecting the first class just above may report itself through
    // classSelected. Otherwise a class the user has not clicked could become a barcode prefix.
    m_clickedClassId = 0;

    // What the settings show and the rights allow.
    const bool levels = IsTrue(cs_cs013);
    const bool retail = IsTrue(cs_lsj);
    const bool locations = IsTrue(cs_cs012);
    // The caption is recognised as the label whose buddy is the field, among the direct children
    // of the same parent. A caption without that link would stay visible beside a hidden field.
    auto showWithCaption = [](QWidget* w, bool on) {
        w->setVisible(on);
        if (QWidget* p = w->parentWidget())
            for (QLabel* l : p->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (l->buddy() == w) l->setVisible(on);
    };
    for (ui::NumberEdit* e : {tsj1, tsj2, tsj3, tsj4, tsj5}) showWithCaption(e, levels);
    showWithCaption(tlsj, retail);
    showWithCaption(comHj, locations);
    btnHj->setVisible(locations);
    for (ui::NumberEdit* e : {tjj, tsj, tsj1, tsj2, tsj3, tsj4, tsj5, tlsj}) ApplyPriceFormatToEdit(e);
    // Positions 3, 4 and 5 are g_jj, g_sj and g_lsj in the order given by buildChildPage; the loop
    // below takes the level prices from position 6 to the end.
    for (int c : {3, 4, 5}) ApplyPriceFormatToColumn(cxGridDw->column(cxGridDw->columnAt(c)->fieldName()));
    for (int c = 6; c < cxGridDw->columnCount(); ++c) {
        ApplyPriceFormatToColumn(cxGridDw->columnAt(c));
        cxGridDw->columnAt(c)->setVisible(levels);
    }
    cxGridDw->column(QStringLiteral("g_lsj"))->setVisible(retail);
    const bool commission = HasPermission(QStringLiteral("qtcz"), 21);
    // Must be set before showCommissionKind runs, which enables the rate only while this combo is
    // enabled. A user without the right thus sees the commission but cannot change it.
    comTc->setEnabled(commission);
    chkSameTc->setVisible(!m_new);
    chkSameTc->setEnabled(commission);
    // The option is cleared on activation, so a choice made for one goods is not carried over to
    // the class of the next.
    chkSameTc->setChecked(false);
}

void GoodsEditor::resetFields() {
    // What the binding's reset does not cover: the commission's look, the
    // split box, the picture. "重名提醒" keeps its state; every stored flag,
    // the prescription box too, starts unchecked for the next goods.
    binding().reset();
    comDw->setCurrentIndex(comDw->count() ? 0 : -1);
    for (QComboBox* c : {comHj, comGsp, comQx, comYh}) c->setCurrentIndex(c->count() ? 0 : -1);
    // The two editable lists start empty instead of on their first entry: new goods may have no
    // dosage form or generic name, and one preselected would be saved unnoticed.
    comYjlx->setCurrentText(QString());
    comTym->setCurrentText(QString());
    chkCl->setChecked(false);
    tclxs->setValue(0);
    tclxs->setEnabled(false);
    comTc->setCurrentIndex(0);
    // Called by hand because setting the index from code does not send activated; it zeroes the
    // rate and restores the neutral caption.
    commissionKindChanged();
    tpic->clear();
    imgPic->clear();
    tewm->clear();
}

// Both forms call this at the end of their own onLoaded. It needs the class name already set, and
// reopenChildren needs what childTarget() reads: the loaded code for a change, or a cleared
// staging area for new goods.
void GoodsEditor::onLoaded() {
    tclass->setText(m_className);
    showCommissionKind();
    reopenChildren();
}

// Goods without a stored code keep their extra rows in temporary tables under a fixed code, told
// apart by operator and program key; stored goods have theirs under the goods code. Called on
// loading and after each add, change or delete, so the grids show what the database holds.
void GoodsEditor::reopenChildren() {
    const goods::ChildTarget t = childTarget();
    m_units.setConnection(MainDb());
    m_barcodes.setConnection(MainDb());
    if (t.staged()) {
        const QString own = OwnRows();
        // The values are bound by position: the condition from OwnRows() must supply the first two
        // placeholders, operator and then program key, ahead of the one for g_sn.
        m_units.open(QStringLiteral("select * from jxc_goodsdwtmp where ") + own +
                         QStringLiteral(" and g_sn = ? order by id"),
                     {t.operatorName, ProgramKey(), goods::kStagedCode});
        m_barcodes.open(QStringLiteral("select * from jxc_goodstmp where ") + own +
                            QStringLiteral(" and g_sn = ? order by id"),
                        {t.operatorName, ProgramKey(), goods::kStagedCode});
    } else {
        m_units.open(QStringLiteral("select * from jxc_goodsdw where g_sn = ? order by id"), {t.goodsCode});
        m_barcodes.open(QStringLiteral("select * from jxc_goodstm where g_sn = ? order by id"), {t.goodsCode});
    }
    // The queries are handed to the grids again after opening, so the grids work on the new rows.
    cxGridDw->setQuery(&m_units);
    cxGridTm->setQuery(&m_barcodes);
}

void GoodsEditor::keyPressEvent(QKeyEvent* e) {
    // While the QR field has the focus its scanner's Enter, F5 and Esc are its own.
    if (tewm && tewm->hasFocus()) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // qrScan belongs to the add form. Returning without the base class keeps the form from
            // also acting on the scanner's Enter.
            if (auto* add = qobject_cast<TF_Spxxgl_Add*>(this)) add->qrScan();
            return;
        }
        if (e->key() == Qt::Key_F5 || e->key() == Qt::Key_Escape) return;
    }
    EditFormBase::keyPressEvent(e);
}

// ================================================================== the class

void GoodsEditor::showClassPicker() {
    if (tvClass->classModel()->isEmpty()) {
        ui::Info(kNoClass);
        return;
    }
    QWidget* page = pcMain->widget(0);
    // A third of a large page or half of a small one is enough for the tree: a page 1000 wide
    // gives a panel of 360, one 600 wide gives 300. The 8 taken from the height leaves 4 at the
    // top and bottom.
    pnlClass->setGeometry(4, 4, qMin(360, page->width() / 2), page->height() - 8);
    pnlClass->raise();
    pnlClass->show();
    tvClass->setFocus();
}

// Sets name, code and ID in one step, so what is shown and what is saved belong to the same class.
// An unknown key or the root changes nothing.
void GoodsEditor::applyClass(int key, bool issueCode) {
    const goodsclass::ClassRow* c = tvClass->classModel()->row(key);
    if (!c || c->isRoot()) return;
    m_className = c->name;
    m_classCode = c->code;
    m_classId = c->classId;
    tclass->setText(c->name);
    // A new code is issued for new goods when the setting asks for it. Modified goods keep their
    // code when their class changes.
    if (issueCode && m_new && IsTrue(cs_spbh)) tsn->setText(NextGoodsCode(QString::number(c->classId)));
}

// Reached from the confirm button and from activating a class in the tree. With nothing or the
// root selected, the panel stays open for another choice.
void GoodsEditor::chooseClass() {
    const goodsclass::ClassRow* c = tvClass->currentClass();
    if (!c || c->isRoot()) return;
    applyClass(c->key, true);
    pnlClass->hide();
    // The code may just have been issued by setText, which does not trigger the barcode on its
    // own.
    fillBarcode();
}

// Derives the barcode from the goods code when the setting is on. Method 0 copies the code; method
// 1 puts the ID of the clicked class in front, so class 12 and code 0005 give 120005, or 0005 when
// no class has been clicked. An empty code or another method leaves the barcode as it is.
void GoodsEditor::fillBarcode() {
    if (!IsTrue(cs_tmzdsc)) return;
    const QString code = tsn->text().trimmed();
    if (code.isEmpty()) return;
    if (cs_tmscff == QLatin1String("0"))
        ttm->setText(code);
    else if (cs_tmscff == QLatin1String("1"))
        ttm->setText((m_clickedClassId ? QString::number(m_clickedClassId) : QString()) + code);
}

// The rate starts again at 0 because its unit changes with the kind: 5 as an amount per piece must
// not turn into 5 percent. Loading uses showCommissionKind alone, which leaves the value
// untouched.
void GoodsEditor::commissionKindChanged() {
    ttc->setValue(0);
    showCommissionKind();
}

void GoodsEditor::showCommissionKind() {
    const int kind = comTc->currentIndex();
    // Two conditions: a kind that has a rate, and the right to set commissions, which is read from
    // the combo's own state.
    ttc->setEnabled(kind > 0 && comTc->isEnabled());
    lblTcUnit->setVisible(kind > 0);
    lblTcUnit->setText(kind == 1 ? QStringLiteral("元") : QStringLiteral("%"));
    lblTc->setText(kind == 1 ? QStringLiteral("每件提成：") : kind > 1 ? QStringLiteral("提成比例：") : QStringLiteral("提成金额："));
}

// ================================================================== lookups

void GoodsEditor::lookup(QComboBox* box, const LookupSpec& spec, LookupListForm* list) {
    const auto choice = list->choose();
    FillLookupBox(box, spec, choice ? choice->name : box->currentText());
}

void GoodsEditor::lookupUnits() { lookup(comDw, TF_Dwgl::Spec(), ui::ensureForm(F_Dwgl)); }
void GoodsEditor::lookupDosageForms() { lookup(comYjlx, TF_Yjlx::Spec(), ui::ensureForm(F_Yjlx)); }
void GoodsEditor::lookupGenericNames() { lookup(comTym, TF_Tym::Spec(), ui::ensureForm(F_Tym)); }
void GoodsEditor::lookupLocations() { lookup(comHj, TF_HJxx::Spec(), ui::ensureForm(F_HJxx)); }
void GoodsEditor::lookupGspTypes() { lookup(comGsp, TF_Gspcs::Spec(), ui::ensureForm(F_Gspcs)); }

// ================================================================== units and barcodes

void GoodsEditor::unitAdd() {
    std::optional<goods::UnitValues> proposal;
    // For new goods the prices on screen are offered as starting values for the unit, as there is
    // no saved record they could come from. For stored goods the proposal stays empty.
    if (m_new) {
        goods::UnitValues p;
        p.jj = tjj->value();
        p.sj = tsj->value();
        p.sj1 = tsj1->value();
        p.sj2 = tsj2->value();
        p.sj3 = tsj3->value();
        p.sj4 = tsj4->value();
        p.sj5 = tsj5->value();
        p.lsj = tlsj->value();
        proposal = p;
    }
    // An ID of 0 asks for a new unit; unitModify passes the ID of the selected row instead.
    ui::ensureForm(F_Spxxgl_Dw)->openUnit(childTarget(), 0, proposal);
    reopenChildren();
}

void GoodsEditor::unitModify() {
    const int row = cxGridDw->currentRow();
    // Also reached by double-clicking, so a grid without a current row has to be ruled out here.
    if (row < 0) return;
    ui::ensureForm(F_Spxxgl_Dw)->openUnit(childTarget(), m_units.value(row, QStringLiteral("id")).toInt());
    reopenChildren();
}

void GoodsEditor::unitDelete() {
    const int row = cxGridDw->currentRow();
    if (row < 0 || !ui::Ask(QStringLiteral("您确定要删除该辅助单位吗！"))) return;
    ShowOutcome(goods::DeleteUnit(childTarget(), m_units.value(row, QStringLiteral("id")).toInt()));
    // The rows are read again whatever the outcome, so a delete that was refused leaves its row
    // visible.
    reopenChildren();
}

void GoodsEditor::barcodeAdd() {
    ui::ensureForm(F_Spxxgl_Tm)->openBarcode(childTarget(), 0);
    reopenChildren();
}

void GoodsEditor::barcodeModify() {
    const int row = cxGridTm->currentRow();
    if (row < 0) return;
    ui::ensureForm(F_Spxxgl_Tm)->openBarcode(childTarget(), m_barcodes.value(row, QStringLiteral("id")).toInt());
    reopenChildren();
}

void GoodsEditor::barcodeDelete() {
    const int row = cxGridTm->currentRow();
    if (row < 0 || !ui::Ask(QStringLiteral("您确定要删除该条码吗！"))) return;
    ShowOutcome(goods::DeleteExtraBarcode(childTarget(), m_barcodes.value(row, QStringLiteral("id")).toInt()));
    reopenChildren();
}

// ================================================================== pictures

void GoodsEditor::showPicture(const QImage& image) { forms::ShowPicture(imgPic, image); }

void GoodsEditor::browsePicture() {
    // At this point the file is only shown and its path put into tpic. It is checked and stored
    // when the goods are saved, so leaving the form keeps it out of the picture store.
    if (forms::BrowsePicture(this, QStringLiteral("图片文件 (*.bmp *.jpg *.jpeg *.png *.gif)"), tpic, imgPic).isEmpty())
        return;
    browsed();
}

void GoodsEditor::takePhotoWithCode() {
    const QString code = tsn->text().trimmed();
    // The photograph is filed under the goods code, so there must be one. The message asks for a
    // class because choosing one can issue the code.
    if (code.isEmpty()) {
        ui::Info(QStringLiteral("请选择商品类别！"));
        return;
    }
    // The camera stores the photograph as the goods' picture at once.
    showPicture(TakePicture(code).isEmpty() ? QImage() : pictures::LoadPicture(code));
}

// ================================================================== saving

bool GoodsEditor::checkRequired() {
    // The text alone is not enough: a null class code means that no class is behind it. On a
    // change, a class that no longer exists gives an empty name, so the user has to choose another
    // one.
    if (!check(!tclass->text().trimmed().isEmpty() && !m_classCode.isNull(), btnClass, QStringLiteral("类别名称必须填写！")))
        return false;
    if (!requireText(tsn, QStringLiteral("商品编号必须填写！"))) return false;
    if (!requireText(tname, QStringLiteral("商品名称必须填写！"))) return false;
    // A lookup list can leave its placeholder entry in the box. It looks like a real unit, so it
    // is compared by text and refused; the two checks below do the same for dosage form and
    // generic name, which may otherwise be empty.
    if (!check(comDw->currentIndex() >= 0 && !comDw->currentText().trimmed().isEmpty() &&
                   !isPlaceholder(comDw, TF_Dwgl::Spec().placeholder),
               comDw, QStringLiteral("商品单位必须填写！")))
        return false;
    if (!check(!isPlaceholder(comYjlx, TF_Yjlx::Spec().placeholder), comYjlx, QStringLiteral("剂型错误，请重新填写！")))
        return false;
    if (!check(!isPlaceholder(comTym, TF_Tym::Spec().placeholder), comTym, QStringLiteral("通用名错误，请重新填写！")))
        return false;
    // Prices, limits and whole numbers are saved as typed: one below zero,
    // or one that is no figure, is refused naming its field instead of
    // being saved as 0 or as another figure. The split factor is read while
    // the goods can be split.
    return ui::ReadNumberEdits({tzdkc, tbzq, tjj, tsj, tlsj, tsj1, tsj2, tsj3, tsj4, tsj5, ttc, txzsl, txzsl2, tclxs});
}

bool GoodsEditor::checkPicture() {
    // A browsed picture is checked before anything is saved, so a damaged or
    // oversized file stops the save with nothing written.
    const QString path = tpic->text().trimmed();
    // No path means no browsed file: there is nothing to check, and a photograph waiting under the
    // pending name is not affected.
    if (path.isEmpty()) return true;
    const Outcome o = pictures::CheckSource(path);
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

// ================================================================== new goods

TF_Spxxgl_Add::TF_Spxxgl_Add(QWidget* parent)
    : GoodsEditor(parent, QStringLiteral("F_Spxxgl_Add"), QStringLiteral("增加商品"), true) {}

// The mode names the caller and decides what follows: "spxxgl" may copy existing goods and keeps
// the form open for the next entry, while "cgjh" closes it after one save.
void TF_Spxxgl_Add::setFormArgs(const forms::FormArgs& args) {
    m_caller = args.mode;
    m_copyFrom = args.key;
}

// Returns the code saved last, or an empty text when the user left without saving; onLoaded clears
// the previous result when the form opens. Several goods may be saved in one opening, and the last
// one counts.
QString TF_Spxxgl_Add::addGoods(const QString& caller, const QVariant& copyFromId) {
    setFormArgs({caller, copyFromId});
    openEditor(Mode::Add);
    return m_savedCode;
}

// New goods have their extra rows staged under the operator. Barcode and unit are taken from the
// screen at each call, so the unit and barcode dialogs get the current values.
goods::ChildTarget TF_Spxxgl_Add::childTarget() const {
    return goods::ChildTarget::stagedFor(CurrentOperatorName, ttm->text().trimmed(),
                                         comDw->currentIndex() >= 0 ? comDw->currentText() : QString());
}

void TF_Spxxgl_Add::onLoaded() {
    m_savedCode.clear();
    if (tvClass->classModel()->isEmpty()) {
        ui::Info(kNoClass);
        return;
    }
    // The order matters: the reset comes before copyFrom, which would otherwise lose its values,
    // and staged rows left from earlier are dropped before the base's onLoaded reads the grids.
    resetFields();
    tsn->clear();
    keepExistingClass();
    m_photoPending = false;
    goods::DiscardStagedChildren(CurrentOperatorName);
    copyFrom(m_copyFrom);
    // Used once: without this, a later opening could copy the same goods again.
    m_copyFrom.clear();
    GoodsEditor::onLoaded();
    tname->setFocus();
}

void TF_Spxxgl_Add::keepExistingClass() {
    // The class of the previous use, as the tree holds it now: renamed, it
    // shows its new name; deleted, none is chosen.
    const QModelIndex at = m_classCode.isEmpty() ? QModelIndex() : tvClass->classModel()->indexOfCode(m_classCode);
    const goodsclass::ClassRow* c = at.isValid() ? tvClass->classModel()->row(at) : nullptr;
    if (c && !c->isRoot()) {
        m_className = c->name;
        m_classId = c->classId;
        return;
    }
    // Clearing leaves the code null, which checkRequired refuses, so goods cannot be saved under a
    // class that has been deleted.
    m_className.clear();
    m_classCode.clear();
    m_classId = 0;
}

// Fills the new goods from an existing record. Another caller, a missing or non-numeric ID, or a
// record no longer there ends it quietly, and the form stays an empty one.
void TF_Spxxgl_Add::copyFrom(const QVariant& id) {
    if (m_caller != QLatin1String("spxxgl") || !id.isValid() || id.isNull()) return;
    bool ok = false;
    const int goodsId = id.toString().toInt(&ok);
    if (!ok) return;
    const RowValues row = ReadRow(kGoods, goodsId);
    if (row.isEmpty()) return;
    auto text = [&](const char* c) { return RowText(row, QString::fromLatin1(c)); };
    m_classId = text("gc_cid").toInt();
    m_classCode = text("gc_sn");
    m_className = ExecScalar(QStringLiteral("select gc_name from jxc_goodsclass where gc_sn = ? order by id limit 1"),
                             {m_classCode});
    // The copy gets a new code of its class without asking the setting that applyClass checks, as
    // the source's code is already taken.
    tsn->setText(NextGoodsCode(QString::number(m_classId)));
    // Copied: names, pharmacy fields, unit, minimum stock, preset prices,
    // shelf life. Not copied: barcode, wholesale and retail prices, flags,
    // commission, limits, split factor.
    const std::pair<QWidget*, const char*> copied[] = {
        {tname, "g_name"},      {tgg, "gg_name"},   {tzdkc, "g_zdkc"},  {tjj, "g_jj"},     {tsj, "g_sj"},
        {tsccs, "g_sccs"},      {tbz, "g_bz"},      {comYjlx, "g_yjlx"}, {comTym, "g_tym"}, {tpzwh, "color_name"},
        {tbzq, "g_bzq"},        {tjc, "g_jc"},      {tcztj, "g_cztj"},   {tzczh, "g_zczh"}, {tscxkz, "g_scxkz"},
        {comHj, "hj_name"},     {comGsp, "gsp_name"}, {comQx, "g_qxlx"}, {comYh, "g_yhlx"}, {comDw, "dw_name"}};
    // Widget and column must both match, because one widget can serve two columns: the name edit
    // is bound to g_name and g_jm, and g_name is the one meant. Going through show() applies the
    // same rules as loading, so a unit missing from the list is added to it.
    for (const forms::Field& f : binding().fields())
        for (const auto& [w, column] : copied)
            if (f.widget() == w && f.column() == QLatin1String(column)) f.show(row.value(QString::fromLatin1(column)));
    // The tree follows the copied class because okPressed takes the class for the next goods from
    // the tree's current entry.
    const QModelIndex at = tvClass->classModel()->indexOfCode(m_classCode);
    if (at.isValid()) tvClass->selectKey(tvClass->classModel()->keyOf(at));
}

void TF_Spxxgl_Add::takePhoto() {
    // New goods have no code yet: the photograph waits under the pending
    // name and becomes the goods' picture at the save.
    const QString path = TakePicture(pictures::kPendingName);
    // An empty path means that no photograph was taken. The flag tells the save whether there is a
    // picture to move, and done() whether there is one to remove.
    m_photoPending = !path.isEmpty();
    showPicture(m_photoPending ? pictures::LoadPicture(pictures::kPendingName) : QImage());
}

void TF_Spxxgl_Add::clearPicture() {
    // A photograph already exists as a file, so removing it is confirmed first, and a refusal
    // leaves everything as it was. A browsed path has stored nothing yet and is cleared without a
    // question.
    if (m_photoPending && pictures::HasPicture(pictures::kPendingName)) {
        if (!ui::Ask(QStringLiteral("您确定要清除该图片吗？"))) return;
        pictures::DeletePicture(pictures::kPendingName);
        m_photoPending = false;
    }
    tpic->clear();
    imgPic->clear();
}

void TF_Spxxgl_Add::qrScan() {
    const QStringList parts = tewm->text().trimmed().split(QStringLiteral("，"));
    // The text is split at the full-width comma and must have exactly five parts. Anything else
    // fills nothing and stays in the field, where the user can see what was scanned.
    if (parts.size() != 5) return;
    tname->setText(parts[1]);
    tpzwh->setText(parts[2]);
    // The last two parts share one field: "D" and "E" become "D E", cut by the edit's own limit of
    // 60 characters.
    tsccs->setText(parts[3] + QLatin1Char(' ') + parts[4]);
    tewm->clear();
}

// Everything that can stop the save comes before InsertGoods: required fields, duplicates, then
// the picture file. A refusal leaves the form filled in for correction.
void TF_Spxxgl_Add::okPressed() {
    if (!checkRequired()) return;
    const QString code = tsn->text().trimmed();
    const QString barcode = ttm->text().trimmed();
    const QString name = tname->text().trimmed();
    Checks checks;
    // Goods are found by their code, so a duplicate is refused outright. A repeated barcode or
    // name is merely put as a question, and the name is compared only while the reminder box is
    // ticked.
    if (ValueTakenByOther(kGoods, QStringLiteral("g_sn"), code)) {
        checks = Checks::refuse(Outcome::refused(QStringLiteral("商品编号已经存在，请重新输入！")));
    } else {
        if (!barcode.isEmpty() && goods::IsMainBarcode(barcode))
            checks.questions << QStringLiteral("商品条码已经存在，确认输入吗？");
        if (chkCm->isChecked() && ValueTakenByOther(kGoods, QStringLiteral("g_name"), name))
            checks.questions << QStringLiteral("商品名称已经存在，确认输入吗？");
    }
    if (!PassChecks(checks) || !checkPicture()) return;

    ColumnValues values = recordValues();
    // The preset purchase price also starts the three cost columns below: a price of 12.5 is
    // written to g_scjj, g_cbj and g_pjjj alike, since nothing has been bought yet.
    const double price = tjj->value();
    // Takes the supplier marked as default, the one with the lowest ID if several are marked.
    // Without one the supplier code is empty.
    const QString supplier = ExecScalar(QStringLiteral("select ghs_sn from jxc_ghsxx where ghs_default <> 0 order by id limit 1"));
    // Columns without a field of their own on the form, set once when the goods are created. The
    // stock starts at 0, and the main unit converts to itself with factor 1.
    values += ColumnValues{{QStringLiteral("g_kc"), 0},        {QStringLiteral("g_zhxs"), 1},
                           {QStringLiteral("dw_name2"), comDw->currentText()},
                           {QStringLiteral("g_scjj"), price},  {QStringLiteral("g_cbj"), price},
                           {QStringLiteral("g_pjjj"), price},  {QStringLiteral("g_cgpl"), 0},
                           {QStringLiteral("g_xspl"), 0},      {QStringLiteral("g_jy"), 0},
                           {QStringLiteral("g_tjsp"), 0},      {QStringLiteral("g_dzll"), 1},
                           {QStringLiteral("g_hyj"), 0},       {QStringLiteral("g_tj"), 0},
                           {QStringLiteral("g_tjqx"), 0},      {QStringLiteral("g_dxdz"), 0},
                           {QStringLiteral("g_sy"), 0},        {QStringLiteral("g_tcje"), 0},
                           {QStringLiteral("g_tssp"), 0},      {QStringLiteral("g_tsjf"), 0},
                           {QStringLiteral("ghs_sn"), supplier}};
    // The operator name passed here is the one the staged units and barcodes are kept under.
    const Outcome o = goods::InsertGoods(values, CurrentOperatorName);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The picture once the goods is there: a browsed file, then a
    // photograph taken under the pending name, which wins.
    if (!tpic->text().trimmed().isEmpty()) ShowOutcome(pictures::StorePicture(tpic->text().trimmed(), code));
    if (m_photoPending) ShowOutcome(pictures::MovePicture(pictures::kPendingName, code));
    // Cleared before the form can close: done() deletes a pending photograph, and this one has
    // been dealt with.
    m_photoPending = false;
    m_savedCode = code;
    emit saved(ExecScalar(QStringLiteral("select id from jxc_goods where g_sn = ?"), {code}));
    if (m_caller == QLatin1String("spxxgl")) {
        // Ready for the next goods of the same class, with its code.
        const int key = tvClass->currentKey();
        // Empties the fields but not the class, and the extra rows are read again so that the
        // grids belong to the next goods.
        resetFields();
        tsn->clear();
        reopenChildren();
        binding().markClean();
        const goodsclass::ClassRow* c = tvClass->classModel()->row(key);
        if (c && !c->isRoot()) {
            // Applying the class again issues the next code where the setting asks for it. The
            // barcode is then derived by hand, as setText does not trigger it.
            applyClass(key, true);
            fillBarcode();
        }
        tname->setFocus();
    } else if (m_caller == QLatin1String("cgjh")) {
        accept();
    }
}

// Accepting and rejecting a dialog both end here, so the cleanup covers a cancel as well as the
// close after a save.
void TF_Spxxgl_Add::done(int r) {
    // Leaving drops what was staged for goods that were not saved.
    goods::DiscardStagedChildren(CurrentOperatorName);
    if (m_photoPending) pictures::DeletePicture(pictures::kPendingName);
    m_photoPending = false;
    GoodsEditor::done(r);
}

// ================================================================== modify

TF_Spxxgl_Modi::TF_Spxxgl_Modi(QWidget* parent)
    : GoodsEditor(parent, QStringLiteral("F_Spxxgl_Modi"), QStringLiteral("修改商品"), false) {}

// The code is the one loaded, not the one in the edit: units and barcodes are stored under it
// until a changed code has been saved.
goods::ChildTarget TF_Spxxgl_Modi::childTarget() const {
    return {m_loadedCode, CurrentOperatorName, ttm->text().trimmed(),
            comDw->currentIndex() >= 0 ? comDw->currentText() : QString()};
}

// The binding has already filled m_classCode from the row, and the class name is looked up by it.
// The base's onLoaded comes last, as it shows that name and opens the child rows by m_loadedCode.
void TF_Spxxgl_Modi::onLoaded() {
    const RowValues& row = loadedRow();
    m_loadedCode = RowText(row, QStringLiteral("g_sn"));
    m_className = ExecScalar(QStringLiteral("select gc_name from jxc_goodsclass where gc_sn = ? order by id limit 1"),
                             {m_classCode});
    // The path field stands for a file newly browsed. It starts empty although a picture may be
    // shown, so a save without a new choice does not store a picture again.
    tpic->clear();
    showPicture(pictures::LoadPicture(m_loadedCode));
    // The code of goods that a purchase receipt or a stock row names stays.
    const bool used =
        !ExecScalar(QStringLiteral("select 1 from jxc_jhsp where g_sn = ? limit 1"), {m_loadedCode}).isEmpty() ||
        !ExecScalar(QStringLiteral("select 1 from jxc_kcsp where g_sn = ? limit 1"), {m_loadedCode}).isEmpty();
    tsn->setEnabled(!used);
    // Until another class is clicked, the barcode prefix is the goods' own class, so typing a new
    // code gives a barcode of the right class.
    m_clickedClassId = m_classId;
    const bool prices = HasPermission(QStringLiteral("qtcz"), 19);
    // The right covers the preset purchase and selling price; the level and retail prices are not
    // governed by it here.
    tjj->setEnabled(prices);
    tsj->setEnabled(prices);
    GoodsEditor::onLoaded();
}

void TF_Spxxgl_Modi::takePhoto() {
    // The goods exist already, so the photograph goes directly under the code and needs no pending
    // name.
    showPicture(TakePicture(tsn->text().trimmed()).isEmpty() ? QImage() : pictures::LoadPicture(tsn->text().trimmed()));
}

void TF_Spxxgl_Modi::clearPicture() {
    if (!pictures::HasPicture(m_loadedCode) || !ui::Ask(QStringLiteral("您确定要清除该图片吗？"))) return;
    // The stored picture is deleted at once and not at the save, so leaving the form afterwards
    // does not bring it back.
    pictures::DeletePicture(m_loadedCode);
    tpic->clear();
    imgPic->clear();
}

void TF_Spxxgl_Modi::okPressed() {
    if (!checkRequired()) return;
    const int id = key().toInt();
    const QString barcode = ttm->text().trimmed();
    Checks checks;
    // The record's own ID is passed to leave it out of the comparison. Without it, goods saved
    // with their code unchanged would collide with themselves; the barcode and name checks below
    // do the same.
    if (ValueTakenByOther(kGoods, QStringLiteral("g_sn"), tsn->text().trimmed(), id)) {
        checks = Checks::refuse(Outcome::refused(QStringLiteral("商品编号已存在！")));
    } else {
        if (!barcode.isEmpty() && goods::IsMainBarcode(barcode, id))
            checks.questions << QStringLiteral("商品条码已经存在，确认输入吗？");
        if (chkCm->isChecked() && ValueTakenByOther(kGoods, QStringLiteral("g_name"), tname->text().trimmed(), id))
            checks.questions << QStringLiteral("商品名称已经存在，确认修改吗？");
    }
    if (!PassChecks(checks) || !checkPicture()) return;
    // Carries the code as loaded beside the new values, so a changed code can be told from the
    // stored one. The last member asks for the same commission throughout the class.
    goods::GoodsUpdate u{id, m_loadedCode, recordValues(), chkSameTc->isChecked()};
    const Outcome o = goods::UpdateGoods(u);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    const QString code = tsn->text().trimmed();
    // Stored after the update and under the code as it now stands, which may differ from the
    // loaded one. A failure is reported, but the changed goods stay saved.
    if (!tpic->text().trimmed().isEmpty()) ShowOutcome(pictures::StorePicture(tpic->text().trimmed(), code));
    finishSave(id);
}

#include "moc_spxxgl_add.cpp"
