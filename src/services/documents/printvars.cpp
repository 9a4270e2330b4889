/*
 * Fills a report's named variables with the header values of one stored document, so that a print
 * template can show them by name. SetDocumentPrintVariables picks a filler by the kind text:
 * purchases and sales go through the table rows of kPurchase and kSale, the other kinds through a
 * function of their own. A filler reads the saved header by its number with readRow, which returns
 * the first row as text keyed by lower-case column name, and copies columns into variables. Where
 * a filler clears the report's variables, it does so before the company values are set, since both
 * live in the same set.
 */
#include "services/documents/printvars.h"

#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/posting/posting.h"
#include "data/dbo.h"
#include "platform/os/paths.h"

#include <QHash>
#include <cmath>

namespace {

using Row = QHash<QString, QString>;  // lower-case column name -> text

// Copies the first row of a statement into a map and closes the query, so the values outlive it. A
// null or inactive query and a result without rows give an empty map, which the callers print as
// blank variables.
Row readRow(const QString& sql, const QVariantList& params) {
    Row r;
    db::Query* q = OpenSelect(sql, params);
    if (q && q->active() && !q->isEmpty()) {
        q->first();
        for (int i = 0; i < q->fieldCount(); ++i) {
            // Keys are lowered because the lookups in this code use lower-case names, whatever
            // case the database reports.
            const QString name = q->fieldNames().at(i).toLower();
            // When two selected columns share a name, the leftmost one wins. The statements put
            // h.* first, so a header's own column is kept over one of the same name from a joined
            // table.
            if (!r.contains(name)) r.insert(name, q->fieldAt(i).asString());
        }
    }
    if (q) q->close();
    return r;
}

// A column that was not selected reads as empty text, the same as an empty value, so a misspelt
// name shows up as a blank on paper and not as an error. The name must be in lower case to match
// readRow's keys.
QString printCol(const Row& r, const char* name) { return r.value(QLatin1String(name)); }

// Amount text to number; blank, unreadable, infinite and NaN text count as 0, so one bad column
// can't spoil a balance. Thousands separators are not accepted: "1,200" gives 0, "1200.50" gives
// 1200.5.
double printNum(const QString& text) {
    bool ok = false;
    double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

// Shortest text of a number, at most 15 significant digits, no exponent for
// the amounts a shop meets.
QString floatText(double v) {
    // Also catches negative zero, which arises when a return's zero amount is negated and would
    // otherwise print with a minus sign.
    if (v == 0) return QStringLiteral("0");
    // Fifteen digits hide binary rounding: 0.1 + 0.2 comes out as "0.3". The 'g' format turns to
    // an exponent from 1e15 upwards and below 0.0001, and that text is replaced by the plain form.
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = report::plainNumber(v);
    return s;
}

// Accepts a whole number above zero, with blanks around it allowed: " 12 " gives 12, while "",
// "0", "-3" and "12.5" are refused. On refusal *out is left as it was, so the result has to be
// tested before the number is used.
bool positiveWhole(const QString& text, int* out) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n <= 0) return false;
    *out = n;
    return true;
}

// Loads a supplier or customer and sets its variables. The prefix serves both sides: "ghs" reads
// ghs_name into ghsName, "kh" reads kh_name into khName. Without withNote the note variable is not
// touched at all.
void setCounterparty(report::Report& rep, const QString& kind, const QString& code, bool withNote) {
    // kind "ghs" or "kh"; no code or no row leaves the variables empty.
    Row r;
    if (!code.isEmpty()) {
        if (kind == QLatin1String("ghs"))
            r = readRow(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {code});
        else
            r = readRow(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {code});
    }
    // Any kind other than "ghs" is handled as a customer, here and in the choice of table above,
    // so the two tests must stay alike.
    const QString p = kind == QLatin1String("ghs") ? QStringLiteral("ghs") : QStringLiteral("kh");
    rep.setVariable(p + QStringLiteral("Name"), r.value(p + QStringLiteral("_name")));
    rep.setVariable(p + QStringLiteral("Lxr"), r.value(p + QStringLiteral("_lxr")));
    rep.setVariable(p + QStringLiteral("Tele"), r.value(p + QStringLiteral("_tele")));
    rep.setVariable(p + QStringLiteral("Address"), r.value(p + QStringLiteral("_address")));
    if (withNote) rep.setVariable(p + QStringLiteral("Note"), r.value(p + QStringLiteral("_note")));
}

