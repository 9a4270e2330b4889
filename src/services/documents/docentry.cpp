/*
 * Keeps the lines of business documents while they are typed in and after they are saved but still
 * pending: it numbers them, edits, adds, deletes and totals lines, fills them from the goods
 * picker or a barcode scan, and re-dates or removes whole documents. One set of functions serves
 * each kind, because the table and column names come from a descriptor looked up by the kind's
 * code and are pasted into the SQL, while values are bound. A line lives in one of three stores:
 * the staging rows of the picker, the operator's unsaved entry, or a saved pending document.
 * Changes run inside RunAtomically, where a thrown refusal ends the step. Work on files waits
 * until the transaction has succeeded, since a rollback could not bring a file back.
 */
#include "services/documents/docentry.h"
#include "platform/format/typednumber.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/documents/doccontract.h"
#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/members_post.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include "platform/os/clock.h"
#include "platform/os/paths.h"

#include <QFile>

using namespace posting;

namespace {

// Latin-1 is enough for the descriptor's table and column names; its Chinese document names go
// through QString::fromUtf8 instead.
QString docText(const char* s) { return QString::fromLatin1(s); }
// The goods code of a line that stands for no goods, such as a sale's discount line. Dues leave it
// out, except on returns, and a barcode lookup in the goods table skips it.
const QString kNoGoods = QStringLiteral("00000000");

// Throws instead of returning null, so callers may use the reference unchecked. Functions such as
// EntryDue and ReadLine call it with no transaction around them, so there an unknown kind reaches
// the caller as a db::Error.
const EntryTables& tablesOf(const QString& kind) {
    const EntryTables* t = EntryTablesOf(kind);
    if (!t) throw db::Error(QStringLiteral("No document kind \"%1\" entered line by line").arg(kind));
    return *t;
}

// The value columns of a store: the document's lines or the staging rows.
struct Store {
    // An empty note means the table has no note column, and the SQL built from this must then
    // leave out both the column and its value. The number stays empty for staging rows, which
    // belong to no document yet.
    QString table, prefix, note, number;
    // Whether the lines keep a second quantity beside the ordered one. When false, receivedColumn
    // is not to be used in any SQL.
    bool received = false;
    bool receivedAlways = false;  // order lines keep the quantity whatever cs_sprk says
    // The received (purchase: jh_rksl) or issued (sales: ls_cksl) quantity
    // column, and the setting under which it starts at 0 because the goods
    // move in a second step (cs_sprk, cs_spck).
    QString receivedColumn;
    // A pointer to the setting rather than its value: storeOf redirects it to cs_spck for issued
    // goods, and it is read when a quantity is written.
    const QString* secondStep = &cs_sprk;
    bool costTotal = false;  // sales lines: the cost total follows the quantity
};
// Entry and Pending give the same Store, because both live in the kind's line table; what
// separates them is the row condition of ownRow. Staging rows share one table across the kinds, so
// they have a prefix of their own and no received quantity.
Store storeOf(const EntryTables& t, LineStore s) {
    if (s == LineStore::Staging) {
        Store st{QStringLiteral("jxc_tempspxf2"), QStringLiteral("ts_"), QStringLiteral("ts_note"), {}, false, false};
        st.costTotal = t.sales;  // a staged sales row's cost total follows its quantity too
        return st;
    }
    // The last initializer sets receivedAlways, which holds for the order kind CD alone. For the
    // others the second-step setting decides the starting quantity.
    Store st{docText(t.lines), docText(t.prefix), t.note ? docText(t.note) : QString(), docText(t.number), t.received || t.issued,
             QLatin1String(t.code) == QLatin1String("CD")};
    // A named issue column goes first and brings its own setting; otherwise the receipt column is
    // built from the prefix, so "jh_" gives "jh_rksl".
    if (t.issued) {
        st.receivedColumn = docText(t.issued);
        st.secondStep = &cs_spck;
    } else if (t.received) {
        st.receivedColumn = st.prefix + QStringLiteral("rksl");
    }
    st.costTotal = t.sales;
    return st;
}

// The starting second quantity for a line of qty. For 5 pieces it is 5 while the second-step
// setting is off, 0 while it is on because the goods have yet to move, and 5 for an order either
// way.
double receivedOf(const Store& s, double qty) { return s.receivedAlways || !IsTrue(*s.secondStep) ? qty : 0.0; }

// "p.dj, p.taxdj, ..." for a prefix.
const char* const kValueSuffixes[] = {"dj", "taxdj", "tax", "dzl", "sl", "zsl", "je", "taxje", "zje"};

// Gives the nine columns in the order of kValueSuffixes, which is also the order valuesOf binds
// its figures in. A change to one needs the same change in the other, or figures land in the wrong
// columns.
QString valueColumns(const Store& s) {
    QStringList c;
    for (const char* x : kValueSuffixes) c << s.prefix + docText(x);
    return c.join(QStringLiteral(", "));
}
// Matched to the columns by position, not by name. Besides valueColumns, the two staging inserts
// spell out the same nine ts_ columns literally and depend on this order too.
QVariantList valuesOf(const PurchaseLine& v) { return {v.dj, v.taxdj, v.tax, v.dzl, v.sl, v.zsl, v.je, v.taxje, v.zje}; }

PurchaseLine lineOf(const Rows& r, int n, const Store& s) {
    auto d = [&](const char* x) {
        // The byte array must be a named local: constData() points into it, and the column is read
        // through that pointer on the next line.
        const QByteArray name = (s.prefix + docText(x)).toLatin1();
        return r.d(n, name.constData());
    };
    // Read by column name, so the order of the select does not matter here, unlike in valuesOf. A
    // missing suffix would leave its field at the default without an error.
    PurchaseLine v;
    v.dj = d("dj");
    v.taxdj = d("taxdj");
    v.tax = d("tax");
    v.dzl = d("dzl");
    v.sl = d("sl");
    v.zsl = d("zsl");
    v.je = d("je");
    v.taxje = d("taxje");
    v.zje = d("zje");
    return v;
}

// The condition that finds a line of the store by id (and, but for pending
// lines, as the operator's).
QString ownRow(LineStore s) {
    // A pending line may be edited by a different operator from the one who typed it, so the id
    // alone finds it. Entry and staging rows are also held to their owner, so an id from another
    // station's entry matches nothing.
    return s == LineStore::Pending ? QStringLiteral("id=?") : QStringLiteral("id=? and ") + OwnRows();
}
// Must mirror ownRow: the id first, then the owner parameters. Callers append these last, since
// the condition follows the set list in the statement.
QVariantList ownRowParams(LineStore s, qint64 id) {
    if (s == LineStore::Pending) return {id};
    return QVariantList{id} + OwnParams();
}

Outcome refused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

QString numberOfHeader(const EntryTables& t, qint64 headerId) {
    if (const DocTable* d = DocTableOf(docText(t.code))) return SoleNumberOf(*d, headerId);
    const Rows h = Sel(QStringLiteral("select %1 from %2 where id=?").arg(docText(t.number), docText(t.header)), {headerId});
    if (h.empty()) throw db::Error(QStringLiteral("单据不存在！"));
    return h.s(0, t.number);
}

// The pending header's number, refused when it is no longer pending.
QString pendingNumber(const EntryTables& t, qint64 headerId) {
    // A null status counts as 0, that is pending. A missing header and one already processed get
    // the same refusal, thrown so that the caller's transaction is given up before anything is
    // changed. Call it inside the transaction that does the change, not ahead of it.
    const Rows h = Sel(QStringLiteral("select %1, coalesce(%2,0) st from %3 where id=?")
                           .arg(docText(t.number), docText(t.status), docText(t.header)),
                       {headerId});
    if (h.empty() || h.i(0, "st") != 0)
        throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
    return numberOfHeader(t, headerId);
}

// Removes the pending document of that id inside the caller's transaction;
// returns the attachment file of its contract ("" when none) to remove
// after the commit.
QString dropPendingDocument(const EntryTables& t, qint64 headerId, const QString& no) {
    // The order matters: the contract code is read from the header, and the return mark and till
    // payment are dealt with, while the document's rows still exist. The lines and header are
    // deleted last.
    QString attachment;
    if (t.contract) {
        const QString contract =
            Text(Scalar(QStringLiteral("select %1 from %2 where id=?").arg(docText(t.contract), docText(t.header)), {headerId}));
        if (!contract.isEmpty()) {
            // Asked before the contract row is deleted, because the path is looked up by the
            // contract's code and could not be found afterwards.
            attachment = ContractAttachmentPath(contract);
            Exec(QStringLiteral("delete from jxc_htgl where ht_sn=?"), {contract});
        }
    }
    // A return of a whole receipt or sale gives its source back: it may be
    // returned again.
    ClearReturnMark(docText(t.code), headerId, no);
    // A till sale or return taken back keeps its payment until it is deleted.
    const QString code = docText(t.code);
    // The flag tells DropTillPayment which of the two it is: true for a sale, false for a return.
    if (code == QLatin1String("XS") || code == QLatin1String("XT"))
        posting_steps::DropTillPayment(no, code == QLatin1String("XS"));
    // No owner condition here, in contrast to DiscardEntryLines: the number belongs to a saved
    // document, so its lines go whoever typed them.
    Exec(QStringLiteral("delete from %1 where %2=?").arg(docText(t.lines), docText(t.number)), {no});
    Exec(QStringLiteral("delete from %1 where id=?").arg(docText(t.header)), {headerId});
    return attachment;
}

}  // namespace

