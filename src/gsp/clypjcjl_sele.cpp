/*
 * Shows one stock batch as plain text and takes a quantity, a quality state and a handling note
 * for it. A caller gets the book's editor from CheckLineEditorOf and calls edit, which has load
 * fill the widgets and then runs the dialog modally. The OK handler writes through the service
 * that fits the target: a new staging row, an existing one, or a saved line. load leaves the
 * target, row id and batch in members for that handler, so it has to run before each showing.
 */
#include "gsp/clypjcjl_sele.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberfield.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Clypjcjl_Sele* F_Clypjcjl_Sele = nullptr;
TF_Jxqjcjl_Sele* F_Jxqjcjl_Sele = nullptr;

namespace {

// The text can be selected with the mouse, so a batch number or approval number can be copied. The
// minimum width keeps the column from collapsing when a value is empty.
QLabel* seleShown(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setMinimumWidth(150);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

CheckLineEditor::CheckLineEditor(QWidget* parent, const gsp::CheckBook& book, const QString& title,
                                 const QString& objectName)
    : ui::BaseDialog(parent), m_book(book) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 12);
    root->setSpacing(10);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    int row = 0;
    // `row` is captured by reference, so each ++row between the calls moves the following pairs
    // down. The caption goes into `col` and the field into col + 1: columns 0 and 2 give two pairs
    // on a row, and a span of 3 from column 1 fills the row to column 3.
    auto pair = [&](int col, const char* caption, QWidget* field, int span = 1) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        g->addWidget(l, row, col);
        g->addWidget(field, row, col + 1, 1, span);
    };
    gsn = seleShown(this, "gsn");
    gname = seleShown(this, "gname");
    pair(0, "商品编号：", gsn);
    pair(2, "商品名称：", gname);
    ++row;
    ggname = seleShown(this, "ggname");
    dwname = seleShown(this, "dwname");
    pair(0, "规格型号：", ggname);
    pair(2, "单        位：", dwname);
    ++row;
    colorname = seleShown(this, "colorname");
    gsccs = seleShown(this, "gsccs");
    pair(0, "批准文号：", colorname);
    pair(2, "生产厂商：", gsccs);
    ++row;
    gbz = seleShown(this, "gbz");
    tkcsl = seleShown(this, "tkcsl");
    pair(0, "备        注：", gbz);
    pair(2, "当前库存：", tkcsl);
    ++row;
    tph = seleShown(this, "tph");
    tyxq = seleShown(this, "tyxq");
    pair(0, "生产批号：", tph);
    pair(2, "有效期至：", tyxq);
    ++row;
    tscrq = seleShown(this, "tscrq");
    pair(0, "生产日期：", tscrq);
    ++row;
    // A count below zero is typed as it stands and refused at the save.
    tsl = forms::MakeNumberEdit(this, QStringLiteral("tsl"), 2, 999999999.99);
    tsl->setMinimum(-999999999.99);
    ApplyQtyFormatToEdit(tsl);
    pair(0, "养护数量：", tsl);
    ++row;
    // Each takes at most its line column's length.
    tzlzk = forms::MakeLineEdit(this, QStringLiteral("tzlzk"), 32);
    pair(0, "质量状况：", tzlzk, 3);
    ++row;
    tclqk = forms::MakeLineEdit(this, QStringLiteral("tclqk"), 32);
    pair(0, "处理情况：", tclqk, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    root->addLayout(g);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &CheckLineEditor::btnOKClick);
    root->addLayout(buttons);
}

