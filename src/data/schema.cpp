#include "data/schema.h"

#include "data/dbo.h"
#include "platform/db/db.h"

#include <QHash>
#include <QRegularExpression>

namespace schema {

namespace {

const QHash<QString, const TableDef*>& tableIndex() {
    static const QHash<QString, const TableDef*> idx = [] {
        QHash<QString, const TableDef*> h;
        for (int i = 0; i < kTableCount; ++i) h.insert(QString::fromLatin1(kTables[i].name).toLower(), &kTables[i]);
        return h;
    }();
    return idx;
}

QString quoted(const QString& ident) { return QLatin1Char('"') + ident + QLatin1Char('"'); }

// Columns the code looks rows up by, beyond the generic ones (document
// numbers and goods codes, which every table that has them gets).
struct IndexDef {
    const char* table;
    QStringList columns;
};

const QVector<IndexDef>& extraIndexes() {
    static const QVector<IndexDef> v = {
        {"jxc_goods", {"g_sptm"}},
        // Goods by code; the current stock's sums read the goods in code
        // order from the second index alone (postings never write these
        // columns).
        {"jxc_goods", {"g_sn"}},
        {"jxc_goods", {"g_sn", "g_jy", "g_sj"}},
        {"jxc_goods", {"gc_sn"}},
        // A goods' class and own supplier read from the index alone (the
        // statistics' per-class and per-supplier sums).
        {"jxc_goods", {"g_sn", "gc_sn", "ghs_sn"}},
        // The few goods in use as gifts (the gift picker).
        {"jxc_goods", {"g_sy"}},
        // The goods pickers' order, most often bought or sold first: their
        // first page, and a search in SQL while the searched columns are
        // read, walk it instead of sorting every goods.
        {"jxc_goods", {"g_cgpl desc", "g_sn"}},
        {"jxc_goods", {"g_xspl desc", "g_sn"}},
        {"jxc_goodsclass", {"gc_sn"}},
        {"jxc_goodsdw", {"g_sptm"}},
        {"jxc_goodstm", {"g_sptm"}},
        {"jxc_khxx", {"kh_sn"}},
        {"jxc_ghsxx", {"ghs_sn"}},
        {"jxc_ckxx", {"ck_sn"}},
        {"jxc_user", {"u_sn"}},
        {"jxc_admin", {"a_name"}},
        {"jxc_admin", {"a_sn"}},
        {"jxc_hyxx", {"hy_sn"}},
        {"jxc_hyxx", {"hy_bh"}},
        // Member names that must not repeat (the member import).
        {"jxc_hyxx", {"hy_name"}},
        {"jxc_hzzl", {"hz_sn"}},
        // The clinic: a returning patient by ID card, the day's queue and
        // the registrations of a period, the waiting queue by visit time,
        // the diagnoses of a period, the item master's unique name and number.
        {"jxc_hzzl", {"hz_card"}},
        {"jxc_ghxxb", {"gh_rq"}},
        {"jxc_ghxxb", {"gh_jzsj"}},
        {"jxc_mzd", {"ls_xsrq"}},
        // The charge desk's records and the statistics of a period; a
        // month's paid items and drugs read from the indexes alone (the
        // doctors' turnover and its summary).
        {"jxc_mzsf", {"ls_xsrq"}},
        {"jxc_ghxxb", {"gh_tksj"}},
        {"jxc_mzjcd", {"ls_rq", "t_fk", "gl_djh", "xm_name", "xm_dw", "ls_dj", "ls_sl", "ls_zje"}},
        {"jxc_mzjcd", {"t_tksj"}},
        {"jxc_mzsp", {"t_fksj", "t_fk", "gl_djh", "g_sn", "ls_dj", "ls_sl", "ls_zje"}},
        {"jxc_mzsp", {"t_tksj"}},
        {"jxc_mzcz", {"cz_rq"}},
        {"jxc_mzcz", {"hz_sn"}},
        {"jxc_mzxsd", {"ls_xsrq"}},
        {"jxc_mzjcxm", {"xm_name"}},
        {"jxc_mzjcxm", {"xm_bh"}},
        // Stock per goods and warehouse, per batch, and the stock ledger.
        {"jxc_kcsp", {"g_sn", "ck_sn"}},
        // A warehouse's stock totals (the month totals) read from the index alone.
        {"jxc_kcsp", {"ck_sn", "kc_sl", "kc_cbj"}},
        {"jxc_tkc", {"g_sn", "ck_sn", "t_ph", "t_yxq"}},
        // A warehouse's batches summed from the index alone, by goods or by
        // expiry (the displayed-stock check's category counts).
        {"jxc_tkc", {"ck_sn", "g_sn", "t_yxq", "t_sl"}},
        // Goods of a GSP type and of a care type (the same counts).
        {"jxc_goods", {"gsp_name", "g_sn"}},
        {"jxc_goods", {"g_yhlx", "g_sn"}},
        // A goods' prescription flag beside its code: the prescription
        // registers pass other goods' lines without reading the goods.
        {"jxc_goods", {"g_sn", "g_iscf"}},
        {"jxc_goodslist", {"g_sn", "ck_sn", "gl_kdrq"}},
        // A period's ledger rows with what the statistics sum, group and
        // filter them by, read from the index alone (the sales, salesman,
        // commission and partner statistics of a month or a year); by date
        // first, so it also serves every lookup by date.
        {"jxc_goodslist", {"gl_kdrq", "gl_flag", "g_sn", "ck_sn", "ghs_sn", "u_name", "gl_sl", "gl_je", "gl_taxje",
                           "gl_zcb", "gl_zje", "gl_lr", "gl_dj", "gl_dzl", "gl_cbj"}},
        // The purchase and sales queries' goods totals over a long period,
        // read in goods order from the index alone; with the warehouse and
        // every summed figure, the sales statistics' per-goods sums of a
        // long period and a class's year of the single-goods analysis too.
        {"jxc_goodslist", {"g_sn", "gl_flag", "gl_kdrq", "gl_chkrq", "ck_sn", "gl_sl", "gl_zje", "gl_je", "gl_taxje",
                           "gl_zcb", "gl_lr"}},
        // A partner's ledger rows by kind and date (the partner account
        // windows: what a customer bought or a supplier delivered, each
        // customer's latest sale).
        {"jxc_goodslist", {"ghs_sn", "gl_flag", "gl_kdrq"}},
        // The batch query's search of batch, expiry and number read from
        // the index alone.
        {"jxc_goodslist", {"t_ph", "t_yxq", "gl_djh"}},
        {"jxc_kcjs", {"js_rq", "ck_sn"}},
        // Account ledgers by partner or account and date.
        {"jxc_ysyfk", {"k_type", "k_ghskh", "k_rq"}},
        {"jxc_ysyfk_dj", {"k_type", "k_ghskh"}},
        {"jxc_fpdjb", {"fp_type", "fp_ghskh", "fp_rq"}},
        {"jxc_xjyh", {"xj_kmmc", "xj_rq"}},
        // An account's audited rows in the order of its running balance with
        // their amounts: the balance walk reads them from the index alone.
        {"jxc_xjyh", {"xj_kmmc", "xj_chk", "xj_rq", "id", "xj_je"}},
        // Document dates the lists and statistics filter on.
        {"jxc_jhd", {"j_jhrq"}},
        // Pending and audited expenses and income of a period.
        {"jxc_yyfy", {"fy_chk", "fy_rq"}},
        // Purchase-receipt lines by their key: goods receipts, rest
        // cancellations and their returns find the line they received; a
        // goods receipt's scan finds an open line by its barcode.
        {"jxc_jhsp", {"id2"}},
        {"jxc_jhsp", {"g_sptm"}},
        {"jxc_thsp", {"id2"}},
        {"jxc_lsxsd", {"ls_xsrq"}},
        // A goods' sales lines newest document first: the sales line
        // editor's history reads its first rows without sorting them all.
        {"jxc_lsxssp", {"g_sn", "gl_djh"}},
        // The sent text messages of a period.
        {"jxc_smshy", {"sms_rq"}},
        // Sales lines by their key and barcode: goods issues, rest
        // cancellations and their returns find the line they issue; a goods
        // issue's scan finds an outstanding line by its barcode.
        {"jxc_lsxssp", {"id2"}},
        {"jxc_lsxssp", {"g_sptm"}},
        {"jxc_xsthsp", {"id2"}},
        // A partner's newest quote of a goods (the customer's price look-up,
        // the line editors' quotes of the document's partner).
        {"jxc_khbj", {"g_sn", "kh_sn"}},
        {"jxc_ghsbj", {"g_sn", "ghs_sn"}},
        // A customer's sales (the last price sold to the customer).
        {"jxc_lsxsd", {"kh_sn", "ls_status"}},
        {"jxc_posxsd", {"pos_xsrq"}},
        {"jxc_hyxf", {"hy_sn"}},
        // A cashier's top-ups of a shift (the till's handover).
        {"jxc_hyxf", {"a_name", "xf_rq"}},
        // The returns of a sale (what is left to return at the till).
        {"jxc_xsthd", {"th_fdmc"}},
        // The redemptions of a period.
        {"jxc_dhd", {"dh_dhrq"}},
        // The sent messages of a period.
        {"jxc_smshy", {"sms_rq"}},
        // The compliance roster by code, and training records by their plan row.
        {"jxc_yghmc", {"u_sn"}},
        {"jxc_ygpxjh", {"id2"}},
        // Per-operator staging rows.
        {"jxc_tempspxf2", {"a_name"}},
        {"jxc_tempspxf", {"a_name"}},
        {"jxc_jxchz", {"a_name"}},
        {"jxc_txm", {"a_name"}},
    };
    return v;
}

const QStringList kKept = {
    "jxc_skin",   "jxc_goodsclass", "jxc_goods", "jxc_color",    "jxc_dw",     "jxc_ggxh",   "jxc_ckxx",
    "jxc_kcsp",   "jxc_ghsxx",      "jxc_import", "jxc_ghstype", "jxc_zone",   "jxc_khxx",   "jxc_khtype",
    "jxc_user",   "jxc_admin",      "jxc_company", "jxc_hyfl",   "jxc_hyxx",   "jxc_hyjbxx", "jxc_posprint",
    "jxc_gnb",    "jxc_posfont",    "jxc_backup", "jxc_role",    "jxc_mryt",   "jxc_xtcs",
};

}  // namespace

QStringList TableDef::columnNames(bool withId) const {
    QStringList l;
    if (withId) l << QStringLiteral("id");
    for (int i = 0; i < columnCount; ++i) l << QString::fromLatin1(columns[i].name);
    return l;
}

const ColumnDef* TableDef::column(const QString& name) const {
    static const ColumnDef idCol{"id", "Counter"};
    if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) return &idCol;
    for (int i = 0; i < columnCount; ++i)
        if (name.compare(QLatin1String(columns[i].name), Qt::CaseInsensitive) == 0) return &columns[i];
    return nullptr;
}