// Ignores case, so "cj" finds CJ. The pointer refers to a static table and stays valid for the
// life of the program; null means the kind is not entered line by line.
const EntryTables* EntryTablesOf(const QString& code) {
    // Filled by position, so a new member of EntryTables must not shift the ones before it, and
    // trailing values left out take their defaults. A null name turns a step off: no note column,
    // no totals, no contract. Prefixes repeat between kinds (jh_, th_, ls_), so a prefix alone
    // does not tell the kind, and CJ numbers its documents in j_sn where the others use gl_djh.
    static const EntryTables kKinds[] = {
        {"CJ", "jxc_jhd", "jxc_jhsp", "j_sn", "j_jhrq", "j_status", "jh_", "jh_bz", true, "j_yfje", "j_sfje", "j_jsfs",
         "ghs_sn", "ht_sn", "采购进货单", false},
        {"CD", "jxc_cgd", "jxc_cgsp", "gl_djh", "j_jhrq", "j_status", "jh_", "jh_bz", true, "j_yfje", "j_sfje",
         "j_jsfs", "ghs_sn", "ht_sn", "采购进货单", false},  // the order's log lines name it so
        {"CT", "jxc_thd", "jxc_thsp", "gl_djh", "th_thrq", "th_status", "th_", "th_bz", false, "th_yfje", "th_sfje",
         "th_jsfs", "ghs_sn", nullptr, "采购退货单", false},
        {"CP", "jxc_cgplan", "jxc_cgplansp", "gl_djh", "cp_rq", "cp_status", "cp_", nullptr, false, "cp_yfje",
         "cp_sfje", "cp_jsfs", "ghs_sn", nullptr, "采购计划单", true},
        {"RK", "jxc_rkd", "jxc_rksp", "gl_djh", "rk_rq", "rk_status", "rk_", nullptr, false, "rk_zsl", nullptr,
         nullptr, "ghs_sn", nullptr, "商品入库单", false, true},
        {"CK", "jxc_ckd", "jxc_cksp", "gl_djh", "ck_rq", "ck_status", "ck_", nullptr, false, "ck_zsl", nullptr,
         nullptr, "kh_sn", nullptr, "商品出库单", false, true},
        {"DB", "jxc_kcdbd", "jxc_dbsp", "gl_djh", "db_dbrq", "db_status", "db_", nullptr, false, nullptr, nullptr,
         nullptr, nullptr, nullptr, "库存调拨单", false, false, true},
        {"BS", "jxc_bsd", "jxc_bssp", "gl_djh", "bs_bsrq", "bs_status", "bs_", "bs_note", false, nullptr, nullptr,
         nullptr, nullptr, nullptr, "商品报损单", false, false, true},
        {"BY", "jxc_byd", "jxc_bysp", "gl_djh", "by_byrq", "by_status", "by_", "by_note", false, nullptr, nullptr,
         nullptr, nullptr, nullptr, "商品报溢单", false, false, true},
        {"PD", "jxc_kcpd", "jxc_kcpdsp", "gl_djh", "pd_rq", "pd_status", "pd_", nullptr, false, nullptr, nullptr,
         nullptr, nullptr, nullptr, "库存盘点单", false, false, true},
        {"XS", "jxc_lsxsd", "jxc_lsxssp", "gl_djh", "ls_xsrq", "ls_status", "ls_", "ls_bz", false, "ls_yfje", "ls_sfje",
         "ls_jsfs", "kh_sn", "ht_sn", "商品销售单", false, false, false, true, "ls_cksl"},
        {"XT", "jxc_xsthd", "jxc_xsthsp", "gl_djh", "th_xsrq", "th_status", "th_", "th_bz", false, "th_yfje",
         "th_sfje", "th_jsfs", "kh_sn", nullptr, "顾客退货单", false, false, false, true, nullptr, true},
        {"XD", "jxc_xsd", "jxc_xssp", "gl_djh", "ls_xsrq", "ls_status", "ls_", "ls_bz", false, "ls_yfje", "ls_sfje",
         "ls_jsfs", "kh_sn", nullptr, "销售订单", false, false, false, true, "ls_cksl"},
        // Goods lent to a customer: the lines' own quantity, cost and
        // amount; the header has no totals or settlement.
        {"JH", "jxc_khjh", "jxc_khjhsp", "gl_djh", "jh_rq", "jh_status", "jh_", nullptr, false, nullptr, nullptr,
         nullptr, "kh_sn", nullptr, "客户借货单", false, false, true},
    };
    for (const EntryTables& k : kKinds)
        if (code.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

// ------------------------------------------------------------ numbers

QString ProposeDocNo(const QString& kind, const QString& date) {
    // A proposal that reserves nothing: another station may be shown the same number. The binding
    // choice is made by WriteEntryLines when the lines are written.
    const EntryTables& t = tablesOf(kind);
    return NextDocNoForDate(docText(t.header), docText(t.number), docText(t.code), date);
}

// Moves the operator's unsaved lines to a number of the new date. The number is drawn and the
// lines are updated in one transaction, and *newNo is set only when that succeeds, so a failed
// call leaves the caller with the old number, which its lines still carry.
Outcome RedateEntry(const QString& kind, const QString& oldNo, const QString& newDate, QString* newNo) {
    QString fresh;
    const Outcome o = RunAtomically([&] {
        const EntryTables& t = tablesOf(kind);
        fresh = NextDocNoForDate(docText(t.header), docText(t.number), docText(t.code), newDate);
        // The first draw looks at saved headers, but another entry not yet saved may hold that
        // number on its lines. Then a number is drawn over the lines as well, and the greater one
        // is taken. They are compared as text, which relies on both having the same layout.
        if (IsDocNoUsedByOther(docText(t.lines), docText(t.number), fresh)) {
            const QString overLines = NextDocNoForDate(docText(t.lines), docText(t.number), docText(t.code), newDate);
            if (overLines > fresh) fresh = overLines;
        }
        // Limited to the operator's own rows, so lines another operator has typed under the same
        // old number keep it.
        if (fresh != oldNo)
            Exec(QStringLiteral("update %1 set %2=? where %2=? and %3").arg(docText(t.lines), docText(t.number), OwnRows()),
                 QVariantList{fresh, oldNo} + OwnParams());
    });
    if (o.ok()) *newNo = fresh;
    return o;
}

// The number passed in is a wish: SettleDocNo decides in the same transaction that runs the write,
// and the callback must use the number it is given, not the caller's. On failure *no is untouched,
// matching the rows that were rolled back.
Outcome WriteEntryLines(const QString& kind, QString* no, const QString& date,
                        const std::function<void(const QString&)>& write) {
    QString settled;
    const Outcome o = RunAtomically([&] {
        settled = SettleDocNo(kind, *no, date);
        write(settled);
    });
    if (o.ok()) *no = settled;
    return o;
}

// Succeeds without deleting anything when a header with this number exists, so it can be called on
// leaving an entry whether or not it was saved in the meantime.
Outcome DiscardEntryLines(const QString& kind, const QString& no) {
    return RunAtomically([&] {
        const EntryTables& t = tablesOf(kind);
        // Lines under a saved header's number are that document's, never the entry's.
        if (!Sel(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(docText(t.header), docText(t.number)), {no}).empty())
            return;
        Exec(QStringLiteral("delete from %1 where %2=? and %3").arg(docText(t.lines), docText(t.number), OwnRows()),
             QVariantList{no} + OwnParams());
    });
}

// ------------------------------------------------------------ lines

LineRecord ReadLine(const QString& kind, LineStore store, qint64 id) {
    // A line that is not found, or is not the operator's where that counts, comes back with id 0;
    // callers test this instead of catching an error.
    const Store s = storeOf(tablesOf(kind), store);
    // Kinds without a note column select an empty literal under the same alias, so the read of
    // line_note below works for each of them.
    const QString note = s.note.isEmpty() ? QStringLiteral("''") : s.note;
    const Rows r = Sel(QStringLiteral("select id, g_sn, dw_name, g_sptm, t_ph, t_yxq, t_scrq, %1 line_note, %2 from %3 "
                                      "where %4")
                           .arg(note, valueColumns(s), s.table, ownRow(store)),
                       ownRowParams(store, id));
    LineRecord rec;
    if (r.empty()) return rec;
    rec.id = r.i(0, "id");
    rec.goods = r.s(0, "g_sn");
    rec.unit = r.s(0, "dw_name");
    rec.barcode = r.s(0, "g_sptm");
    rec.batch = r.s(0, "t_ph");
    rec.expiry = r.s(0, "t_yxq");
    rec.production = r.s(0, "t_scrq");
    rec.note = r.s(0, "line_note");
    rec.v = lineOf(r, 0, s);
    return rec;
}

namespace {

// Updates the value columns (and the received quantity) of a row by id.
void writeValues(const Store& s, LineStore store, qint64 id, const PurchaseLine& v, bool withReceived) {
    // The parameters are bound by position, so each column added to the set list needs its value
    // added at the same step: nine figures, then the received quantity, then the operator, and
    // last the row condition.
    QStringList sets;
    for (const char* x : kValueSuffixes) sets << s.prefix + docText(x) + QStringLiteral("=?");
    QVariantList p = valuesOf(v);
    // The received quantity is rewritten only on request. A change of price must not reset what a
    // second step may already have recorded there.
    if (withReceived && s.received) {
        sets << s.receivedColumn + QStringLiteral("=?");
        p << receivedOf(s, v.sl);
    }
    // A pending line takes the name of whoever changed it last. The other stores need no such
    // update, because their rows are found by the operator's name anyway.
    if (store == LineStore::Pending) {
        sets << QStringLiteral("a_name=?");
        p << CurrentOperatorName;
    }
    p << ownRowParams(store, id);
    Exec(QStringLiteral("update %1 set %2 where %3").arg(s.table, sets.join(QStringLiteral(", ")), ownRow(store)), p);
}

}  // namespace

// Checks the typed text first, then recalculates and writes the line in a transaction. The stored
// line is read again inside it, so the new figures start from what the database holds now and not
// from what the screen showed.
Outcome EditLineField(const QString& kind, LineStore store, qint64 id, const QString& field, const QString& text,
                      QString* entryNo, const QString& entryDate, QString* notice, const QString& caption) {
    LineField f;
    if (!LineFieldOf(field, &f)) return Outcome::failed(QStringLiteral("No line field \"%1\"").arg(field));
    // Used for the checks only; EditLine gets the text itself.
    double typed = 0;
    // The field's places: prices by the settings, quantities by theirs,
    // rates and discounts four.
    const int places = f == LineField::Quantity                                    ? QtyDecimals
                       : f == LineField::Price || f == LineField::TaxPrice ? PriceDecimals
                                                                                   : 4;
    // A caller's caption replaces the field's own name in messages, so a refusal names the column
    // as the operator sees it.
    const QString named = numbers::FigureCaption(caption.isEmpty() ? LineFieldCaption(f) : caption);
    if (const numbers::FigureFault fault = numbers::ReadFigure(text, {places, true, true, true}, &typed);
        fault != numbers::FigureFault::None)
        return refused(numbers::FigureRefusal(fault, named, places));
    // Prices and the tax rate may not be below zero. A negative quantity or discount is not
    // refused at this point.
    if (typed < 0 && (f == LineField::Price || f == LineField::TaxPrice || f == LineField::TaxRate))
        return refused(named + QStringLiteral("不能为负数！"));
    QString value = text;
    // Applies to sales kinds. With cs_zdzk at 0.8, typing 0.7 stores 1 and fills the notice, while
    // 0.8 is kept; 0 and negative values do not enter this branch. The edit goes on after the
    // replacement, so the caller should show the notice and also look at the outcome.
    if (f == LineField::Discount && tablesOf(kind).sales && typed > 0 && typed < db::toNumber(cs_zdzk)) {
        // Below the lowest discount allowed: no discount at all.
        value = QStringLiteral("1");
        if (notice)
            *notice = QStringLiteral("商品的最低折扣为：“") + cs_zdzk + QStringLiteral("”，") + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("打折率不能低于最低折扣！") + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("已恢复到无折扣状态！");
    }
    auto edit = [&] {
        const EntryTables& t = tablesOf(kind);
        const Store s = storeOf(t, store);
        const LineRecord rec = ReadLine(kind, store, id);
        if (rec.id == 0) throw Refused(Outcome::changed(QStringLiteral("该商品行已被删除，本次修改未执行！")));
        const LineDecimals d = CurrentLineDecimals();
        const PurchaseLine v = EditLine(rec.v, f, value, PurchaseUnitFactor(rec.goods, rec.unit), d);
        // Checked after the recalculation, because an acceptable price or quantity can still lead
        // to totals that CheckLineFigures rejects.
        if (const Outcome figures = CheckLineFigures(v); !figures.ok()) throw Refused(figures);
        writeValues(s, store, id, v, f == LineField::Quantity);
        // The cost total depends on the quantity and not on the price, so other edits skip it. A
        // stored unit cost of 3.50 and a new quantity of 4 give 14.00 at two amount decimals.
        if (s.costTotal && f == LineField::Quantity) {
            const double cost = ScalarNum(QStringLiteral("select coalesce(%1cbj,0) from %2 where id=?").arg(s.prefix, s.table), {id});
            Exec(QStringLiteral("update %1 set %2zcb=? where id=?").arg(s.table, s.prefix),
                 {RoundToDecimals(cost * v.sl, d.amount), id});
        }
    };
    // An unsaved entry also has its number settled, in the same transaction. The edit ignores that
    // number because it finds the row by id. Other stores, or a call without an entry number, need
    // a plain transaction.
    if (store == LineStore::Entry && entryNo) return WriteEntryLines(kind, entryNo, entryDate, [&](const QString&) { edit(); });
    return RunAtomically(edit);
}

// Updates the line when rec.id is positive and inserts a new one otherwise. An update leaves the
// goods code alone, so replacing the goods means deleting the line and adding another. headerId
// matters only for a new line of a pending document.
Outcome StoreLine(const QString& kind, LineStore store, const LineRecord& rec, qint64* id, QString* entryNo,
                  const QString& entryDate, qint64 headerId) {
    if (const Outcome figures = CheckLineFigures(rec.v); !figures.ok()) return figures;
    qint64 written = rec.id;
    auto write = [&](const QString& entryNumber) {
        const EntryTables& t = tablesOf(kind);
        const Store s = storeOf(t, store);
        const QString batch = NormalizeBatchNo(rec.batch);
        const QString note = SanitizeInput(rec.note.trimmed());
        if (rec.id > 0) {
            // The existence test comes first because an update that matches no row would otherwise
            // pass without notice and the operator's change would be lost.
            if (ReadLine(kind, store, rec.id).id == 0)
                throw Refused(Outcome::changed(QStringLiteral("该商品行已被删除，本次修改未执行！")));
            writeValues(s, store, rec.id, rec.v, true);
            // The bound values follow the set list below: unit, barcode, batch, expiry,
            // production, then the note if the table has one, and the row condition last.
            QVariantList p{rec.unit, rec.barcode, batch, rec.expiry, rec.production};
            if (!s.note.isEmpty()) p << note;
            Exec(QStringLiteral("update %1 set dw_name=?, g_sptm=?, t_ph=?, t_yxq=?, t_scrq=?%2 where %3")
                     .arg(s.table, s.note.isEmpty() ? QString() : QStringLiteral(", ") + s.note + QStringLiteral("=?"),
                          ownRow(store)),
                 p + ownRowParams(store, rec.id));
            return;
        }
        // Columns and values are built side by side and must stay in step through the optional
        // parts below. The staging table gets neither a number nor a received quantity.
        QStringList cols{QStringLiteral("g_sn"), QStringLiteral("a_name"), QStringLiteral("a_inst"),
                         QStringLiteral("dw_name"), QStringLiteral("g_sptm"), QStringLiteral("t_ph"),
                         QStringLiteral("t_yxq"), QStringLiteral("t_scrq")};
        QVariantList p{rec.goods, CurrentOperatorName, ProgramKey(), rec.unit, rec.barcode, batch, rec.expiry,
                       rec.production};
        if (!s.note.isEmpty()) {
            cols << s.note;
            p << note;
        }
        cols << valueColumns(s);
        p += valuesOf(rec.v);
        if (store != LineStore::Staging) {
            // A new entry line takes the number just settled; a pending line takes the header's,
            // which also refuses the insert if the document has been processed in the meantime.
            const QString no = store == LineStore::Entry ? entryNumber : pendingNumber(t, headerId);
            cols << s.number;
            p << no;
            if (s.received) {
                cols << s.receivedColumn;
                p << receivedOf(s, rec.v.sl);
            }
        }
        QStringList marks;
        // Counted from the values and not from the column list, where valueColumns is one item
        // that stands for nine columns.
        for (int i = 0; i < p.size(); ++i) marks << QStringLiteral("?");
        Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(s.table, cols.join(QStringLiteral(", ")),
                                                                  marks.join(QLatin1Char(','))),
             p);
        // Read directly after the insert, before another statement can change the last id.
        written = LastInsertId();
    };
    Outcome o;
    // Only a new entry line goes through the settling of the number. An existing one already
    // carries its number, and staging and pending lines do not use the argument, so they are
    // written with an empty one.
    if (store == LineStore::Entry && rec.id == 0) {
        if (!entryNo) return Outcome::failed(QStringLiteral("A new entry line needs the entry's number"));
        o = WriteEntryLines(kind, entryNo, entryDate, write);
    } else {
        o = RunAtomically([&] { write({}); });
    }
    // Set on success alone: the id of an inserted row that was rolled back would point to nothing.
    if (o.ok() && id) *id = written;
    return o;
}

// The number of deleted rows is not looked at, so a line that is already gone, or is not the
// operator's, counts as success.
Outcome DeleteEntryLine(const QString& kind, qint64 lineId) {
    return RunAtomically([&] {
        const EntryTables& t = tablesOf(kind);
        Exec(QStringLiteral("delete from %1 where id=? and %2").arg(docText(t.lines), OwnRows()),
             QVariantList{lineId} + OwnParams());
    });
}

// A saved document may not be left without lines: removing the last one removes the document, its
// contract and its photographs too. Of two lines, deleting the first leaves *documentGone false
// and deleting the second makes it true. Callers must check the flag before they use headerId
// again.
Outcome DeletePendingLine(const QString& kind, qint64 headerId, qint64 lineId, bool* documentGone) {
    bool gone = false;
    QString attachment, no;
    const Outcome o = RunAtomically([&] {
        const EntryTables& t = tablesOf(kind);
        no = pendingNumber(t, headerId);
        // Tied to the document's number as well as the id, so a line id of another document
        // deletes nothing.
        Exec(QStringLiteral("delete from %1 where id=? and %2=?").arg(docText(t.lines), docText(t.number)), {lineId, no});
        // Lines remain, so this ends the transaction's work with gone still false, and the header
        // stays.
        if (!Sel(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(docText(t.lines), docText(t.number)), {no}).empty())
            return;
        attachment = dropPendingDocument(t, headerId, no);
        WriteLog(QStringLiteral("因删除单据的所有商品而删除") + QString::fromUtf8(t.name) + QStringLiteral("：") + no);
        gone = true;
    });
    // The files are removed only now that the rows are gone for good; after a rollback the
    // document would still need them.
    if (o.ok() && gone) {
        if (!attachment.isEmpty()) QFile::remove(attachment);
        RemovePhotos(no);
    }
    if (documentGone) *documentGone = o.ok() && gone;
    return o;
}

// The same removal as DeletePendingLine performs for the last line, but in one step and with a
// different log text.
Outcome DeletePendingDocument(const QString& kind, qint64 headerId) {
    QString attachment, no;
    const Outcome o = RunAtomically([&] {
        const EntryTables& t = tablesOf(kind);
        no = pendingNumber(t, headerId);
        attachment = dropPendingDocument(t, headerId, no);
        WriteLog(QStringLiteral("删除") + QString::fromUtf8(t.name) + QStringLiteral("：") + no);
    });
    if (o.ok()) {
        if (!attachment.isEmpty()) QFile::remove(attachment);
        RemovePhotos(no);
    }
    return o;
}

// ------------------------------------------------------------ totals

double EntryDue(const QString& kind, const QString& no) {
    // Sums the operator's own unsaved lines. For sale lines of 100 and a discount line of -10 the
    // due is 100, as the discount's goods code is excluded; a return passes an empty code to that
    // condition instead, keeps both lines and gives 90. Kinds that count quantity only sum their
    // pieces and skip the rounding of DocumentAmount.
    const EntryTables& t = tablesOf(kind);
    // A return owes what all its lines come to: the discount line of a sale
    // returned as a whole lowers it as it lowered the sale.
    const double sum = ScalarNum(QStringLiteral("select coalesce(sum(%1%4),0) from %2 where %3=? and "
                                                "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) and "
                                                "coalesce(g_sn,'')<>?")
                                     .arg(docText(t.prefix), docText(t.lines), docText(t.number),
                                          t.quantityOnly ? QStringLiteral("sl") : QStringLiteral("zje")),
                                 {no, CurrentOperatorName, ProgramKey(), t.negatedTotals ? QStringLiteral("") : kNoGoods});
    return t.quantityOnly ? sum : DocumentAmount(sum);
}

// Brings a pending header back in line after its lines have changed. Unlike EntryDue it sums by
// number alone, since different operators may have written the lines of a saved document.
Outcome UpdatePendingTotals(const QString& kind, qint64 headerId) {
    return RunAtomically([&] {
        const EntryTables& t = tablesOf(kind);
        const QString no = pendingNumber(t, headerId);
        // For these kinds the due column holds a count of pieces, so the sum is stored as it is,
        // with no paid amount beside it.
        if (t.quantityOnly) {
            Exec(QStringLiteral("update %1 set %2=(select coalesce(sum(%3sl),0) from %4 where %5=?) where id=?")
                     .arg(docText(t.header), docText(t.due), docText(t.prefix), docText(t.lines), docText(t.number)),
                 {no, headerId});
            return;
        }
        if (!t.due) return;  // a stock document keeps no totals in its header
        const QString sum = QStringLiteral("select coalesce(sum(%1zje),0) from %2 where %3=?")
                                .arg(docText(t.prefix), docText(t.lines), docText(t.number));
        // The sum of all lines, the discount line included; the due below leaves that line out.
        // Lines of 100 and -10 give 90 here and a due of 100, while a return has a due of -90.
        const double all = DocumentAmount(ScalarNum(sum, {no}));
        // A return's header holds its amounts negated, of all its lines.
        const double due = t.negatedTotals ? -all
                                           : DocumentAmount(ScalarNum(sum + QStringLiteral(" and coalesce(g_sn,'')<>?"),
                                                                      {no, kNoGoods}));
        // Each kind that gets this far has a settlement column: those without one have returned
        // above.
        const QString settlement =
            Text(Scalar(QStringLiteral("select %1 from %2 where id=?").arg(docText(t.settlement), docText(t.header)), {headerId}));
        // Three cases. Where paid equals due by definition, both get the due. With settlement "1"
        // and the matching setting on, the paid amount is left as it was entered. Otherwise paid
        // follows the lines: 90 for a sale of 100 with a discount of 10, and the negated due for a
        // return.
        if (t.paidIsDue)
            Exec(QStringLiteral("update %1 set %2=?, %3=? where id=?").arg(docText(t.header), docText(t.due), docText(t.paid)),
                 {due, due, headerId});
        else if (settlement == QLatin1String("1") && IsTrue(t.sales ? cs_xsje : cs_cgje))
            Exec(QStringLiteral("update %1 set %2=? where id=?").arg(docText(t.header), docText(t.due)), {due, headerId});
        else
            Exec(QStringLiteral("update %1 set %2=?, %3=? where id=?").arg(docText(t.header), docText(t.due), docText(t.paid)),
                 {due, t.negatedTotals ? due : all, headerId});
    });
}

// ------------------------------------------------------------ photographs

QString PhotoPath(const QString& docNo, int slot) {
    // The number is part of the file name, so whatever changes a document's number has to move its
    // photographs too, as ChangePendingHeader does. Slots run from 1 to 3.
    return os::programPath(QStringLiteral("picture/%1_%2.jpg").arg(docNo).arg(slot));
}

// A missing photograph is no error: QFile::remove returns false and the result is ignored. An
// empty number is turned away because it names no document.
void RemovePhotos(const QString& docNo) {
    if (docNo.isEmpty()) return;
    for (int n = 1; n <= 3; ++n) QFile::remove(PhotoPath(docNo, n));
}

// ------------------------------------------------------------ the picker

Outcome ClearStaging() {
    return RunAtomically([] { ClearPrintScratch(); });
}

Outcome DeleteStagedLine(qint64 id) {
    return RunAtomically([&] { Exec(QStringLiteral("delete from jxc_tempspxf2 where id=? and ") + OwnRows(), QVariantList{id} + OwnParams()); });
}

// Puts one unit of the goods into the picker at the default purchase price, with the given date as
// production date, no batch number, and 0000-00 as expiry until the operator enters one.
Outcome StageGoods(const QString& goodsCode, const QString& date) {
    return RunAtomically([&] {
        const Rows g = Sel(QStringLiteral("select dw_name, g_sptm from jxc_goods where g_sn=?"), {goodsCode});
        if (g.empty()) throw Refused(refused(QStringLiteral("该商品不存在或已被删除！")));
        const PurchaseLine v = OneUnitLine(DefaultPurchasePrice(goodsCode), 1, CurrentLineDecimals());
        // The batch, expiry and note are literals, so the bound values are five for the goods and
        // the owner, then the date, then the nine figures.
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, a_name, a_inst, dw_name, g_sptm, t_ph, t_yxq, t_scrq, "
                            "ts_note, ts_dj, ts_taxdj, ts_tax, ts_dzl, ts_sl, ts_zsl, ts_je, ts_taxje, ts_zje) "
                            "values (?,?,?,?,?,'','0000-00',?,'',?,?,?,?,?,?,?,?,?)"),
             QVariantList{goodsCode, CurrentOperatorName, ProgramKey(), g.v(0, "dw_name"), g.v(0, "g_sptm"), date} +
                 valuesOf(v));
    });
}

