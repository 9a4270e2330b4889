/*
 * Runs the sale's entry and pending pages on top of the document form. The constructor adds the
 * widgets once; resetExtras empties them for the next document and applies the settings again. The
 * same header() feeds both checkExtras and saveEntry, so the check sees the fields that the save
 * writes. Scans, gifts, imports and wallet payments work on a DocTarget taken from the current
 * page. m_contract names a contract that no saved sale holds yet: a successful save lets go of it,
 * while a reset or closing the window deletes it.
 */
#include "sales/spxs.h"

#include "data/dbo.h"
#include "documents/barcodepanel.h"
#include "documents/docprint.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/htgl.h"
#include "masterdata/partypicker.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "sales/saleskinds.h"
#include "sales/spxs_importdd.h"
#include "services/core/context.h"
#include "services/masterdata/contracts.h"
#include "services/core/formats.h"
#include "services/posting/posting.h"
#include "services/documents/purchaseline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TF_Spxs* F_Spxs = nullptr;
REGISTER_FORM(TF_Spxs, F_Spxs);

namespace {

QString amountText(double v) { return QString::number(v, 'f', CurrentLineDecimals().amount); }

double numberIn(const QLineEdit* e) {
    // The result of the parse is ignored here, so a caller that must refuse bad text has to test
    // the field first.
    double v = 0;
    ParseLineNumber(e->text(), &v);
    return v;
}

// A caption that is shown and hidden with its field.
QLabel* captionFor(QWidget* parent, const QString& text, QWidget* field) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // showWithCaption finds the caption by this buddy link; without it the caption would stay on
    // screen when its field is hidden.
    l->setBuddy(field);
    return l;
}

void showWithCaption(QWidget* field, bool on) {
    field->setVisible(on);
    // The search starts at the field's parent widget. Layouts are not widgets, so captions in the
    // nested freight row are found as well.
    for (QLabel* l : field->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == field) l->setVisible(on);
}

}  // namespace

TF_Spxs::TF_Spxs(QWidget* parent) : documents::DocumentForm(parent, SaleKind(), QStringLiteral("TF_Spxs")) {
    buildExtras();
}

