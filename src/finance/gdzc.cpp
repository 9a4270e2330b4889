/*
 * Shows asset movements in a searchable list and edits one of them in a dialog. The list's source
 * reads the period, the direction and the keyword whenever it is opened, so a change of criteria
 * takes effect with the next search. Adding and changing both go through one helper, which opens
 * the dialog by its form name and gets back the saved row id. The dialog loads its fields on
 * activation, may fill them from an earlier movement when the number box is left, and collects
 * them into one record on saving.
 */
#include "finance/gdzc.h"

#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"
#include "services/finance/assets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Gdzc* F_Gdzc = nullptr;
TF_Gdzc_Zj* F_Gdzc_Zj = nullptr;
REGISTER_FORM(TF_Gdzc, F_Gdzc);
REGISTER_FORM(TF_Gdzc_Zj, F_Gdzc_Zj);

namespace {

using GK = forms::QueryFormBase::Kind;

// The text form the statement and the printed report take; zero-padded, so 5 March 2024 is
// 2024-03-05.
QString zcDate(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// ------------------------------------------------------------------ the list

TF_Gdzc::TF_Gdzc(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("F_Gdzc"), QStringLiteral("固定资产台帐"), QSize(1000, 620)) {
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { btnExportClick(); }},
                {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出"), &btnExit, [this] { reject(); }}});
    // The callback makes a change of period run the search; the type box has no such handler and
    // waits for a search.
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearchClick(); });
    QHBoxLayout* f = periodRow(QStringLiteral("查询日期："), period);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    comType->addItems({QStringLiteral("全部"), QStringLiteral("增加"), QStringLiteral("减少")});
    f->addLayout(captioned(QStringLiteral("资产类型："), comType));
    tkey = makeSearchField(QStringLiteral("tkey"), 100, [this] { btnSearchClick(); });
    f->addLayout(captioned(QStringLiteral("资产编号/名称/类别/规格/附加说明："), tkey), 1);
    f->addWidget(makeTool({"btnSearch", QStringLiteral("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }}));
    rootLayout()->addLayout(f);
    list = addView(rootLayout(), this, QStringLiteral("cxGrid"),
                   {{QStringLiteral("zc_bh"), QStringLiteral("资产编号"), 90},
                    {QStringLiteral("zc_mc"), QStringLiteral("资产名称"), 120},
                    {QStringLiteral("zc_rq"), QStringLiteral("发生日期"), 90},
                    {QStringLiteral("zc_lx"), QStringLiteral("资产类别"), 80},
                    {QStringLiteral("zc_dw"), QStringLiteral("单位"), 50},
                    {QStringLiteral("zc_ggxh"), QStringLiteral("规格型号"), 80},
                    {QStringLiteral("zc_je"), QStringLiteral("金额"), 90, GK::Amount, true},
                    {QStringLiteral("zc_bm"), QStringLiteral("使用部门"), 80},
                    {QStringLiteral("zc_zjys"), QStringLiteral("折旧月数"), 60},
                    {QStringLiteral("zc_nbfl"), QStringLiteral("内部分类"), 70},
                    {QStringLiteral("zc_ghs"), QStringLiteral("供应商"), 90},
                    {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                    {QStringLiteral("zc_note"), QStringLiteral("附加说明"), 140},
                    {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}},
                   QStringLiteral("zc_bh"));
    list->grid()->column(QStringLiteral("a_name"))->setVisible(false);
    list->setLayoutName(QStringLiteral("gdzc"));
    // Runs at each opening and reads the controls then. The box position becomes a direction: 1
    // gives 1 for increases, 2 gives -1 for decreases, anything else 0 for both.
    list->setSource([this] {
        const finance::AssetStatement s = finance::AssetsStatement(
            zcDate(period.from), zcDate(period.to), comType->currentIndex() == 1 ? 1 : comType->currentIndex() == 2 ? -1 : 0,
            searchText(tkey));
        return forms::QuerySource{s.sql, s.params};
    });
    addPopupMenu(list, {{"btnRAdd", QStringLiteral("显示增加资产(&X)"), [this] { showOnly(1); }},
                        {"btnRDel", QStringLiteral("显示减少资产(&Y)"), [this] { showOnly(-1); }},
                        {"btnRAll", QStringLiteral("显示所有(&Z)"), [this] { showOnly(0); }}});
    connect(list->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });
    setF2Action([this] { btnSearchClick(); });
}

// The criteria are put back before the one search at the end, so that the first list shows the
// fresh criteria rather than those of the last visit.
void TF_Gdzc::onActivate() {
    resetPeriod(period);
    tkey->clear();
    comType->setCurrentIndex(0);
    btnSearchClick();
}

// Passes the row id as the key to keep the place by, since one asset number can stand on several
// movements.
void TF_Gdzc::btnSearchClick() { list->reopenKeeping(QStringLiteral("id")); }

// Goes through the type box instead of filtering the rows, so the box shows what is listed. For
// example -1 selects position 2, which the source turns back into -1.
void TF_Gdzc::showOnly(int direction) {
    comType->setCurrentIndex(direction > 0 ? 1 : direction < 0 ? 2 : 0);
    btnSearchClick();
}

// A cancelled dialog leaves the result invalid, and the list is then not read again. After a save
// it is reopened with the saved id, which names the new or changed row.
void TF_Gdzc::edit(const forms::FormArgs& args) {
    QVariant saved;
    forms::OpenForm(QStringLiteral("TF_Gdzc_Zj"), QStringLiteral("资产信息"), {}, args, &saved);
    if (saved.isValid())
        list->open(QStringLiteral("id"), saved);
}

void TF_Gdzc::btnAddClick() { edit({QStringLiteral("add")}); }

// The id travels as a 64-bit key, which the dialog hands back to the service when it saves.
void TF_Gdzc::btnModiClick() {
    if (list->hasRows()) edit({QStringLiteral("modi"), list->value(QStringLiteral("id")).toLongLong()});
}

// The question defaults to no. The list is searched again even when the service refuses, so it
// shows what is really stored after either outcome.
void TF_Gdzc::btnDelClick() {
    if (!list->hasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除当前固定资产信息吗！"))) return;
    const Outcome o = finance::DeleteAssetMovement(list->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    btnSearchClick();
}

void TF_Gdzc::btnPrintClick() {
    printTemplate(list, QStringLiteral("gdzc.fr3"), QStringLiteral("frxDBDataset1"),
                  {{QStringLiteral("date1"), zcDate(period.from)}, {QStringLiteral("date2"), zcDate(period.to)}});
}

void TF_Gdzc::btnExportClick() { exportView(list, QStringLiteral("固定资产台帐")); }

// ------------------------------------------------------------------ the dialog

TF_Gdzc_Zj::TF_Gdzc_Zj(QWidget* parent)
    : finance_forms::EntryDialog(parent, QStringLiteral("F_Gdzc_Zj"), QStringLiteral("资产信息"), QStringLiteral("add")) {
    // Makes a text box with a length limit and the shared character refusal; the boxes made here
    // differ in name and length alone.
    auto text = [this](const char* name, int length) {
        QLineEdit* e = forms::MakeLineEdit(this, QString::fromLatin1(name), length);
        forms::RefuseSearchKeyChars(e);
        return e;
    };
    // The limit comes from the asset service, so the box and the service agree on how long a
    // number may be.
    tbh = text("tbh", finance::kAssetNumberLength);
    tmc = text("tmc", 32);
    tlx = text("tlx", 32);
    tdw = text("tdw", 32);
    tbm = text("tbm", 32);
    tzjys = text("tzjys", 4);
    tggxh = text("tggxh", 32);
    tnbfl = text("tnbfl", 32);
    tghs = text("tghs", 32);
    tnote = text("tnote", 100);
    tdate = new QDateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    ui::SetupDocumentDateEdit(tdate);
    tje = forms::MakeAmountEdit(this, QStringLiteral("tje"));
    comUser = makeCombo(QStringLiteral("comUser"));
    fieldGrid()->setColumnStretch(3, 1);
    addField(0, 0, QStringLiteral("资产编号："), tbh);
    addField(0, 2, QStringLiteral("资产名称："), tmc);
    addField(1, 0, QStringLiteral("资产类别："), tlx);
    addField(1, 2, QStringLiteral("发生日期："), tdate);
    addField(2, 0, QStringLiteral("单位："), tdw);
    addField(2, 2, QStringLiteral("金额："), tje);
    auto* notes = new QHBoxLayout;
    notes->addWidget(forms::MakeNote(this, QStringLiteral("正数代表资产增加")));
    notes->addWidget(forms::MakeNote(this, QStringLiteral("负数代表资产减少")));
    notes->addStretch();
    // Row 3 holds no field: the notes on the sign stand in column 3, below the amount.
    fieldGrid()->addLayout(notes, 3, 3);
    addField(4, 0, QStringLiteral("使用部门："), tbm);
    addField(4, 2, QStringLiteral("折旧月数："), tzjys);
    addField(5, 0, QStringLiteral("规格型号："), tggxh);
    addField(5, 2, QStringLiteral("内部分类："), tnbfl);
    addField(6, 0, QStringLiteral("供应商："), tghs);
    addField(6, 2, QStringLiteral("经办人："), comUser);
    addField(7, 0, QStringLiteral("附加说明："), tnote, nullptr, 3);
    addButtons(QStringLiteral("增加(F5)"), false);
    // Qt sends this signal on Enter as well as on loss of focus, so one entry can arrive twice;
    // tbhExit compares with the loaded number to fill once.
    connect(tbh, &QLineEdit::editingFinished, this, [this] { tbhExit(); });
    resize(620, 320);
}

// Loads the stored movement when changing one that can be read, and otherwise starts with empty
// fields, today's date and a zero amount.
void TF_Gdzc_Zj::FormActivate() {
    // Filled before anything else, because the handler is looked up in this list by name below.
    // Users with a nonzero u_jy and those without a name are left out.
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"),
                        {{QStringLiteral("u_jy"), QStringLiteral("="), 0}, {QStringLiteral("u_name"), QStringLiteral("<>"), QStringLiteral("")}});
    finance::AssetMovement m;
    if (mode() == QLatin1String("modi") && finance::StoredAssetMovement(key(), &m)) {
        // Remembered so that leaving the number box unchanged does not overwrite the row's own
        // data with that of the asset's first movement.
        m_loadedNumber = m.number;
        tbh->setText(m.number);
        tmc->setText(m.name);
        tlx->setText(m.category);
        tdate->setDate(QDate::fromString(m.date, QStringLiteral("yyyy-MM-dd")));
        tdw->setText(m.unit);
        tje->setValue(m.amount);
        tbm->setText(m.department);
        tzjys->setText(m.months);
        tggxh->setText(m.model);
        tnbfl->setText(m.innerClass);
        tghs->setText(m.supplier);
        // findText gives -1 for a name that is not in the list, which leaves the box with no
        // choice.
        comUser->setCurrentIndex(comUser->findText(m.handler));
        tnote->setText(m.note);
    } else {
        m_loadedNumber.clear();
        for (QLineEdit* e : {tbh, tmc, tlx, tdw, tbm, tzjys, tggxh, tnbfl, tghs, tnote}) e->clear();
        tdate->setDate(os::Clock::today());
        // An empty list has no position 0, hence -1.
        comUser->setCurrentIndex(comUser->count() ? 0 : -1);
        tje->setValue(0);
    }
    tbh->setFocus();
}

// Copies the asset's descriptive data from its first movement, so a further movement needs little
// more than an amount. With A1 loaded, leaving A1 does nothing; typing A2 looks A2 up and, if
// found, replaces the fields.
void TF_Gdzc_Zj::tbhExit() {
    const QString number = tbh->text().trimmed();
    // A row being changed keeps its own data unless its number is changed;
    // a number already filled in is not filled again.
    if (number == m_loadedNumber.trimmed()) return;
    finance::AssetMovement m;
    // An empty or unknown number leaves the fields as typed. The loaded number is not touched
    // either, so the lookup is tried again next time.
    if (number.isEmpty() || !finance::FirstMovementOf(number, &m)) return;
    tmc->setText(m.name);
    tlx->setText(m.category);
    tdate->setDate(QDate::fromString(m.date, QStringLiteral("yyyy-MM-dd")));
    tdw->setText(m.unit);
    tbm->setText(m.department);
    tggxh->setText(m.model);
    tzjys->setText(m.months);
    tnbfl->setText(m.innerClass);
    tghs->setText(m.supplier);
    comUser->setCurrentIndex(comUser->findText(m.handler));
    tnote->setText(m.note);
    // The amount is not copied: it belongs to the first movement, and its sign says whether that
    // one was an increase or a decrease.
    tje->setValue(0);
    // Set after the filling, so that leaving the box again keeps what the user has changed since.
    m_loadedNumber = number;
}

// Collects the fields and leaves the checking of them to the service. Any refusal keeps the dialog
// open with the input in place.
void TF_Gdzc_Zj::btnOKClick() {
    // Comes before the amount is used below; a false result ends the save with nothing written.
    if (!ui::ReadNumberEdits({tje})) return;
    finance::AssetMovement m;
    m.number = tbh->text();
    m.name = tmc->text();
    m.category = tlx->text();
    m.unit = tdw->text();
    m.department = tbm->text();
    m.months = tzjys->text();
    m.supplier = tghs->text();
    m.innerClass = tnbfl->text();
    m.model = tggxh->text();
    m.note = tnote->text();
    m.date = os::dateText(tdate->date());
    // Without a choice the handler is stored as an empty name.
    m.handler = comUser->currentIndex() >= 0 ? comUser->currentText() : QString();
    m.amount = tje->value();
    qint64 saved = 0;
    // Id 0 asks for a new movement, any other id names the row to change.
    const Outcome o = finance::SaveAssetMovement(mode() == QLatin1String("modi") ? key() : 0, m, &saved);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The result must be in place before the dialog closes, as the list reads it as soon as
    // OpenForm returns.
    setResult(saved);
    accept();
}

#include "moc_gdzc.cpp"