// Like StageGoods, but for goods that leave a warehouse: batch, expiry and production come from
// the stock and not from the entry date.
Outcome StageReturnGoods(const QString& goodsCode, const QString& warehouse) {
    return RunAtomically([&] {
        const Rows g = Sel(QStringLiteral("select dw_name, g_sptm from jxc_goods where g_sn=?"), {goodsCode});
        if (g.empty()) throw Refused(refused(QStringLiteral("该商品不存在或已被删除！")));
        StockBatch b;
        // The result is not tested, so goods without stock are staged all the same, with the batch
        // fields as the call leaves them.
        EarliestStockBatch(goodsCode, warehouse, &b);
        const PurchaseLine v = OneUnitLine(DefaultPurchasePrice(goodsCode), 1, CurrentLineDecimals());
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, a_name, a_inst, dw_name, g_sptm, t_ph, t_yxq, t_scrq, "
                            "ts_note, ts_dj, ts_taxdj, ts_tax, ts_dzl, ts_sl, ts_zsl, ts_je, ts_taxje, ts_zje) "
                            "values (?,?,?,?,?,?,?,?,'',?,?,?,?,?,?,?,?,?)"),
             QVariantList{goodsCode, CurrentOperatorName, ProgramKey(), g.v(0, "dw_name"), g.v(0, "g_sptm"), b.batchNo, b.expiry,
                          b.production} +
                 valuesOf(v));
    });
}