void TF_Spxs::buildExtras() {
    QGridLayout* g = bottomGrid();
    const int row = extrasRow();
    tfpno = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpno"), 32);
    tfpje = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpje"), 20);
    g->addWidget(captionFor(cxTab1, QStringLiteral("发票号："), tfpno), row, 0);
    g->addWidget(tfpno, row, 1);
    g->addWidget(captionFor(cxTab1, QStringLiteral("发票金额："), tfpje), row, 2);
    g->addWidget(tfpje, row, 3);
    auto* freight = new QHBoxLayout;
    tyf = forms::MakeLineEdit(cxTab1, QStringLiteral("tyf"), 20);
    tbzf = forms::MakeLineEdit(cxTab1, QStringLiteral("tbzf"), 20);
    for (QLineEdit* e : {tyf, tbzf}) e->setMaximumWidth(90);
    chkYf = new QCheckBox(QStringLiteral("我方付费"), cxTab1);
    chkYf->setObjectName(QStringLiteral("chkYf"));
    freight->addWidget(captionFor(cxTab1, QStringLiteral("运费："), tyf));
    freight->addWidget(tyf);
    freight->addWidget(captionFor(cxTab1, QStringLiteral("包装费："), tbzf));
    freight->addWidget(tbzf);
    freight->addWidget(chkYf);
    g->addLayout(freight, row, 4, 1, 3);
    chkZj = new QCheckBox(QStringLiteral("本单商品直接出库"), cxTab1);
    chkZj->setObjectName(QStringLiteral("chkZj"));
    g->addWidget(chkZj, row + 1, 1, 1, 3);

    // The entry's own buttons, before the stretch of the kit's row.
    btnZpAdd = forms::MakeButton(cxTab1, QStringLiteral("btnZpAdd"), QStringLiteral("添加赠品"));
    btnHt = forms::MakeButton(cxTab1, QStringLiteral("btnHt"), QStringLiteral("添加合同"));
    btnCgdImport = forms::MakeButton(cxTab1, QStringLiteral("btnCgdImport"), QStringLiteral("导入订单"));
    btnWxsk = forms::MakeButton(cxTab1, QStringLiteral("btnWxsk"), QStringLiteral("微信收款(F6)"), 100);
    LHtMsg = new QLabel(cxTab1);
    LHtMsg->setObjectName(QStringLiteral("LHtMsg"));
    LHtMsg->setStyleSheet(QStringLiteral("color: blue;"));
    // Inserting before the last item each time keeps the order of the list: in a row of 5 items
    // btnZpAdd goes to index 4, the count becomes 6 and btnHt goes to index 5.
    for (QWidget* w : std::initializer_list<QWidget*>{btnZpAdd, btnHt, btnCgdImport, btnWxsk, LHtMsg})
        entryButtonRow()->insertWidget(entryButtonRow()->count() - 1, w);
    // Never on a sale: new goods from here, photographs; the wallet button
    // only where the settings name the merchant.
    btnAddNew->hide();
    btnPz->hide();
    btnWxsk->hide();
    // "添加合同"'s right-click menu is the hidden "导入、导出" menu.
    btnHt->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in btnHt's own coordinates while popup() wants screen
    // coordinates, hence the mapping.
    connect(btnHt, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { btnInOut->menu()->popup(btnHt->mapToGlobal(p)); });

    btnCkHt = forms::MakeButton(cxTab2, QStringLiteral("btnCkHt"), QStringLiteral("查看合同"));
    // The last two items of the row stay behind the button: in a row of 6 it goes to index 4.
    pendingButtonRow()->insertWidget(pendingButtonRow()->count() - 2, btnCkHt);
    btnZpAdd2 = forms::MakeButton(cxTab2, QStringLiteral("btnZpAdd2"), QStringLiteral("添加赠品"));
    // The button is placed by position: the first item in the layout of btnTab2Dele's parent must
    // itself be a layout, so rearranging that part of the page affects this line.
    btnTab2Dele->parentWidget()->layout()->itemAt(0)->layout()->addWidget(btnZpAdd2);
    lblNote->setStyleSheet(QStringLiteral("color: blue;"));

    // The customer panel is the kit's party panel: typing in the customer
    // field opens it, the button beside it opens it unfiltered.
    pnlKh = pnlParty;
    pnlKh->showTypeColumn();
    pnlKh->addOrderChoice();

    connect(btnZpAdd, &QPushButton::clicked, this, &TF_Spxs::btnZpAddClick);
    connect(btnZpAdd2, &QPushButton::clicked, this, &TF_Spxs::btnZpAdd2Click);
    connect(btnHt, &QPushButton::clicked, this, &TF_Spxs::btnHtClick);
    connect(btnCgdImport, &QPushButton::clicked, this, &TF_Spxs::btnCgdImportClick);
    connect(btnWxsk, &QPushButton::clicked, this, &TF_Spxs::btnWxskClick);
    connect(btnCkHt, &QPushButton::clicked, this, &TF_Spxs::btnCkHtClick);
    // Gifts may be added to a pending document just when goods may, so the state is copied from
    // btnTab2Add. Qt runs slots in the order they were connected, so any handler connected by the
    // base constructor has already run.
    connect(cxGrid2, &ui::DataGrid::currentRowChanged, this,
            [this] { btnZpAdd2->setEnabled(btnTab2Add->isEnabled()); });
}

// Called from resetExtras, so a changed setting shows with the next document. The visibility set
// here also controls behaviour: btnHtClick, btnCgdImportClick, btnWxskClick and the F6 key test it
// and do nothing while the option is off.
void TF_Spxs::applySettings() {
    showWithCaption(tfpno, IsTrue(cs_kp));
    showWithCaption(tfpje, IsTrue(cs_kp));
    const bool freight = IsTrue(cs_kddy);
    showWithCaption(tyf, freight);
    showWithCaption(tbzf, freight);
    chkYf->setVisible(freight);
    chkZj->setVisible(IsTrue(cs_spck));
    btnHt->setVisible(IsTrue(cs_ht));
    LHtMsg->setVisible(IsTrue(cs_ht));
    btnCkHt->setVisible(IsTrue(cs_ht));
    btnCgdImport->setVisible(IsTrue(cs_cs008));
    btnWxsk->setVisible(IsTrue(cs_wxzf) && !cs_mchid.isEmpty() && !cs_key.isEmpty());
    btn_Prin->setVisible(MayViewSalePrice);  // the pending list's report shows amounts
    // Gifts, contracts and imported orders in the entry all follow the one right to add goods to a
    // sale.
    const bool add = SaleKind().addGoods.allowed();
    btnZpAdd->setEnabled(add);
    btnHt->setEnabled(add);
    btnCgdImport->setEnabled(add);
    btnZpAdd2->setEnabled(btnTab2Add->isEnabled());
    // Customers are added and changed from here only with qtcz 3.
    for (const char* name : {"btnPartyAdd", "btnPartyModi"})
        if (auto* b = pnlKh->findChild<QPushButton*>(QLatin1String(name))) b->setVisible(MayEditCustomersInDocs());
}