const TableDef* FindTable(const QString& table) { return tableIndex().value(table.toLower(), nullptr); }

bool IsCataloguedTable(const QString& table) { return FindTable(table) != nullptr; }

bool IsCataloguedColumn(const QString& table, const QString& column) {
    const TableDef* t = FindTable(table);
    return t && t->column(column);
}

QStringList AllTableNames() {
    QStringList l;
    for (int i = 0; i < kTableCount; ++i) l << QString::fromLatin1(kTables[i].name);
    return l;
}

const QStringList& KeptByClearBusinessData() { return kKept; }

QString SqliteType(const QString& declared) {
    const QString d = declared.trimmed().toLower();
    if (d == QLatin1String("counter")) return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (d.startsWith(QLatin1String("varchar")) || d.startsWith(QLatin1String("nvarchar")) || d == QLatin1String("text"))
        return QStringLiteral("TEXT COLLATE NOCASE");
    if (d.startsWith(QLatin1String("numeric"))) return QStringLiteral("NUMERIC");
    if (d == QLatin1String("int") || d == QLatin1String("integer")) return QStringLiteral("INTEGER");
    if (d == QLatin1String("bit")) return QStringLiteral("INTEGER DEFAULT 0");
    throw db::Error(QStringLiteral("Unknown column type '%1'").arg(declared));
}