// ---------------------------------------------------------------- purchases

struct PurchaseKind {
    const char* kind;
    // The table and the key column are placed into the statement text, as names can't be bound;
    // they have to remain constants from this table. The document number is bound as a parameter.
    const char* table;
    const char* key;
    const char* date;
    const char* kmmc;
    const char* note;
    const char* from;      // number of the source document, or nullptr
    bool extras;           // freight, packing, invoice, discount (receipts only)
    const char* checker;
    const char* chkrq;
    // due and paid are needed for every kind, even where duePaidVars is false, because the amounts
    // in words are made from them.
    const char* due;
    const char* paid;
    // Governs the amounts in figures; the words yf and sf are set regardless.
    bool duePaidVars;      // xxyf, xxsf
    bool operatorVar;      // aName (the return and the plan too: their slips' "制单人" is who entered them)
};

// Entries are positional, so a field added to the struct needs its value in each row at the same
// place. The column prefix does not follow from the kind: "cgd" has its own table but j_ columns,
// and "cgjh" is keyed by j_sn where the others use gl_djh.
const PurchaseKind kPurchase[] = {
    {"cgjh", "jxc_jhd", "j_sn", "j_jhrq", "j_kmmc", "j_note", "j_sn2", true, "j_checker", "j_chkrq", "j_yfje", "j_sfje", true, true},
    {"cgth", "jxc_thd", "gl_djh", "th_thrq", "th_kmmc", "th_note", nullptr, false, "th_checker", "th_chkrq", "th_yfje", "th_sfje", false, true},
    {"cgd", "jxc_cgd", "gl_djh", "j_jhrq", "j_kmmc", "j_note", "gl_djh2", false, "j_checker", "j_chkrq", "j_yfje", "j_sfje", true, true},
    {"cgplan", "jxc_cgplan", "gl_djh", "cp_rq", "cp_kmmc", "cp_note", nullptr, false, "cp_checker", "cp_chkrq", "cp_yfje", "cp_sfje", false, true},
};

void purchase(report::Report& rep, const QString& docNo, const PurchaseKind& k) {
    // Clearing comes first: done later, it would take the company values with it. It also keeps
    // variables this kind doesn't set, such as gldjh2 for a return, from showing a previous
    // document's value.
    rep.clearVariables();
    SetCompanyPrintVariables(rep);
    // The inner joins need both the warehouse and the handler row; if either is gone, no row comes
    // back and the header variables are blank.
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name, u.u_name from %1 h inner join jxc_ckxx c on c.ck_sn=h.ck_sn "
                                         "inner join jxc_user u on u.u_sn=h.u_sn where h.%2=?")
                              .arg(QLatin1String(k.table), QLatin1String(k.key)),
                          {docNo});
    rep.setVariable("ckName", printCol(h, "ck_name"));
    rep.setVariable("jhDate", printCol(h, k.date));
    rep.setVariable("uName", printCol(h, "u_name"));
    rep.setVariable("Kmmc", printCol(h, k.kmmc));
    rep.setVariable("Note", printCol(h, k.note));
    if (k.from) rep.setVariable("gldjh2", printCol(h, k.from));
    if (k.extras) {
        rep.setVariable("yunfei", printCol(h, "j_yf"));
        rep.setVariable("baozfei", printCol(h, "j_bzf"));
        rep.setVariable("fpno", printCol(h, "j_fpno"));
        rep.setVariable("xxyh", printCol(h, "j_yhje"));
    }
    rep.setVariable("checker", printCol(h, k.checker));
    rep.setVariable("chkrq", printCol(h, k.chkrq));
    if (k.duePaidVars) {
        rep.setVariable("xxyf", printCol(h, k.due));
        rep.setVariable("xxsf", printCol(h, k.paid));
    }
    if (k.operatorVar) rep.setVariable("aName", printCol(h, "a_name"));
    // The supplier is looked up by the code in the header just read, so an empty header leads to
    // empty supplier variables without a query.
    setCounterparty(rep, QStringLiteral("ghs"), printCol(h, "ghs_sn"), false);
    // A purchase return keeps its amounts negative: the capitals carry the negative word.
    rep.setVariable("yf", MoneyToChineseUpper(printCol(h, k.due)));
    rep.setVariable("sf", MoneyToChineseUpper(printCol(h, k.paid)));
    // The page length is passed on for this kind alone, and only when the setting is a positive
    // whole number. The same setting, cs_cs006, steers the filling of CJ listings with empty rows,
    // so template and rows work from one value.
    if (QLatin1String(k.kind) == QLatin1String("cgjh")) {
        int p = 0;
        if (positiveWhole(cs_cs006, &p)) rep.setVariable("PageRows", QString::number(p));
    }
}