// For NewStaged the caller's batch is used and the quantity starts at 1; for the other targets the
// batch and all three entries come from the stored row. When that row is gone the result is false
// with the members already changed but the widgets still showing the former batch, so the dialog
// must not be opened then.
bool CheckLineEditor::load(Target what, const QString& warehouse, const gsp::CheckedBatch& b, qint64 id) {
    m_what = what;
    m_id = id;
    m_batch = b;
    double quantity = 1;
    QString quality, handling;
    if (what != Target::NewStaged) {
        const bool staged = what == Target::Staged;
        // Both statements return the same seven columns in the same order, because they are read
        // by position below: 0 to 3 the batch, 4 the quantity, 5 the quality, 6 the handling.
        // Staged rows are further limited by OwnRows. The line table's name is put in with arg,
        // since a placeholder cannot stand for a table.
        const QString sql = staged ? QStringLiteral("select g_sn, t_ph, t_yxq, t_scrq, ts_sl qty, t_cfsm quality, ts_note handling "
                                                    "from jxc_tempspxf2 where id = ? and ") + OwnRows()
                                   : QStringLiteral("select g_sn, t_ph, t_yxq, t_scrq, t_sl qty, t_zlzk quality, t_clqk "
                                                    "handling from %1 where id = ?").arg(m_book.lineTable);
        // The id comes first in the list because its placeholder precedes those of OwnRows in the
        // text.
        const db::ResultSet rs = MainDb()->select(sql, staged ? QVariantList{id} + OwnParams() : QVariantList{id});
        if (rs.rows.isEmpty()) return false;
        const db::Row& r = rs.rows[0];
        m_batch = {db::valueText(r.value(0)), db::valueText(r.value(1)), db::valueText(r.value(2)), db::valueText(r.value(3))};
        quantity = r.value(4).toDouble();
        quality = db::valueText(r.value(5));
        handling = db::valueText(r.value(6));
    }
    // Has to follow the branch above, which may have replaced m_batch with the stored row's batch.
    const RowValues shown = gsp::BatchShown(warehouse, m_batch);
    auto put = [&](QLabel* l, const char* column) { l->setText(RowText(shown, QLatin1String(column))); };
    put(gsn, "g_sn");
    put(gname, "g_name");
    put(ggname, "gg_name");
    put(dwname, "dw_name");
    put(colorname, "color_name");
    put(gbz, "g_bz");
    put(gsccs, "g_sccs");
    // This t_sl is the batch's current stock, not the t_sl of a saved line, which was read above
    // as the quantity to edit.
    tkcsl->setText(FormatFloat(QtyDisplayFormat(), shown.value(QStringLiteral("t_sl")).toDouble()));
    put(tph, "t_ph");
    put(tyxq, "t_yxq");
    put(tscrq, "t_scrq");
    tsl->setValue(quantity);
    tzlzk->setText(quality);
    tclqk->setText(handling);
    return true;
}

// Selecting the quantity lets the first key typed replace it. False covers both a cancel and a row
// that could not be loaded.
bool CheckLineEditor::edit(Target what, const QString& warehouse, const gsp::CheckedBatch& b, qint64 id) {
    if (!load(what, warehouse, b, id)) return false;
    tsl->setFocus();
    tsl->selectAll();
    return ui::showModal(this) == QDialog::Accepted;
}

void CheckLineEditor::btnOKClick() {
    if (!ui::ReadNumberEdits({tsl})) return;
    const double q = tsl->value();
    Outcome o;
    // A new staging row is described by the batch, the other two by the row id alone. The book
    // matters just for a saved line, where it is passed along with the id.
    switch (m_what) {
    case Target::NewStaged: o = gsp::StageBatch(m_batch, q, tzlzk->text(), tclqk->text()); break;
    case Target::Staged: o = gsp::ChangeStagedBatch(m_id, q, tzlzk->text(), tclqk->text()); break;
    case Target::SavedLine: o = gsp::ChangeCheckLine(m_book, m_id, q, tzlzk->text(), tclqk->text()); break;
    }
    if (!o.ok()) {
        ShowOutcome(o);
        // A refused quantity keeps the editor open; a row gone closes it.
        if (o.kind() == Outcome::Kind::Refused) return;
        // Closing with reject makes edit return false, so the caller does not take the failed
        // change for a written one.
        reject();
        return;
    }
    accept();
}

TF_Clypjcjl_Sele::TF_Clypjcjl_Sele(QWidget* parent)
    : CheckLineEditor(parent, gsp::DisplayCheckBook(), QStringLiteral("库存药品检查记录"), QStringLiteral("TF_Clypjcjl_Sele")) {}

TF_Jxqjcjl_Sele::TF_Jxqjcjl_Sele(QWidget* parent)
    : CheckLineEditor(parent, gsp::NearExpiryBook(), QStringLiteral("近效期药品跟踪记录"), QStringLiteral("TF_Jxqjcjl_Sele")) {}

// A book that is not Display gets the near-expiry editor. An instance can serve many openings
// because load sets each label and entry again.
CheckLineEditor* CheckLineEditorOf(const gsp::CheckBook& book) {
    if (book.kind == gsp::BookKind::Display) return ui::ensureForm(F_Clypjcjl_Sele);
    return ui::ensureForm(F_Jxqjcjl_Sele);
}

#include "moc_clypjcjl_sele.cpp"