// Looks among the operator's staged rows first, then among the document's lines. A positive
// headerId wins over the number passed in, which is read anew from the header because it may have
// changed since the caller loaded it.
bool GoodsAlreadyPicked(const QString& kind, const QString& goodsCode, const QString& no, qint64 headerId) {
    const EntryTables& t = tablesOf(kind);
    if (!Sel(QStringLiteral("select 1 from jxc_tempspxf2 where %1 and g_sn=? limit 1").arg(OwnRows()),
             OwnParams() << goodsCode)
             .empty())
        return true;
    QString number = no;
    if (headerId > 0)
        number = Text(Scalar(QStringLiteral("select %1 from %2 where id=?").arg(docText(t.number), docText(t.header)), {headerId}));
    return !Sel(QStringLiteral("select 1 from %1 where %2=? and g_sn=? limit 1").arg(docText(t.lines), docText(t.number)),
                {number, goodsCode})
                .empty();
}

// Moves the picked rows into an entry, or into a pending document when headerId is positive.
// Inserting and clearing the staging rows happen in one transaction, so after a failure the picked
// rows are still there to try again.
Outcome CopyStagedLines(const QString& kind, QString* entryNo, const QString& entryDate, qint64 headerId) {
    auto copy = [&](const QString& no) {
        const EntryTables& t = tablesOf(kind);
        const Store s = storeOf(t, LineStore::Entry);
        const Store st = storeOf(t, LineStore::Staging);
        // Picker rows without a goods code are dropped first, or they would become document lines
        // with no goods.
        Exec(QStringLiteral("delete from jxc_tempspxf2 where %1 and coalesce(g_sn,'')=''").arg(OwnRows()), OwnParams());
        QStringList values;
        for (const char* x : kValueSuffixes) values << st.prefix + docText(x);
        QString received;
        QString receivedCol;
        if (s.received) {
            receivedCol = QStringLiteral(", ") + s.receivedColumn;
            // The rule of receivedOf, written as SQL because the rows are copied inside the
            // database. A change to one has to be made in the other.
            received = s.receivedAlways || !IsTrue(*s.secondStep) ? QStringLiteral(", ts_sl") : QStringLiteral(", 0");
        }
        const QString noteCol = s.note.isEmpty() ? QString() : s.note + QStringLiteral(", ");
        const QString noteVal = s.note.isEmpty() ? QString() : QStringLiteral("ts_note, ");
        // A sale's staged rows carry their cost, retail price, gift marker
        // and the buyer's registration along.
        QString extraCols, extraVals;
        // XT and XD are sales kinds as well, so they must be tested before the general sales
        // branch, whose longer column list is meant for XS. In each branch the two lists pair up
        // by position.
        if (QLatin1String(t.code) == QLatin1String("XT")) {
            // A return's staged rows carry their total, retail price, cost and unit factor.
            extraCols = QStringLiteral(", th_zhje, th_lsj, th_cbj, th_zcb, g_zhxs");
            extraVals = QStringLiteral(", ts_zje, ts_lsj, ts_cbj, ts_zcb, coalesce(ts_zhdj,1)");
        } else if (QLatin1String(t.code) == QLatin1String("XD")) {
            // An order's staged rows carry their total (as the discounted price), retail price, cost and factor.
            extraCols = QStringLiteral(", ls_zhje, ls_lsj, t_zp, ls_cbj, ls_zcb, g_zhxs, gl_djh2");
            extraVals = QStringLiteral(", ts_zje, ts_lsj, coalesce(t_zp,''), ts_cbj, ts_zcb, coalesce(ts_zhdj,1), ''");
        } else if (t.sales) {
            extraCols = QStringLiteral(", ls_zhje, ls_lsj, t_zp, ls_cbj, ls_zcb, ls_cbj2, g_zhxs, t_cfsm, ls_xm, "
                                       "ls_cardno, t_cfhm, t_addr, t_mobile, t_yaoshi, g_tmbz");
            extraVals = QStringLiteral(", ts_zje, ts_lsj, coalesce(t_zp,''), ts_cbj, ts_zcb, ts_cbj2, "
                                       "coalesce(ts_zhdj,1), coalesce(t_cfsm,''), coalesce(ts_xm,''), "
                                       "coalesce(ts_cardno,''), coalesce(t_cfhm,''), coalesce(t_addr,''), "
                                       "coalesce(t_mobile,''), coalesce(t_yaoshi,''), ''");
        }
        // The first arg call fills %1 to %9 and the second the two markers left, %10 and %11. The
        // question marks are bound in the order number, program key, owner condition. Sorting by
        // id makes the new lines follow the order in which the goods were picked.
        Exec(QStringLiteral("insert into %1 (%2, g_sn, a_name, a_inst, dw_name, g_sptm, t_ph, t_yxq, t_scrq, %3%4%5%10) "
                            "select ?, g_sn, a_name, ?, dw_name, g_sptm, t_ph, t_yxq, t_scrq, %8%6%7%11 "
                            "from jxc_tempspxf2 where %9 order by id")
                 .arg(s.table, s.number, noteCol, valueColumns(s), receivedCol, values.join(QStringLiteral(", ")),
                      received, noteVal, OwnRows())
                 .arg(extraCols, extraVals),
             QVariantList{no, ProgramKey()} + OwnParams());
        ClearPrintScratch();
    };
    // The pending number is fetched inside the transaction, so a document processed while the
    // picker was open is refused and not added to.
    if (headerId > 0) return RunAtomically([&] { copy(pendingNumber(tablesOf(kind), headerId)); });
    return WriteEntryLines(kind, entryNo, entryDate, copy);
}