// -------------------------------------------------------------------- sales

struct SaleKind {
    const char* kind;
    const char* table;
    const char* date;
    const char* note;
    const char* prefix;   // "ls" or "th"
    bool order;           // sales order: balances are the ledger's
    bool isReturn;
};

// The order shares the "ls" prefix with the sale but lives in jxc_xsd; the return has "th"
// columns. The prefix must match the table's columns, since a wrong one would yield blanks.
const SaleKind kSale[] = {
    {"spxs", "jxc_lsxsd", "ls_xsrq", "ls_note", "ls", false, false},
    {"xsth", "jxc_xsthd", "th_xsrq", "th_note", "th", false, true},
    {"spdd", "jxc_xsd", "ls_xsrq", "ls_note", "ls", true, false},
};

void sale(report::Report& rep, const QString& docNo, const SaleKind& k) {
    rep.clearVariables();
    SetCompanyPrintVariables(rep);
    const QString p = QLatin1String(k.prefix);
    // Reads a column whose name differs between kinds only by prefix: c(h, "yfje") is ls_yfje for
    // a sale and th_yfje for a return.
    auto c = [&](const Row& r, const QString& suffix) { return r.value(p + QLatin1Char('_') + suffix); };
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name, u.u_name from %1 h inner join jxc_ckxx c on c.ck_sn=h.ck_sn "
                                         "inner join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=?")
                              .arg(QLatin1String(k.table)),
                          {docNo});
    const QString customer = printCol(h, "kh_sn");
    // The customer's balance as it stands at the moment of printing; the figures before and after
    // the document are worked out from it below.
    const QString balance = GetArApBalance(customer, QStringLiteral("kh"));
    rep.setVariable("ckName", printCol(h, "ck_name"));
    rep.setVariable("jhDate", printCol(h, k.date));
    rep.setVariable("Note", printCol(h, k.note));
    if (!k.isReturn) rep.setVariable("gldjh2", printCol(h, "gl_djh2"));
    if (!k.isReturn && !k.order) {
        rep.setVariable("yunfei", printCol(h, "ls_yf"));
        rep.setVariable("baozfei", printCol(h, "ls_bzf"));
        rep.setVariable("fpno", printCol(h, "ls_fpno"));
    }
    rep.setVariable("checker", c(h, QStringLiteral("checker")));
    rep.setVariable("chkrq", c(h, QStringLiteral("chkrq")));
    rep.setVariable("uName", printCol(h, "u_name"));
    rep.setVariable("Kmmc", c(h, QStringLiteral("kmmc")));
    if (!k.isReturn && !k.order) rep.setVariable("xxyh", printCol(h, "ls_yhje"));
    if (!k.isReturn) {
        rep.setVariable("xxyf", printCol(h, "ls_yfje"));
        rep.setVariable("xxsf", printCol(h, "ls_sfje"));
    }
    // The operator who entered the document signs as its "制单人", returns included.
    rep.setVariable("aName", printCol(h, "a_name"));
    const QString dueText = c(h, QStringLiteral("yfje")), paidText = c(h, QStringLiteral("sfje"));
    // An order does not move the balance, so both variables show the same figure.
    if (k.order) {
        rep.setVariable("khqk", balance);
        rep.setVariable("ljqkje", balance);
    } else {
        // The balance is read now, so the document's share is added or taken out by status. With
        // due 100 and paid 60, status "0" and a balance of 500 print 500 before and 540 after.
        // Status "1" with a balance of 540 prints 500 before and 540 after, as the 40 is treated
        // as already included.
        const QString status = c(h, QStringLiteral("status")), mode = c(h, QStringLiteral("jsfs"));
        const double due = printNum(dueText), paid = printNum(paidText);
        QString before = balance;
        QString after = balance;
        // Only mode "1" moves the balance; otherwise before and after are equal. A return's
        // amounts are negative, so the same sum lowers it: 500 with due -100 and paid -60 gives
        // 460.
        if (status == QLatin1String("0") && mode == QLatin1String("1")) after = floatText(printNum(balance) + due - paid);
        if (status == QLatin1String("1") && mode == QLatin1String("1"))
            before = floatText(printNum(GetArApBalance(customer, QStringLiteral("kh"))) - due + paid);
        rep.setVariable("khqk", before);
        rep.setVariable("ljqkje", after);
    }
    // The customer's note is offered on sales and orders, not on returns.
    setCounterparty(rep, QStringLiteral("kh"), customer, !k.isReturn);
    if (k.isReturn) {
        // Returns store their amounts negative; the words read positive.
        rep.setVariable("yf", MoneyToChineseUpper(floatText(-printNum(dueText))));
        // A stored "-80" is negated to 80 and turned back to text before it is put into words.
        // Blank text counts as 0 here.
        rep.setVariable("sf", MoneyToChineseUpper(floatText(-printNum(paidText))));
    } else {
        // Sales and orders hand over the stored text unchanged, with no trip through a number.
        rep.setVariable("yf", MoneyToChineseUpper(dueText));
        rep.setVariable("sf", MoneyToChineseUpper(paidText));
    }
    // Only the sale gets a page length, from cs_cs005, the setting that also controls the empty
    // rows of XS listings. An unusable setting leaves PageRows unset.
    if (QLatin1String(k.kind) == QLatin1String("spxs")) {
        int rows = 0;
        if (positiveWhole(cs_cs005, &rows)) rep.setVariable("PageRows", QString::number(rows));
    }
}

