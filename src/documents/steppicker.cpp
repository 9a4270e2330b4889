/*
 * Turns the open lines of source documents into lines of a second-step document. One statement,
 * built from the step's own table and column names, fills the list; a line under the cursor passes
 * the duplicate check in lineToAdd and is then staged, either through the line dialog or at once
 * in its whole open quantity. Staged rows reach the entry or a pending document later, through
 * copyPicked. The whole-source button goes round the staging: it writes into the entry directly
 * and closes the picker as accepted.
 */
#include "documents/steppicker.h"

#include "data/dbo.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/documents/stockstep.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace documents {

// The quantity and source number columns take their field names from the step's side tables, so
// one family serves both steps. These are the names listStatement selects; the two have to change
// together.
PickerFamily StepPickerFamily(const StockStep& step, const QString& caption, const QString& sourceNoCaption) {
    using Sum = ui::Summary;
    const posting::SideTables& src = posting::TablesOf(step.side);
    const auto T = [](const char* s) { return QString::fromUtf8(s); };
    PickerFamily f;
    f.caption = caption;
    // listStatement selects each of these, g_sn and g_sptm from the source line and the others
    // from the goods.
    f.searchColumns = {T("g_name"), T("g_jm"), T("g_sn"), T("gg_name"), T("g_sptm"), T("g_jc")};
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.pickedMenu = false;
    f.instruction = T("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.searchCaption = T("输入商品编号或名称查询：");
    f.listColumns = {
        {T("g_sn"), T("商品编号"), 80},
        {T("g_name"), T("商品名称"), 150, Format::Text, Shown::Always, {}, Sum::Count},
        {T("dw_name"), T("单位"), 44},
        {T("gg_name"), T("规格型号"), 80},
        {T(src.qty), T(step.sourceVerb) + T("数量"), 64, Format::Qty},
        {T(src.done), T(step.verb) + T("数量"), 64, Format::Qty},
        {T(src.linesKey), sourceNoCaption, 110},
        {T("g_sccs"), T("生产厂商"), 110},
    };
    f.listTotal = T("合计：");
    f.classTotal = T("合计");
    // Only g_name comes from the goods join of pickedStatement; the other fields belong to the
    // staged row itself.
    f.pickedColumns = {
        {T("g_sn"), T("商品编号"), 80},
        {T("g_name"), T("商品名称"), 130, Format::Text, Shown::Always, {}, Sum::Count},
        {T("dw_name"), T("单位"), 44},
        {T("ts_sl"), T("数量"), 60, Format::Qty, Shown::Always, {}, Sum::Sum},
        {T("t_ph"), T("批号"), 70},
        {T("t_yxq"), T("有效期至"), 70},
    };
    return f;
}

namespace {

QString stepPickerToday() { return os::Clock::today().toString(QStringLiteral("yyyy-MM-dd")); }
// Table and column names cannot be bound as SQL parameters, so they are spliced in as text, while
// values go in through "?".
QString stepPickerL(const char* s) { return QString::fromLatin1(s); }

}  // namespace

// The step is kept by reference and must outlive the picker.
StepPicker::StepPicker(QWidget* parent, const DocumentKind& kind, const StockStep& step, const PickerFamily& family,
                       const QString& wholeCaption, const QString& objectName)
    : GoodsPicker(parent, kind, family, objectName), m_step(step) {
    btnZdrk = forms::MakeButton(this, QStringLiteral("btnZdrk"), wholeCaption);
    // The position counts the items the base class has already put in the row, so a change there
    // moves this button.
    buttonRow()->insertWidget(3, btnZdrk);
    connect(btnZdrk, &QPushButton::clicked, this, &StepPicker::btnZdrkClick);
}

QString StepPicker::listStatement(bool byClass, const QString& classCode, QVariantList& p) const {
    // Open lines of audited source documents of this warehouse and party,
    // under the source's own column names.
    const posting::SideTables& s = posting::TablesOf(m_step.side);
    // %1 is used twice, as an output column and as the join to the source header. The inner join
    // drops a line whose goods row does not exist, and coalesce lets a null g_jy count as 0.
    QString sql = QStringLiteral("select l.id, l.id2, l.%1, l.g_sn, l.dw_name, l.g_sptm, l.t_ph, l.t_scrq, l.t_yxq, l.%2, "
                                 "l.%3, l.%4, g.g_name, g.g_jm, g.gg_name, g.g_sccs, g.g_jc, g.color_name from %5 l "
                                 "join %6 h on h.%7=l.%1 join jxc_goods g on g.g_sn=l.g_sn where coalesce(g.g_jy,0)=0 "
                                 "and l.g_sn<>'00000000' and h.%8=1 and h.ck_sn=? and h.%9=? and ")
                      .arg(stepPickerL(s.linesKey), stepPickerL(s.qty), stepPickerL(s.done), stepPickerL(s.cancelled),
                           stepPickerL(s.lines), stepPickerL(s.header), stepPickerL(s.headerKey),
                           stepPickerL(m_step.sourceStatus), stepPickerL(s.partyKey));
    // This completes the trailing "and " above; a line with nothing left open is not listed.
    sql += OpenSourceQtySql(m_step) + QStringLiteral(">0");
    // The order must follow the placeholders: warehouse, party, then the class when there is one.
    p << target().warehouse << target().party;
    if (byClass) {
        sql += QStringLiteral(" and g.gc_sn=?");
        p << classCode;
    }
    // Added last because the class condition must stand before it; l.id settles the order of lines
    // with the same goods.
    return sql + QStringLiteral(" order by l.%1, l.g_sn, l.id").arg(stepPickerL(s.linesKey));
}

// OwnParams has to fill both placeholders, the operator and then the program instance. Rows with a
// null or empty a_inst are listed in every instance of that operator, and the left join keeps a
// staged row whose goods is missing.
QString StepPicker::pickedStatement(QVariantList& p) const {
    p << OwnParams();
    return QStringLiteral("select t.*, g.g_name, g.gg_name, g.color_name from jxc_tempspxf2 t left join jxc_goods g "
                          "on g.g_sn=t.g_sn where t.a_name=? and coalesce(t.a_inst,'') in ('',?) order by t.id");
}

// Returns 0 for nothing to add, which both callers take as a silent stop. A pending document is
// checked with its header id, any other target with 0.
qint64 StepPicker::lineToAdd() {
    if (!moveToFocusedRow()) return 0;
    const qint64 id2 = activeQuery()->field(QStringLiteral("id2")).asInteger();
    const DocTarget& t = pickTarget();
    if (SourceLineAlreadyPicked(m_step, id2, t.number, t.store == LineStore::Pending ? t.headerId : 0)) {
        ui::Info(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        return 0;
    }
    return id2;
}

void StepPicker::btnSeleClick() {
    const qint64 id2 = lineToAdd();
    if (id2 == 0) return;
    editPickedLine(LineEditMode::AddStaged, id2, {});
    // The staged rows are read again whether or not the dialog added one.
    openPicked();
    tSearch->setFocus();
}

// Takes the line without a dialog, in the quantity StepLineBound allows.
void StepPicker::quickAdd() {
    const qint64 id2 = lineToAdd();
    if (id2 == 0) return;
    const SourceLineInfo l = ReadSourceLine(m_step, id2);
    const double qty = StepLineBound(m_step, l);
    // An issue at once of the whole rest must find it on the shelf.
    const QString shortText = StepStockShortText(m_step, l.goods, target().warehouse, qty * l.factor);
    if (!shortText.isEmpty()) {
        // Both refusals close the picker before StageSourceLine runs, so this line is not staged.
        if (!IsTrue(cs_kc)) {
            ui::Info(shortText);
            reject();
            return;
        }
        if (!ui::Ask(QStringLiteral("出库数量大于库存数量，继续出库吗？"))) {
            reject();
            return;
        }
    }
    const Outcome o = StageSourceLine(m_step, id2, qty, stepPickerToday());
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

// A pending document is addressed by its header id, an entry by its number and date. A failure is
// told here, and the result passes it on to the caller.
bool StepPicker::copyPicked(DocTarget& t) {
    const Outcome o = t.store == LineStore::Pending ? CopyStagedStepLines(m_step, nullptr, {}, t.headerId)
                                                    : CopyStagedStepLines(m_step, &t.number, t.date);
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

// Decides whether the whole-source button shows: no staged rows and no lines of this operator
// under the entry's number. For a pending document the first test already fails, so no query runs
// and the button stays hidden.
void StepPicker::pickedReopened() {
    const DocTarget& t = pickTarget();
    const bool emptyPicked = !picked()->active() || picked()->isEmpty();
    const bool emptyEntry =
        t.store == LineStore::Entry &&
        MainDb()
            ->select(QStringLiteral("select 1 from %1 where gl_djh=? and coalesce(a_name,'')=? and "
                                    "coalesce(a_inst,'') in ('',?) limit 1")
                         .arg(stepPickerL(m_step.lines)),
                     {t.number, CurrentOperatorName, ProgramKey()})
            .rows.isEmpty();
    btnZdrk->setVisible(emptyPicked && emptyEntry);
}

void StepPicker::btnZdrkClick() {
    // The hidden state set by pickedReopened is also the permission, so a direct call does nothing
    // while the button is hidden.
    if (btnZdrk->isHidden() || !moveToFocusedRow()) return;
    const QString source = activeQuery()->field(stepPickerL(posting::TablesOf(m_step.side).linesKey)).asString();
    const QString shortGoods = WholeSourceStockShort(m_step, source);
    if (!shortGoods.isEmpty()) {
        // The text leaves the quotation mark open after the goods; both endings below begin by
        // closing it.
        const QString head = QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + shortGoods;
        if (!IsTrue(cs_kc)) {
            ui::Info(head + QStringLiteral("’不能整单出库！"));
            reject();
            return;
        }
        if (!ui::Ask(head + QStringLiteral("’继续出库吗？"))) {
            reject();
            return;
        }
    }
    DocTarget& t = pickTarget();
    const Outcome o = TakeWholeSource(m_step, source, &t.number, t.date);
    // After a failure the picker stays open, so another source can be tried.
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The lines are in the entry already without copyPicked, so the picker is marked as copied
    // before it closes.
    markCopied();
    accept();
}

}  // namespace documents

#include "moc_steppicker.cpp"
