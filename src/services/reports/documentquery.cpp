/*
 * Builds the SQL that lists stock documents, reads one document's lines and finds batches in the
 * stock ledger, and returns it with its bound values for the caller to run. The table kKinds
 * drives both document queries: DocumentList turns each entry into one select and joins them with
 * union all, while DocumentLines takes the one entry whose prefix fits the number. Values are
 * bound by position, so a condition has to add its parameters in the order in which its
 * placeholders appear in the finished text.
 */
#include "services/reports/documentquery.h"

#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"

namespace reports {

namespace {

// The right that uncovers a kind's amounts: Purchase needs mayViewCost, Sale needs mayViewSale,
// None needs neither.
enum class Amounts { Purchase, Sale, None };

// How one kind of document is stored. The names are pasted into the SQL as they stand, so they
// have to be real columns of the tables named beside them. Besides these, the header table needs
// a_name, and u_sn where handler is set.
struct DocKind {
    // Becomes dsort, the list's first sort key, so the order of the entries in kKinds does not
    // matter to it.
    int sort;
    // Two capitals, unique in the table: DocumentLines compares them with the upper-cased start of
    // a number and stops at the first match.
    const char* prefix;  // of its numbers
    // Set between single quotes in the SQL, so it must not contain one.
    const char* text;
    const char* header;
    const char* number;
    const char* date;
    const char* due;   // null: none (0)
    const char* paid;
    const char* partnerTable;  // null: "---------"
    const char* partnerKey;
    const char* partnerName;
    const char* reference;     // null: "" for a trade document, "------" otherwise
    const char* warehouse;
    const char* status;        // null: every document
    const char* note;
    bool handler;              // joins jxc_user by u_sn
    Amounts amounts;
    const char* lines;         // lines table, its match column, quantity, unit from the line
    const char* linesKey;
    const char* qty;
    bool unitOfLine;
};

// A transfer takes ck_out as its warehouse, so that one is both named in the list and checked
// against the operator's scope. The gift redemption names no status column, which is why its
// documents are listed without that test.
const DocKind kKinds[] = {
    {1, "CJ", "采购进货单", "jxc_jhd", "j_sn", "j_jhrq", "j_yfje", "j_sfje", "jxc_ghsxx", "ghs_sn", "ghs_name", "j_sn2", "ck_sn",
     "j_status", "j_note", true, Amounts::Purchase, "jxc_jhsp", "j_sn", "jh_sl", true},
    {2, "CT", "采购退货单", "jxc_thd", "gl_djh", "th_thrq", "th_yfje", "th_sfje", "jxc_ghsxx", "ghs_sn", "ghs_name", "", "ck_sn",
     "th_status", "th_note", true, Amounts::Purchase, "jxc_thsp", "gl_djh", "th_sl", true},
    {4, "XS", "商品销售单", "jxc_lsxsd", "gl_djh", "ls_xsrq", "ls_yfje", "ls_sfje", "jxc_khxx", "kh_sn", "kh_name", "gl_djh2",
     "ck_sn", "ls_status", "ls_note", true, Amounts::Sale, "jxc_lsxssp", "gl_djh", "ls_sl", true},
    {5, "XT", "顾客退货单", "jxc_xsthd", "gl_djh", "th_xsrq", "th_yfje", "th_sfje", "jxc_khxx", "kh_sn", "kh_name", "", "ck_sn",
     "th_status", "th_note", true, Amounts::Sale, "jxc_xsthsp", "gl_djh", "th_sl", true},
    {7, "DB", "库存调拨单", "jxc_kcdbd", "gl_djh", "db_dbrq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ck_out",
     "db_status", "db_note", true, Amounts::None, "jxc_dbsp", "gl_djh", "db_sl", true},
    {8, "BS", "商品报损单", "jxc_bsd", "gl_djh", "bs_bsrq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ck_sn",
     "bs_status", "bs_note", true, Amounts::None, "jxc_bssp", "gl_djh", "bs_sl", false},
    {9, "BY", "商品报溢单", "jxc_byd", "gl_djh", "by_byrq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ck_sn",
     "by_status", "by_note", true, Amounts::None, "jxc_bysp", "gl_djh", "by_sl", false},
    {10, "CF", "商品拆分单", "jxc_cfd", "gl_djh", "cf_cfrq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ck_sn",
     "cf_status", "cf_note", true, Amounts::None, "jxc_cfsp", "gl_djh", "cf_sl", false},
    {11, "KB", "商品捆绑单", "jxc_kbd", "gl_djh", "kb_kbrq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ck_sn",
     "kb_status", "kb_note", true, Amounts::None, "jxc_kbsp", "gl_djh", "kb_sl", false},
    {12, "DH", "赠品兑换单", "jxc_dhd", "gl_djh", "dh_dhrq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "ck_sn",
     nullptr, "dh_note", false, Amounts::None, "jxc_dhzp", "gl_djh", "dh_sl", false},
};

// A header column under the alias h; the prefix keeps it apart from columns of the same name
// inside the subqueries, as in p.kh_sn = h.kh_sn.
QString col(const char* c) { return QStringLiteral("h.") + QLatin1String(c); }

}  // namespace

Statement DocumentList(const DocumentFilter& f) {
    const QString search = CleanKeyword(f.search);
    Statement s;
    QStringList branches;
    for (const DocKind& k : kKinds) {
        const bool shown = k.amounts == Amounts::None || (k.amounts == Amounts::Purchase ? f.mayViewCost : f.mayViewSale);
        // A missing column gives 0 and a missing right gives null, so the two stay
        // distinguishable: without the cost right a CJ row has null amounts, while a DB row still
        // has 0.
        auto amount = [&](const char* c) {
            if (!c) return QStringLiteral("0");
            return shown ? col(c) : QStringLiteral("null");
        };
        // A subquery with limit 1 instead of a join keeps one row per document, even where a
        // partner code occurs twice.
        const QString partner =
            k.partnerTable ? QStringLiteral("(select p.%1 from %2 p where p.%3 = h.%3 limit 1)")
                                 .arg(QLatin1String(k.partnerName), QLatin1String(k.partnerTable), QLatin1String(k.partnerKey))
                           : QStringLiteral("'---------'");
        const QString reference = !k.reference ? QStringLiteral("'------'")
                                  : *k.reference ? col(k.reference)
                                                 : QStringLiteral("''");
        const QString handler = k.handler ? QStringLiteral("coalesce((select u.u_name from jxc_user u where u.u_sn = h.u_sn "
                                                           "limit 1), '')")
                                          : QStringLiteral("''");
        QStringList c;
        if (k.status) c << col(k.status) + QStringLiteral(" = 1");
        // Period, search and warehouse add their parameters in this order, kind after kind, and
        // the conditions are joined in the same order. Moving one without the other would bind
        // values to the wrong placeholders.
        c << PeriodCondition(col(k.date), f.period, s.params);
        QStringList searched{col(k.number)};
        if (k.reference && *k.reference) searched << col(k.reference);
        searched << col(k.note);
        c << stock::ContainsAny(searched, search, s.params);
        c << stock::WarehouseScope(col(k.warehouse), s.params);
        // The first arg call fills %1 to %11 and leaves %12 and %13 to the second. Each branch has
        // to give the same columns in the same order, since union all matches them by position.
        branches << QStringLiteral("select %1 as djh, %2 as rq, %3 as yfje, %4 as sfje, '%5' as zflx, %6 as dnote, "
                                   "h.a_name, %7 as ghskh, %8 as u_name, "
                                   "(select w.ck_name from jxc_ckxx w where w.ck_sn = %9 limit 1) as ck_name, "
                                   "%10 as djh2, %11 as dsort from %12 h where %13")
                        .arg(col(k.number), col(k.date), amount(k.due), amount(k.paid), QString::fromUtf8(k.text),
                             col(k.note), partner, handler, col(k.warehouse), reference, QString::number(k.sort))
                        .arg(QLatin1String(k.header), stock::AllOf(c));
    }
    s.sql = QStringLiteral("select * from (") + branches.join(QStringLiteral(" union all ")) +
            QStringLiteral(") order by dsort, rq, djh");
    return s;
}

// The kind comes from the first two characters in either case, so "xs001" is looked up in
// jxc_lsxssp; the number itself is bound as given, only trimmed.
Statement DocumentLines(const QString& docNo) {
    const QString prefix = docNo.trimmed().left(2).toUpper();
    Statement s;
    for (const DocKind& k : kKinds) {
        if (QLatin1String(k.prefix) != prefix) continue;
        // Joining on the lowest id for a goods code keeps a line from appearing twice when the
        // code does, and the left join keeps lines whose goods are gone, with null names.
        s.sql = QStringLiteral("select s.g_sn, g.g_name, %1 as dw_name, g.gg_name, g.color_name, s.%2 as sl "
                               "from %3 s left join jxc_goods g on g.id = (select x.id from jxc_goods x "
                               "where x.g_sn = s.g_sn order by x.id limit 1) where s.%4 = ? order by s.id")
                    .arg(k.unitOfLine ? QStringLiteral("s.dw_name") : QStringLiteral("g.dw_name"), QLatin1String(k.qty),
                         QLatin1String(k.lines), QLatin1String(k.linesKey));
        s.params << docNo.trimmed();
        return s;
    }
    // The same six columns without a row, so a caller can run and show the result like that of a
    // known kind.
    s.sql = QStringLiteral("select '' as g_sn, '' as g_name, '' as dw_name, '' as gg_name, '' as color_name, 0 as sl where 0");
    return s;
}

std::optional<Statement> BatchQuery(const QString& text) {
    const QString t = CleanKeyword(text);
    if (t.isEmpty()) return std::nullopt;
    Statement s;
    // The matching rows are found in the index of the three columns, then
    // read whole.
    s.sql = QStringLiteral("select * from jxc_goodslist where id in (select id from jxc_goodslist where ") +
            stock::ContainsAny({QStringLiteral("gl_djh"), QStringLiteral("t_ph"), QStringLiteral("t_yxq")}, t, s.params) +
            QStringLiteral(") order by id desc");
    return s;
}

}  // namespace reports