// -------------------------------------------------------------------- stock

void transfer(report::Report& rep, const QString& docNo) {
    // The total is priced with g_sj from the goods table, not from the transfer's lines, so a
    // reprint after a price change shows a new total. Two pieces at 10 and three at 5 make 35. The
    // inner join leaves out lines whose goods row no longer exists.
    const QString total = ExecScalar(QStringLiteral("select sum(s.db_sl*g.g_sj) from jxc_dbsp s inner join jxc_goods g "
                                                    "on g.g_sn=s.g_sn where s.gl_djh=?"),
                                     {docNo});
    rep.setVariable("yf", MoneyToChineseUpper(total));
    // The warehouse table is joined twice, for the sending and the receiving side. The aliases
    // dcck and drck are needed because two columns called ck_name would collapse into the first
    // one in readRow.
    const Row h = readRow(QStringLiteral("select h.*, o.ck_name as dcck, i.ck_name as drck, u.u_name from jxc_kcdbd h "
                                         "inner join jxc_ckxx o on o.ck_sn=h.ck_out inner join jxc_ckxx i on i.ck_sn=h.ck_in "
                                         "inner join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=?"),
                          {docNo});
    rep.setVariable("jhDate", printCol(h, "db_dbrq"));
    rep.setVariable("uName", printCol(h, "u_name"));
    rep.setVariable("ckOut", printCol(h, "dcck"));
    rep.setVariable("ckIn", printCol(h, "drck"));
    rep.setVariable("Note", printCol(h, "db_note"));
    // Nothing is cleared in this filler, so the company values can come last; variables set on the
    // report earlier stay in place.
    SetCompanyPrintVariables(rep);
}