void TF_Spxs::resetExtras() {
    tfpno->clear();
    tfpje->setText(QStringLiteral("0"));
    tyf->setText(QStringLiteral("0"));
    tbzf->setText(QStringLiteral("0"));
    // Ticked for every value of cs_djsh except "0", an empty setting included.
    chkYf->setChecked(cs_djsh != QLatin1String("0"));
    chkZj->setChecked(false);
    // A successful save has already emptied m_contract, so the contract of a saved sale does not
    // reach this deletion.
    if (!m_contract.isEmpty()) {
        // A contract made for a document that was not saved goes with it.
        DeleteContract(m_contract);
        m_contract.clear();
    }
    LHtMsg->clear();
    // Without this, scanLine would put the previous document's registration on the lines of the
    // new one.
    m_rx = {};
    pnlKh->hidePanel();
    applySettings();
}

void TF_Spxs::partyChanged() {
    if (cs_xsyh != QLatin1String("1")) return;
    // The customer's own salespeople first.
    FillSalesmanCombo(comUser, partyCode(), QStringLiteral("u_name"), QStringLiteral("u_sn"));
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
}

bool TF_Spxs::checkExtras() {
    // The amounts are tested first because header() turns their texts into numbers without
    // reporting a failure.
    if (!documents::FieldsAreAmounts({tfpje, tyf, tbzf})) return false;
    return PassChecks(CheckSaleSave(header()));
}

SaleHeader TF_Spxs::header() const {
    SaleHeader h;
    fillHeader(h);
    // fillHeader must have run, since h.date is the base of both forms. With cs_cs014 on, a time
    // such as " 14:03:09" is appended; it is read anew on each call, so the check and the save can
    // differ by some seconds.
    h.saleDate = IsTrue(cs_cs014) ? h.date + QLatin1Char(' ') + os::Clock::now().toString(QStringLiteral("HH:mm:ss"))
                                  : h.date;
    // A source number counts only while its field is shown; text left in a hidden tsn2 is not
    // passed on.
    h.sourceNo = tsn2->isVisible() ? tsn2->text() : QString();
    h.invoiceNo = tfpno->text();
    h.invoiceAmount = numberIn(tfpje);
    h.freight = numberIn(tyf);
    h.packing = numberIn(tbzf);
    h.ourSidePays = chkYf->isChecked();
    // A combo box without a choice has index -1, which is passed on as settlement 0.
    h.settlement = qMax(0, comJsfs->currentIndex());
    h.paid = paidAmount();
    // Passed beside the tick itself, so an unticked box can be told from one that was not offered.
    h.directIssueShown = IsTrue(cs_spck);
    h.directIssue = chkZj->isChecked();
    h.contract = m_contract;
    return h;
}