// ------------------------------------------------------------ barcodes

QString FindGoodsByBarcode(const QString& code, QString* unit, double* factor, double* price) {
    // Looks for the code among the goods' own barcodes, then, with cs_fzdw on, among the barcodes
    // of their other units and the additional barcodes. It returns "" and leaves the output
    // arguments alone when nothing matches, so callers should give them starting values.
    const QString text = code.trimmed();
    if (text.isEmpty()) return {};
    const bool aux = IsTrue(cs_fzdw);
    QString goods = Text(Scalar(QStringLiteral("select g_sn from jxc_goods where g_sptm=? and g_sn<>? order by id limit 1"),
                                {text, kNoGoods}));
    Rows unitRow;
    // The unit row is read even when the goods are already found, because the same code may also
    // be recorded for one of their units, whose factor and price then apply.
    if (aux) {
        unitRow = Sel(QStringLiteral("select g_sn, dw_name, g_zhxs, g_pjjj, g_scjj, g_jj from jxc_goodsdw "
                                     "where g_sptm=? order by id limit 1"),
                      {text});
        if (goods.isEmpty() && !unitRow.empty()) goods = unitRow.s(0, "g_sn");
        if (goods.isEmpty())
            goods = Text(Scalar(QStringLiteral("select g_sn from jxc_goodstm where g_sptm=? order by id limit 1"), {text}));
    }
    if (goods.isEmpty()) return {};
    // The setting picks the price column: "1" g_scjj, "2" g_jj, anything else g_pjjj. Both tables
    // have all three, so the name serves either query.
    const char* column = cs_cgdj == QLatin1String("1") ? "g_scjj" : cs_cgdj == QLatin1String("2") ? "g_jj" : "g_pjjj";
    // The unit row counts only if it belongs to the goods found; a code shared with different
    // goods must not lend them its unit and price.
    if (aux && !unitRow.empty() && unitRow.s(0, "g_sn") == goods) {
        if (unit) *unit = unitRow.s(0, "dw_name");
        // A factor of zero or less is replaced by 1, so a unit with no factor filled in counts as
        // a single piece.
        if (factor) *factor = unitRow.d(0, "g_zhxs") > 0 ? unitRow.d(0, "g_zhxs") : 1.0;
        if (price) *price = RoundToDecimals(unitRow.d(0, column), PriceDecimals);
    } else {
        const Rows g = Sel(QStringLiteral("select dw_name, %1 from jxc_goods where g_sn=?").arg(docText(column)), {goods});
        if (unit) *unit = g.s(0, "dw_name");
        if (factor) *factor = 1;
        if (price) *price = RoundToDecimals(g.d(0, column), PriceDecimals);
    }
    return goods;
}