// Serves splitting and bundling, whose tables differ only in name and column prefix: "cf" with
// jxc_cfd, "kb" with jxc_kbd.
void splitOrBundle(report::Report& rep, const QString& docNo, bool split) {
    const QString t = split ? QStringLiteral("cf") : QStringLiteral("kb");
    // The amount zje is computed by the database as unit value times quantity: 12.5 times 4 gives
    // 50. Of several rows under one number the newest is used, since readRow takes the first and
    // the order is by descending id.
    const Row h = readRow(QStringLiteral("select h.*, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, c.ck_name, u.u_name, "
                                         "h.%1_cbj*h.%1_sl as zje from %2 h inner join jxc_goods g on g.g_sn=h.g_sn "
                                         "inner join jxc_ckxx c on c.ck_sn=h.ck_sn inner join jxc_user u on u.u_sn=h.u_sn "
                                         "where h.gl_djh=? order by h.id desc")
                              .arg(t, split ? QStringLiteral("jxc_cfd") : QStringLiteral("jxc_kbd")),
                          {docNo});
    auto c = [&](const QString& s) { return h.value(t + QLatin1Char('_') + s); };
    // The prefix is repeated inside the date column: cf_cfrq or kb_kbrq.
    rep.setVariable("jhDate", c(split ? QStringLiteral("cfrq") : QStringLiteral("kbrq")));
    rep.setVariable("aName", printCol(h, "a_name"));
    rep.setVariable("ckName", printCol(h, "ck_name"));
    rep.setVariable("uName", printCol(h, "u_name"));
    rep.setVariable("gName", printCol(h, "g_name"));
    rep.setVariable("gSn", printCol(h, "g_sn"));
    rep.setVariable("dwName", printCol(h, "dw_name"));
    rep.setVariable("ggName", printCol(h, "gg_name"));
    rep.setVariable("colorName", printCol(h, "color_name"));
    rep.setVariable("tYxq", printCol(h, "t_yxq"));
    rep.setVariable("tPh", printCol(h, "t_ph"));
    // The variables keep their cf names for a bundle too, so a template reads cfCbj, cfSl, cfZje
    // and cfNote for either kind.
    rep.setVariable("cfCbj", c(QStringLiteral("cbj")));
    rep.setVariable("cfSl", c(QStringLiteral("sl")));
    rep.setVariable("cfZje", printCol(h, "zje"));
    rep.setVariable("cfNote", c(QStringLiteral("note")));
    rep.setVariable("tSccs", printCol(h, "g_sccs"));
    rep.setVariable("checker", c(QStringLiteral("checker")));
    SetCompanyPrintVariables(rep);
}

// Loss and overflow slips share this filler; the two-letter prefix selects the table and its
// columns, and the title variable tells the printed forms apart.
void lossOrOverflow(report::Report& rep, const QString& docNo, bool loss) {
    const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
    rep.setVariable("title", loss ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单"));
    // The d after %1 is literal text: "bs" gives jxc_bsd, "by" gives jxc_byd.
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name, u.u_name from jxc_%1d h inner join jxc_ckxx c on c.ck_sn=h.ck_sn "
                                         "inner join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=?")
                              .arg(p),
                          {docNo});
    // The prefix occurs twice in this column, as in bs_bsrq.
    rep.setVariable("jhDate", h.value(p + QLatin1Char('_') + p + QStringLiteral("rq")));
    rep.setVariable("aName", printCol(h, "a_name"));
    rep.setVariable("ckName", printCol(h, "ck_name"));
    rep.setVariable("uName", printCol(h, "u_name"));
    rep.setVariable("dNote", h.value(p + QStringLiteral("_note")));
    rep.setVariable("checker", h.value(p + QStringLiteral("_checker")));
    SetCompanyPrintVariables(rep);
}