TF_Spxs::SaveResult TF_Spxs::saveEntry() {
    const SaleSaveResult r = SaveSale(header());
    // After a refusal the contract stays with the entry, and the next attempt to save sends it
    // again.
    if (r.outcome.ok()) {
        m_contract.clear();  // the saved document holds it now
        LHtMsg->clear();
    }
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Spxs::afterSave(const SaveResult& r) {
    if (IsTrue(cs_djzddy)) documents::PrintDocument(kind(), r.number, documents::PrintOutput::Printer, {}, false);
}

QMap<QString, QString> TF_Spxs::entryPrintVariables() const {
    QMap<QString, QString> v = documents::DocumentForm::entryPrintVariables();
    // The base form fills these for a supplier; they are taken out so that a sale's print carries
    // only the kh variables set below.
    for (const char* k : {"ghsName", "ghsLxr", "ghsTele", "ghsAddress"}) v.remove(QLatin1String(k));
    const db::ResultSet c = MainDb()->select(
        QStringLiteral("select kh_lxr, kh_tele, kh_address, kh_note from jxc_khxx where kh_sn=? order by id limit 1"),
        {partyCode()});
    // A party without a row yields four empty values instead, so the variables below are set all
    // the same. If several rows share the number, the query has taken the one with the lowest id.
    const QVector<QVariant> row = c.rows.isEmpty() ? QVector<QVariant>(4) : c.rows.front();
    v[QStringLiteral("khName")] = tghs->text().trimmed();
    v[QStringLiteral("khLxr")] = db::valueText(row.value(0));
    v[QStringLiteral("khTele")] = db::valueText(row.value(1));
    v[QStringLiteral("khAddress")] = db::valueText(row.value(2));
    v[QStringLiteral("khNote")] = db::valueText(row.value(3));
    const double balance = db::toNumber(GetArApBalance(partyCode(), QStringLiteral("kh")));
    v[QStringLiteral("khqk")] = amountText(balance);
    // The customer's balance with this sale counted in: a balance of 500, 200 due and 150 paid
    // give 550.
    v[QStringLiteral("ljqkje")] = amountText(balance + db::toNumber(tyfje->text()) - paidAmount());
    if (IsTrue(cs_cs014))
        v[QStringLiteral("jhDate")] = dateText() + QLatin1Char(' ') + os::Clock::now().toString(QStringLiteral("HH:mm:ss"));
    v[QStringLiteral("yunfei")] = tyf->text().trimmed();
    v[QStringLiteral("baozfei")] = tbzf->text().trimmed();
    v[QStringLiteral("fpno")] = tfpno->text().trimmed();
    return v;
}

void TF_Spxs::openPendingList(const QString& party, const QString& key, bool descending) {
    // Outer joins: a document whose customer, warehouse or salesperson row
    // is gone is still listed, with an empty name.
    QVariantList p;
    // wfje is the part still open: ls_yfje 1000, ls_sfje 300 and ls_yhje 50 give 650. Each
    // coalesce makes a missing amount count as 0, as a single null would make the whole result
    // null. Rows whose ls_status or ls_dhbz is null are listed like those with 0. btnCkHtClick
    // reads ht_sn from this list, which h.* brings in.
    QString sql = QStringLiteral(
        "select h.*, g.kh_name, c.ck_name, u.u_name, "
        "coalesce(h.ls_yfje,0)-coalesce(h.ls_sfje,0)-coalesce(h.ls_yhje,0) wfje "
        "from jxc_lsxsd h left join jxc_khxx g on g.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn where coalesce(h.ls_status,0)=0 and coalesce(h.ls_dhbz,0)=0");
    // The filters extend the where clause and add their values to p, so they have to come before
    // the order by.
    appendPendingFilters(sql, p, party, key, QStringLiteral("gl_djh"), QStringLiteral("ls_note"),
                         {QStringLiteral("g.kh_name"), QStringLiteral("g.kh_jm"), QStringLiteral("h.kh_sn")});
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    // arg() replaces every %1, so date, number and id all run in the same direction; the id
    // settles ties.
    sql += QStringLiteral(" order by h.ls_xsrq%1, h.gl_djh%1, h.id%1").arg(dir);
    pendingList()->setConnection(MainDb());
    pendingList()->open(sql, p);
}

// Refusals and questions come first; the line is entered only at the end, by the editor or by
// PutSaleScan, so a "No" leaves before anything is entered here.
ScanResult TF_Spxs::scanLine(documents::DocTarget& t, const QString& code, bool refuseDuplicate) {
    ScanResult r;
    const SaleScan s = ProposeSaleScan(code, t.warehouse, t.party, t.number, refuseDuplicate);
    if (!s.refusal.ok()) {
        r.outcome = s.refusal;
        r.clearCode = s.clearCode;
        return r;
    }
    // A "No" to expired goods also asks for the code to be cleared, while a "No" to the stock
    // question below returns without asking for that.
    if (!s.expiredQuestion.isEmpty() && !ui::Ask(s.expiredQuestion)) {
        r.clearCode = true;
        return r;
    }
    if (!s.stockQuestion.isEmpty() && !ui::Ask(s.stockQuestion)) return r;
    // The editor's result is not looked at: the code is cleared even if the user gave up the line.
    if (s.needsEditor) {
        // The line editor enters the line with its own checks and the registration.
        kind().editLine(t, documents::LineEditMode::NewGoods, 0, s.goods);
        r.clearCode = true;
        return r;
    }
    // Only the registration goes with the line; the password remembered beside it in m_rx is not
    // passed. The number goes by address, so the call can set it in the caller's target.
    return PutSaleScan(s, m_rx.rx, t.warehouse, &t.number, t.date);
}

void TF_Spxs::btnZpAddClick() {
    if (!btnZpAdd->isEnabled()) return;
    if (comCk->count() == 0) {
        ui::Info(QStringLiteral("请添加仓库信息！"));
        return;
    }
    documents::DocTarget t = entryTarget();
    SaleDocumentDialogs().pickGifts(t);
    // Reads the lines again under t.number, as it stands after the picker has worked on t, whether
    // or not gifts were picked.
    openGridViewData(t.number);
    returnToBarcodeBox();
}

void TF_Spxs::btnZpAdd2Click() {
    documents::DocTarget t = pendingTarget();
    // A header id of 0 means there is no pending document to take the gifts.
    if (t.headerId == 0 || !btnZpAdd2->isEnabled()) return;
    if (SaleDocumentDialogs().pickGifts(t)) updateCheckShdjYfje();
}

void TF_Spxs::btnHtClick() {
    if (!btnHt->isVisible() || !btnHt->isEnabled()) return;
    // The contract dialog edits the contract made for this sale, or makes a
    // new customer contract for its customer and salesperson.
    QVariant made;
    // With no contract yet the dialog makes one; otherwise it opens the existing one, so repeated
    // clicks do not pile up contracts for one sale.
    const forms::FormArgs args{m_contract.isEmpty() ? QStringLiteral("spddadd") : QStringLiteral("modi"), m_contract};
    const auto preset = [this](QDialog* d) {
        // Only a new contract is given the sale's customer and handler; an existing one keeps what
        // it holds.
        if (auto* s = qobject_cast<TF_Htgl_Sele*>(d); s && m_contract.isEmpty())
            s->presetParty(partyCode(), tghs->text().trimmed(), comUser->currentText());
    };
    forms::OpenForm(QStringLiteral("TF_Htgl_Sele"), QStringLiteral("合同设置"), preset, args, &made);
    const QString contract = made.toString();
    // An empty result leaves the earlier contract and its label as they were.
    if (!contract.isEmpty()) {
        m_contract = contract;
        LHtMsg->setText(QStringLiteral("合同编号：") + m_contract);
    }
}

void TF_Spxs::btnCgdImportClick() {
    if (!btnCgdImport->isVisible() || !btnCgdImport->isEnabled()) return;
    documents::DocTarget t = entryTarget();
    if (SaleDocumentDialogs().importOrders(t)) {
        // The sale takes the order's customer, note, settlement, warehouse, handler and account.
        const ImportedSalesOrder& o = ui::ensureForm(F_Spxs_ImportDD)->imported();
        tnote->setText(o.note);
        // Set before the handler: partyChanged can refill comUser and choose its first entry,
        // which would otherwise replace the order's handler.
        setParty(o.customer, o.customerName);
        // A settlement outside the list leaves the current choice, unlike the three boxes below:
        // there findText gives -1 for an unknown name and the box ends up without a choice.
        if (o.settlement >= 0 && o.settlement < comJsfs->count()) comJsfs->setCurrentIndex(o.settlement);
        comCk->setCurrentIndex(comCk->findText(o.warehouse));
        comUser->setCurrentIndex(comUser->findText(o.handler));
        comKmmc->setCurrentIndex(comKmmc->findText(o.account));
    }
    openGridViewData(t.number);
}

void TF_Spxs::btnWxskClick() {
    if (!btnWxsk->isVisible()) return;
    if (!entryLines()->active() || entryLines()->isEmpty()) {
        ui::Info(QStringLiteral("单据中没有业务发生，不能收款！"));
        return;
    }
    const QString paid = SaleDocumentDialogs().walletPayment(entryTarget(), tsfje->text());
    // An empty answer leaves the paid amount as it was typed.
    if (!paid.isEmpty()) tsfje->setText(paid);
}

void TF_Spxs::btnCkHtClick() {
    if (!pendingList()->active() || pendingList()->isEmpty()) return;
    const QString contract = pendingList()->field(QStringLiteral("ht_sn")).asString();
    if (!contract.isEmpty())
        forms::OpenForm(QStringLiteral("TF_Htgl_Chakan"), QStringLiteral("合同查看"), {}, {QString(), contract});
}

void TF_Spxs::keyPressEvent(QKeyEvent* e) {
    // F6 is taken only while the wallet button is shown; otherwise it goes to the base form like
    // other keys.
    if (e->key() == Qt::Key_F6 && btnWxsk->isVisible()) {
        btnWxskClick();
        return;
    }
    documents::DocumentForm::keyPressEvent(e);
}

// Accepting and rejecting a Qt dialog both end in done(), so the cleanup here covers both.
// Emptying m_contract keeps a later reset from deleting the same contract again.
void TF_Spxs::done(int r) {
    // A contract made for a sale that was never saved goes with it.
    if (!m_contract.isEmpty()) {
        DeleteContract(m_contract);
        m_contract.clear();
    }
    documents::DocumentForm::done(r);
}

#include "moc_spxs.cpp"