// Adds one unit of the scanned goods to the entry, either as a new line or by raising an existing
// one. lineId names the line to select afterwards and increased tells which of the two happened.
// An empty scan returns at once, before any lookup.
ScanResult ScanBarcode(const QString& kind, QString* entryNo, const QString& entryDate, const QString& code,
                       bool refuseDuplicate, const QString& batchWarehouse) {
    ScanResult r;
    const QString text = code.trimmed();
    if (text.isEmpty()) return r;
    QString unit;
    double factor = 1, price = 0;
    QString goods;
    // The lookup runs outside the transaction helper, so a database error is turned into a failed
    // outcome here.
    try {
        goods = FindGoodsByBarcode(text, &unit, &factor, &price);
    } catch (const db::Error& e) {
        r.outcome = Outcome::failed(e.message());
        return r;
    }
    if (goods.isEmpty()) {
        r.outcome = refused(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
        return r;
    }
    const EntryTables& t = tablesOf(kind);
    // Checked against the number as the caller knows it, before it is settled, and over the goods
    // code: another barcode of the same goods is refused too.
    if (refuseDuplicate &&
        !Sel(QStringLiteral("select 1 from %1 where %2=? and g_sn=? limit 1").arg(docText(t.lines), docText(t.number)),
             {*entryNo, goods})
             .empty()) {
        r.outcome = refused(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        return r;
    }
    r.outcome = WriteEntryLines(kind, entryNo, entryDate, [&](const QString& no) {
        const Store s = storeOf(t, LineStore::Entry);
        const LineDecimals d = CurrentLineDecimals();
        // With cs_possk on, a repeated scan raises the first matching line. The barcode has to
        // match as well as the goods, so a box and a single piece with codes of their own stay on
        // separate lines.
        if (IsTrue(cs_possk)) {
            const qint64 id = qint64(ScalarNum(QStringLiteral("select id from %1 where %2=? and g_sn=? and "
                                                              "coalesce(g_sptm,'')=? and coalesce(a_name,'')=? "
                                                              "and coalesce(a_inst,'') in ('',?) order by id limit 1")
                                                   .arg(s.table, s.number),
                                               {no, goods, text, CurrentOperatorName, ProgramKey()}));
            if (id > 0) {
                const LineRecord rec = ReadLine(kind, LineStore::Entry, id);
                const PurchaseLine v = AddOneUnit(rec.v, factor, d);
                QStringList sets;
                for (const char* x : kValueSuffixes) sets << s.prefix + docText(x) + QStringLiteral("=?");
                if (s.received && !IsTrue(*s.secondStep))
                    sets << s.receivedColumn + QStringLiteral("=coalesce(") + s.receivedColumn + QStringLiteral(",0)+1");
                // The id alone is enough in the condition, since the select above found this row
                // among the operator's own; its parameter goes after the nine figures.
                Exec(QStringLiteral("update %1 set %2 where id=?").arg(s.table, sets.join(QStringLiteral(", "))),
                     valuesOf(v) << id);
                r.lineId = id;
                r.increased = true;
                return;
            }
        }
        // The last item is a joined list of nine columns, which is why the question marks below
        // are counted from the values.
        QStringList cols{s.number,
                         QStringLiteral("g_sn"),
                         QStringLiteral("a_name"),
                         QStringLiteral("a_inst"),
                         QStringLiteral("dw_name"),
                         QStringLiteral("g_sptm"),
                         QStringLiteral("t_ph"),
                         QStringLiteral("t_yxq"),
                         QStringLiteral("t_scrq"),
                         valueColumns(s)};
        QString batchNo = QStringLiteral(""), expiry = QStringLiteral("0000-00"), production = entryDate;
        // A given warehouse means the batch comes from its stock. When there is none, the three
        // fields are emptied, so neither the 0000-00 expiry nor the entry date is recorded as if
        // it had come from a batch.
        if (!batchWarehouse.isEmpty()) {
            StockBatch b;
            const bool any = EarliestStockBatch(goods, batchWarehouse, &b);
            batchNo = any ? b.batchNo : QStringLiteral("");
            expiry = any ? b.expiry : QStringLiteral("");
            production = any ? b.production : QStringLiteral("");
        } else if (kind == QLatin1String("CD") || kind == QLatin1String("CP")) {
            // Ordered goods expire the shelf life after the entry date.
            const int shelfLife = int(ScalarNum(QStringLiteral("select coalesce(g_bzq,0) from jxc_goods where g_sn=?"), {goods}));
            const QDate d = QDate::fromString(entryDate, QStringLiteral("yyyy-MM-dd"));
            // An entry date of 2024-01-31 and a shelf life of 6 months give 2024-07. A shelf life
            // of 0 gives the entry's own month, and a date that cannot be read leaves 0000-00.
            if (d.isValid()) expiry = d.addMonths(shelfLife).toString(QStringLiteral("yyyy-MM"));
        }
        QVariantList p{no, goods, CurrentOperatorName, ProgramKey(), unit, text, batchNo, expiry, production};
        const PurchaseLine v = OneUnitLine(price, factor, d);
        p += valuesOf(v);
        if (s.received) {
            cols << s.receivedColumn;
            // A new line starts at one unit, so the second quantity is 1, or 0 if the goods move
            // in a second step.
            p << receivedOf(s, 1);
        }
        QStringList marks;
        for (int i = 0; i < p.size(); ++i) marks << QStringLiteral("?");
        Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(s.table, cols.join(QStringLiteral(", ")),
                                                                  marks.join(QLatin1Char(','))),
             p);
        r.lineId = LastInsertId();
    });
    return r;
}

// ------------------------------------------------------------ re-dating

QString RedateNumber(const QString& kind, const QString& oldNo, const QString& oldDate, const QString& newDate) {
    // Only the first ten characters are compared, so a different time on the same day keeps the
    // number. A new day draws one that is free in both the header and the line table, which leaves
    // numbers held by unsaved entries alone.
    if (newDate.left(10) == oldDate.left(10)) return oldNo;
    const EntryTables& t = tablesOf(kind);
    return NextDocNoOverBoth(docText(t.header), docText(t.lines), docText(t.number), docText(t.code), newDate);
}

// Changes date, number, party and further header fields of a pending document in one transaction,
// and carries the new number to whatever refers to the old one: the return mark, the lines, the
// contract and the photographs. *newNo is set on success only.
Outcome ChangePendingHeader(const QString& kind, qint64 headerId, const HeaderChange& c, QString* newNo) {
    QString number, oldNumber;
    const Outcome o = RunAtomically([&] {
        RequireDocumentDate(c.date);
        const EntryTables& t = tablesOf(kind);
        const QString old = pendingNumber(t, headerId);
        oldNumber = old;
        // Dates compare by their day: a sale's date may carry its time of
        // day (cs_cs014), which the dialog neither shows nor changes.
        const QString oldStored =
            Text(Scalar(QStringLiteral("select %1 from %2 where id=?").arg(docText(t.date), docText(t.header)), {headerId}));
        const QString oldDate = oldStored.left(10), newDay = c.date.left(10);
        number = old;
        QString date = c.date;
        // On the same day the stored date is written back whole. Otherwise, if the stored value
        // was "2024-03-05 14:20:00" and the new date is "2024-03-07", the time is appended and
        // "2024-03-07 14:20:00" is saved.
        if (newDay == oldDate) {
            date = oldStored;
        } else {
            // Drawn here, inside the write transaction: nobody can take it before the commit.
            number = RedateNumber(kind, old, oldDate, newDay);
            // The time of day stays with a date that had one.
            if (c.date.size() == 10 && oldStored.size() > 10) date = c.date + oldStored.mid(10);
        }
        // Done before the header is updated, with both numbers passed, while the header still
        // carries the old one.
        if (number != old) CarryReturnMark(kind, headerId, old, number);
        QStringList sets{docText(t.number) + QStringLiteral("=?"), docText(t.date) + QStringLiteral("=?")};
        QVariantList p{number, date};
        // A stock document is only re-dated here; its warehouses and handler stay.
        if (!t.stockLines) {
            // Most stock kinds have no party column at all, so the name would be null here; the
            // set list and its values are extended together.
            sets << docText(t.party) + QStringLiteral("=?") << QStringLiteral("ck_sn=?") << QStringLiteral("u_sn=?");
            p << c.party << c.warehouse << c.handler;
        }
        // A column name cannot be bound as a parameter, so it goes through CheckColumnName before
        // it becomes part of the SQL; its value is bound.
        for (const auto& [column, value] : c.values) {
            sets << CheckColumnName(docText(t.header), column) + QStringLiteral("=?");
            p << value;
        }
        p << headerId;
        // The status is tested again in the update itself. If the header is no longer pending, no
        // row is changed, the count is not 1, and the refusal undoes the return mark carried over
        // above.
        if (Exec(QStringLiteral("update %1 set %2 where id=? and coalesce(%3,0)=0")
                     .arg(docText(t.header), sets.join(QStringLiteral(", ")), docText(t.status)),
                 p) != 1)
            throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
        // Lines are joined to their header by number, so they must change in the same transaction
        // or the document would lose them.
        if (number != old)
            Exec(QStringLiteral("update %1 set %2=? where %2=?").arg(docText(t.lines), docText(t.number)), {number, old});
        if (t.contract) {
            const QString contract = Text(
                Scalar(QStringLiteral("select %1 from %2 where id=?").arg(docText(t.contract), docText(t.header)), {headerId}));
            // Written even when the number stays the same, because the party may have changed. The
            // contract code is read after the header update, so a value set through c.values is
            // the one used.
            if (!contract.isEmpty()) LinkContract(contract, c.party, number);
        }
    });
    if (!o.ok()) return o;
    // The photographs are named by the number: they follow it.
    if (number != oldNumber)
        for (int n = 1; n <= 3; ++n)
            if (QFile::exists(PhotoPath(oldNumber, n))) {
                // QFile::rename does not overwrite an existing file, so a leftover under the new
                // name has to go first. This runs after the commit, and its results do not affect
                // the outcome.
                QFile::remove(PhotoPath(number, n));
                QFile::rename(PhotoPath(oldNumber, n), PhotoPath(number, n));
            }
    if (newNo) *newNo = number;
    return o;
}

// Builds a LIKE pattern that finds the text literally anywhere in a value: "5%_a" becomes
// "%5\%\_a%". An empty text gives "%%", which matches any value but null.
QString LikeContainsPattern(const QString& text) {
    QString e = text;
    // The backslash has to be doubled first; done later, it would also double the ones put in
    // front of % and _.
    e.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    e.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    e.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + e + QLatin1Char('%');
}