// A goods receipt: the saved header with its warehouse and handler (left
// joined: a deleted handler prints empty) and its supplier.
void goodsReceipt(report::Report& rep, const QString& docNo) {
    rep.clearVariables();
    SetCompanyPrintVariables(rep);
    // If a number has several header rows, the one with the lowest id is printed. An unmatched
    // warehouse or handler blanks just its own name, while the rest of the header still prints.
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name, u.u_name from jxc_rkd h left join jxc_ckxx c on "
                                         "c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? "
                                         "order by h.id limit 1"),
                          {docNo});
    rep.setVariable("ckName", printCol(h, "ck_name"));
    rep.setVariable("jhDate", printCol(h, "rk_rq"));
    rep.setVariable("Note", printCol(h, "rk_note"));
    rep.setVariable("uName", printCol(h, "u_name"));
    setCounterparty(rep, QStringLiteral("ghs"), printCol(h, "ghs_sn"), false);
}

// A goods issue: the saved header with its warehouse and handler (left
// joined), its customer and its auditor.
void goodsIssue(report::Report& rep, const QString& docNo) {
    rep.clearVariables();
    SetCompanyPrintVariables(rep);
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name, u.u_name from jxc_ckd h left join jxc_ckxx c on "
                                         "c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=? "
                                         "order by h.id limit 1"),
                          {docNo});
    rep.setVariable("ckName", printCol(h, "ck_name"));
    rep.setVariable("jhDate", printCol(h, "ck_rq"));
    rep.setVariable("Note", printCol(h, "ck_note"));
    rep.setVariable("uName", printCol(h, "u_name"));
    // The auditor goes out as chkName on this slip, not as checker as in the sales and purchase
    // fillers; the template has to use that name.
    rep.setVariable("chkName", printCol(h, "ck_checker"));
    setCounterparty(rep, QStringLiteral("kh"), printCol(h, "kh_sn"), false);
}

void stocktake(report::Report& rep, const QString& docNo) {
    // Left joined, so the date and note still print when the warehouse row is missing.
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name from jxc_kcpd h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                                         "where h.gl_djh=? order by h.id limit 1"),
                          {docNo});
    rep.setVariable("jhDate", printCol(h, "pd_rq"));
    rep.setVariable("Note", printCol(h, "pd_note"));
    rep.setVariable("ckName", printCol(h, "ck_name"));  // the counted warehouse, printed on the sheet
    SetCompanyPrintVariables(rep);
}

void lending(report::Report& rep, const QString& docNo) {
    rep.clearVariables();
    SetCompanyPrintVariables(rep);
    // The title follows the number's prefix: "HH" means goods returned, anything else goods lent.
    // The comparison is case-sensitive.
    rep.setVariable("djName", docNo.startsWith(QLatin1String("HH")) ? QStringLiteral("还货") : QStringLiteral("借货"));
    // The customer is joined in here and not fetched by setCounterparty, so a missing customer row
    // empties the whole header. As k.* comes last, a column found in both tables keeps the loan's
    // value.
    const Row h = readRow(QStringLiteral("select h.*, c.ck_name as ckname, u.u_name, k.* from jxc_khjh h "
                                         "inner join jxc_ckxx c on c.ck_sn=h.ck_sn inner join jxc_user u on u.u_sn=h.u_sn "
                                         "inner join jxc_khxx k on k.kh_sn=h.kh_sn where h.gl_djh=?"),
                          {docNo});
    rep.setVariable("ckName", printCol(h, "ckname"));
    rep.setVariable("jhDate", printCol(h, "jh_rq"));
    rep.setVariable("Note", printCol(h, "jh_note"));
    rep.setVariable("uName", printCol(h, "u_name"));
    rep.setVariable("khName", printCol(h, "kh_name"));
    rep.setVariable("khLxr", printCol(h, "kh_lxr"));
    rep.setVariable("khTele", printCol(h, "kh_tele"));
    rep.setVariable("khAddress", printCol(h, "kh_address"));
}