QString CreateTableSql(const TableDef& t) {
    QStringList parts;
    parts << QStringLiteral("\"id\" ") + SqliteType(QStringLiteral("Counter"));
    for (int i = 0; i < t.columnCount; ++i)
        parts << quoted(QString::fromLatin1(t.columns[i].name)) + QLatin1Char(' ') +
                     SqliteType(QString::fromLatin1(t.columns[i].type));
    return QStringLiteral("create table ") + quoted(t.tableName()) + QStringLiteral(" (") +
           parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList CreateIndexSql(const TableDef& t) {
    QVector<QStringList> groups;
    const QString name = t.tableName();
    for (const auto& ix : extraIndexes())
        if (name == QLatin1String(ix.table)) groups << ix.columns;
    // Document numbers and goods codes wherever a table has them, unless an
    // index above already starts with the column.
    for (const char* generic : {"gl_djh", "gl_djh2", "j_sn", "g_sn"}) {
        const QString c = QString::fromLatin1(generic);
        if (!t.column(c)) continue;
        bool covered = false;
        for (const auto& g : groups) covered = covered || g.first() == c;
        if (!covered) groups << QStringList{c};
    }
    QStringList out;
    for (const auto& g : groups) {
        QStringList cols;
        QStringList named;
        for (const auto& entry : g) {
            // "column desc": that column in descending order.
            const bool desc = entry.endsWith(QLatin1String(" desc"));
            const QString c = desc ? entry.chopped(5) : entry;
            if (!t.column(c)) throw db::Error(QStringLiteral("Index column %1.%2 not in the catalogue").arg(name, c));
            cols << quoted(c) + (desc ? QStringLiteral(" desc") : QString());
            named << c + (desc ? QStringLiteral("_desc") : QString());
        }
        // Named after its columns, so a later pass can add what an older
        // database lacks without touching what it has.
        out << QStringLiteral("create index if not exists %1 on %2 (%3)")
                   .arg(quoted(QStringLiteral("ix_%1_%2").arg(name, named.join(QLatin1Char('_')))), quoted(name),
                        cols.join(QLatin1Char(',')));
    }
    return out;
}

QStringList RetiredIndexSql(const TableDef& t) {
    // Table and columns of each index a wider one took over.
    static const QVector<IndexDef> retired = {
        {"jxc_goodslist", {"g_sn", "gl_flag", "gl_kdrq", "gl_chkrq", "gl_sl", "gl_zje", "gl_je", "gl_taxje"}},
    };
    QStringList out;
    const QString name = t.tableName();
    for (const auto& ix : retired)
        if (name == QLatin1String(ix.table))
            out << QStringLiteral("drop index if exists %1")
                       .arg(quoted(QStringLiteral("ix_%1_%2").arg(name, ix.columns.join(QLatin1Char('_')))));
    return out;
}

void CreateTable(const QString& table) {
    const TableDef* t = FindTable(table);
    if (!t) throw db::Error(QStringLiteral("Table '%1' is not in the schema catalogue").arg(table));
    db::Transaction tr(MainDb());
    DropTableIfExists(t->tableName());
    ExecSQL(CreateTableSql(*t));
    for (const auto& sql : CreateIndexSql(*t)) ExecSQL(sql);
    WriteSeedRows(t->tableName());
    tr.commit();
}

void InsertRow(const QString& table, const QVector<Value>& values) {
    const TableDef* t = FindTable(table);
    if (!t) throw db::Error(QStringLiteral("Table '%1' is not in the schema catalogue").arg(table));
    QStringList cols, marks;
    QVariantList params;
    for (const auto& v : values) {
        const QString c = QString::fromLatin1(v.column);
        if (!t->column(c)) throw db::Error(QStringLiteral("Column %1.%2 is not in the schema catalogue").arg(table, c));
        cols << quoted(c);
        marks << QStringLiteral("?");
        // An empty text is stored as '' (a null QString would bind as NULL);
        // an invalid QVariant stands for NULL.
        QVariant val = v.value;
        if (val.typeId() == QMetaType::QString && val.toString().isNull()) val = QStringLiteral("");
        params << val;
    }
    ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(quoted(t->tableName()), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params);
}

}  // namespace schema