// ------------------------------------------------------------------- clinic

void clinicVariables(report::Report& rep, const QString& docNo, const QString& kind) {
    rep.clearVariables();
    SetCompanyPrintVariables(rep);
    const bool refund = kind == QLatin1String("mzsftk");
    // A refund slip needs the same registration data as a charge, so it counts as one from here
    // on.
    const bool charge = kind == QLatin1String("mzsf") || refund;
    // For every kind but the refund the document number is the visit number itself; the queries
    // below use visit, not docNo.
    QString visit = docNo;
    // A refund record names its visit (gl_djh2 of the TK record); records
    // written before it did are found through the visit's record.
    if (refund) {
        // If the refund record "TK5" holds "MZ3" in gl_djh2, the visit is "MZ3". When that column
        // is empty, the search runs the other way, for the record whose gl_djh2 is "TK5", and
        // takes its gl_djh.
        visit = ExecScalar(QStringLiteral("select gl_djh2 from jxc_mzsf where gl_djh=? order by id"), {docNo});
        if (visit.isEmpty())
            visit = ExecScalar(QStringLiteral("select gl_djh from jxc_mzsf where gl_djh2=? order by id"), {docNo});
    }
    // Summed over the visit's lines, so a refund slip gets the visit's total and not an amount
    // kept on the refund record.
    const QString zje = ExecScalar(QStringLiteral("select sum(ls_zje) from jxc_mzsp where gl_djh=?"), {visit});
    rep.setVariable("zje", zje);
    QString sql = QStringLiteral("select m.*, h.hz_name, h.hz_sex, h.hz_birthday, h.hz_tele, h.hz_address, h.hz_sg, h.hz_tz, "
                                 "h.hz_hf, h.hz_sy, h.hz_jg");
    // The column and its join further down depend on the same flag; selecting g.gh_blxh without
    // joining jxc_ghxxb would make the statement fail.
    if (charge) sql += QStringLiteral(", g.gh_blxh");
    sql += QStringLiteral(" from jxc_mzd m inner join jxc_hzzl h on h.hz_sn=m.hz_sn");
    if (charge) sql += QStringLiteral(" inner join jxc_ghxxb g on g.gl_djh=m.gl_djh");
    sql += QStringLiteral(" where m.gl_djh=?");
    // Not const, because a charge or refund without a visit row replaces it with the
    // registration's data. For the other two kinds it stays empty and the variables are blank.
    Row h = readRow(sql, {visit});
    // A visit refunded before the doctor opened it has no record of its
    // own: its patient and queue come from the registration.
    if (h.isEmpty() && charge)
        h = readRow(QStringLiteral("select g.gh_xh, g.gh_blxh, g.gh_rq as ls_xsrq, g.a_name, h.hz_name, h.hz_sex, "
                                   "h.hz_birthday, h.hz_tele, h.hz_address, h.hz_sg, h.hz_tz, h.hz_hf, h.hz_sy, h.hz_jg "
                                   "from jxc_ghxxb g inner join jxc_hzzl h on h.hz_sn=g.hz_sn where g.gl_djh=?"),
                    {visit});
    rep.setVariable("hzName", printCol(h, "hz_name"));
    rep.setVariable("hzSex", printCol(h, "hz_sex"));
    rep.setVariable("hzTele", printCol(h, "hz_tele"));
    rep.setVariable("hzAddress", printCol(h, "hz_address"));
    rep.setVariable("hzHf", printCol(h, "hz_hf"));
    rep.setVariable("hzSy", printCol(h, "hz_sy"));
    rep.setVariable("hzSg", printCol(h, "hz_sg"));
    rep.setVariable("hzTz", printCol(h, "hz_tz"));
    rep.setVariable("hzJg", printCol(h, "hz_jg"));
    rep.setVariable("hzAge", QString::number(AgeInYears(printCol(h, "hz_birthday"))));
    // For mzcf the variable stays unset, although the row read may hold a_name.
    if (kind != QLatin1String("mzcf")) rep.setVariable("aname", printCol(h, "a_name"));
    rep.setVariable("xh", printCol(h, "gh_xh"));
    if (charge) rep.setVariable("blxh", printCol(h, "gh_blxh"));
    // The fallback statement returns the registration date under the name ls_xsrq, so this line
    // works for both sources.
    rep.setVariable("rq", printCol(h, "ls_xsrq"));
    // From here to the end the values come only from the visit record; after the fallback they are
    // blank, as that statement doesn't select them.
    rep.setVariable("xy", printCol(h, "ls_xy"));
    rep.setVariable("xt", printCol(h, "ls_xt"));
    rep.setVariable("jws", printCol(h, "ls_jws"));
    rep.setVariable("zs", printCol(h, "ls_zs"));
    rep.setVariable("jblx", printCol(h, "ls_jblx"));
    rep.setVariable("jbmc", printCol(h, "ls_jbmc"));
    rep.setVariable("jbbz", printCol(h, "ls_jbbz"));
    rep.setVariable("fjsm", printCol(h, "ls_fjsm"));
    rep.setVariable("yz", printCol(h, "ls_yz"));
}

}  // namespace

// The name is appended as given, extension included: "posxsd.fr3" becomes report/posxsd.fr3 under
// the program's path.
QString ReportTemplatePath(const QString& fileName) { return os::programPath(QStringLiteral("report/") + fileName); }

// Takes the company details from the global settings at the moment of the call. A filler that
// clears the variables has to call this afterwards.
void SetCompanyPrintVariables(report::Report& rep) {
    rep.setVariable("comName", c_name);
    rep.setVariable("comTele", c_tele);
    rep.setVariable("comLxr", c_lxr);
    rep.setVariable("comAddress", c_address);
}

// The kind is compared exactly, case included, and the first match ends the search. An unknown
// kind changes nothing on the report, not even the company values.
void SetDocumentPrintVariables(report::Report& rep, const QString& docNo, const QString& kind) {
    for (const PurchaseKind& k : kPurchase)
        if (kind == QLatin1String(k.kind)) return purchase(rep, docNo, k);
    // A kind that behaves like a sale or a purchase needs only a table row; the names in both
    // tables and in the tests below must be distinct, or the earlier match hides the later one.
    for (const SaleKind& k : kSale)
        if (kind == QLatin1String(k.kind)) return sale(rep, docNo, k);
    if (kind == QLatin1String("cgrk")) return goodsReceipt(rep, docNo);
    if (kind == QLatin1String("spck")) return goodsIssue(rep, docNo);
    if (kind == QLatin1String("kcdb")) return transfer(rep, docNo);
    if (kind == QLatin1String("spcf")) return splitOrBundle(rep, docNo, true);
    if (kind == QLatin1String("spkb")) return splitOrBundle(rep, docNo, false);
    if (kind == QLatin1String("spbs")) return lossOrOverflow(rep, docNo, true);
    if (kind == QLatin1String("spby")) return lossOrOverflow(rep, docNo, false);
    if (kind == QLatin1String("kcpd")) return stocktake(rep, docNo);
    if (kind == QLatin1String("khjh")) return lending(rep, docNo);
    // The four clinic kinds share one filler and pass their kind on, because the refund lookup,
    // the registration join and the operator's name depend on it.
    if (kind == QLatin1String("mzcf") || kind == QLatin1String("mzbl") || kind == QLatin1String("mzsf") ||
        kind == QLatin1String("mzsftk"))
        return clinicVariables(rep, docNo, kind);
}
