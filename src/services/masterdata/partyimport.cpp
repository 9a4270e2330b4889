/*
 * Brings customers or suppliers in from a mapped spreadsheet. PartyListEntries offers the rows
 * that have a name, and ImportParties takes the chosen rows and hands RunListImport three
 * callbacks. One loads the default customer type, one judges a row without writing, and one builds
 * a PartySave and passes it to SaveParty. The callbacks share the operator's wording, the column
 * names and the default type name through captured locals. Column tables drive what is copied, so
 * a further plain text column needs only a table entry.
 */
#include "services/masterdata/partyimport.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/posting/posting_sql.h"

#include <QDate>

namespace imports {

namespace {

// A column with a number whose meaning depends on the table: characters kept in the two text
// tables, months added to today in kSupplierDates.
struct Fit {
    const char* field;
    int length;
};

// What each imported text column keeps of its cell.
const Fit kSupplierFits[] = {
    {"ghs_name", 128},   {"ghs_address", 128}, {"ghs_note", 200},    {"ghs_http", 64},    {"ghs_ypjyxkz", 64},
    {"ghs_spjyxkz", 64}, {"ghs_ylqxxkz", 64},  {"ghs_elbapz", 64},   {"ghs_tele", 32},    {"ghs_fr", 32},
    {"ghs_frno", 32},    {"ghs_lxr", 32},      {"ghs_khh", 32},      {"ghs_yhzh", 32},    {"ghs_yyzzh", 32},
    {"ghs_zlrzqk", 32},  {"ghs_zlbzxy", 32},   {"ghs_xkzh", 32},     {"ghs_gsp", 32},     {"ghs_gmp", 32},
    {"ghs_wtsh", 32},    {"ghs_wtrno", 32},    {"ghs_wtr", 16},      {"gt_name", 16},     {"z_name", 16},
    {"ghs_zczj", 8},
};
// The customer type is absent here because write must first look up its code.
const Fit kCustomerFits[] = {
    {"kh_name", 128}, {"kh_lxr", 16}, {"kh_tele", 32}, {"kh_address", 128}, {"kh_note", 200}, {"z_name", 16},
};

// The licence dates a new supplier starts with: months from today.
const Fit kSupplierDates[] = {
    {"ghs_yyrq", 240},     {"ghs_zlrzrq", 60},    {"ghs_zlrq", 60},      {"ghs_xkrq", 60},
    {"ghs_gsprq", 60},     {"ghs_gmprq", 60},     {"ghs_wtrq", 60},      {"ghs_ypjyxkzrq", 60},
    {"ghs_spjyxkzrq", 60}, {"ghs_ylqxxkzrq", 60}, {"ghs_elbapzrq", 60},  {"ghs_wtrrq2", 60},
    {"ghs_wtrrq1", 0},
};

QString partyImportText(const char* t) { return QString::fromUtf8(t); }

struct Words {
    QString nameEmpty, exists, openingTitle;
};
Words wordsOf(PartyKind kind) {
    if (kind == PartyKind::Customer)
        return {QStringLiteral("导入失败,客户名称不能为空!"), QStringLiteral("导入失败,客户已经存在!"),
                QStringLiteral("期初应收")};
    return {QStringLiteral("导入失败,供货商名称不能为空!"), QStringLiteral("导入失败,供货商已经存在!"),
            QStringLiteral("期初应付")};
}

}  // namespace

QString PartyImportTable(PartyKind kind) { return partyImportText(PartyTablesOf(kind).table); }

// The number in each pair is the row's index in the sheet, not its place in the list: with names
// in rows 0 and 2 only, the result holds 0 and 2. Names are listed uncut, while the import keeps
// 128 characters.
QVector<QPair<int, QString>> PartyListEntries(PartyKind kind, const MappedSheet& sheet) {
    const QString name = partyImportText(PartyTablesOf(kind).name);
    QVector<QPair<int, QString>> out;
    for (int r = 0; r < sheet.sheet()->rowCount(); ++r) {
        const QString n = sheet.text(r, name);
        if (!n.isEmpty()) out << qMakePair(r, n);
    }
    return out;
}

RunResult ImportParties(PartyKind kind, const MappedSheet& sheet, const QVector<ListedRow>& rows,
                        const Progress& progress) {
    const PartyTables& t = PartyTablesOf(kind);
    const bool customer = kind == PartyKind::Customer;
    const Words words = wordsOf(kind);
    const QString nameField = partyImportText(t.name);
    const QString balanceField = partyImportText(t.balance);

    // Cut before the duplicate test, so that test sees exactly what is stored; two names that
    // differ only after character 128 count as the same party.
    auto nameOf = [&](int row) { return sheet.text(row, nameField).left(128); };
    auto opening = [&](int row, bool* ok) { return CellNumber(sheet.text(row, balanceField), ok); };

    auto check = [&](int row) {
        const QString name = nameOf(row);
        if (name.isEmpty()) return Verdict::refused(words.nameEmpty);
        if (PartyNameTaken(kind, name)) return Verdict::refused(words.exists);
        bool ok = true;
        const double amount = opening(row, &ok);
        if (!ok)
            return Verdict::refused(QStringLiteral("导入失败,") + words.openingTitle +
                                    QStringLiteral("必须是数字!"));
        // A zero opening books nothing, so an operator without the ledger right can still import
        // such rows.
        if (amount != 0 && !MayBookOpeningBalance(kind))
            return Verdict::refused(QStringLiteral("导入失败,") +
                                    (customer ? QStringLiteral("您没有权限登记客户的期初应收款!")
                                              : QStringLiteral("您没有权限登记供货商的期初应付款!")));
        return Verdict();
    };

    // The customer type "1000" stands for rows naming no existing type.
    QString defaultTypeName;
    // Read once, so a run that passes midnight gives its suppliers the same dates.
    const QDate today = os::Clock::today();

    auto write = [&](int row) {
        const QString name = nameOf(row);
        // Another program, or an earlier row of this sheet, may have taken the name.
        if (PartyNameTaken(kind, name)) return Verdict::refused(words.exists);
        PartySave ps;
        ps.kind = kind;
        ps.values << qMakePair(nameField, QVariant(name));
        // The two arrays differ in size, so both are copied into a QVector to give the conditional
        // one common type.
        for (const Fit& f : customer ? QVector<Fit>(std::begin(kCustomerFits), std::end(kCustomerFits))
                                     : QVector<Fit>(std::begin(kSupplierFits), std::end(kSupplierFits))) {
            const QString field = partyImportText(f.field);
            // The name is already in the list. A column the sheet lacks is left out altogether,
            // whereas a mapped but blank cell is passed on as empty text.
            if (field == nameField || !sheet.has(field)) continue;
            ps.values << qMakePair(field, QVariant(sheet.text(row, field).left(f.length)));
        }
        ps.values << qMakePair(QStringLiteral("ck_sn"), QVariant(kAllWarehousesCode))
                  << qMakePair(QStringLiteral("ck_name"), QVariant(kAllWarehousesName));
        if (customer) {
            const QString type = sheet.text(row, QStringLiteral("kt_name")).left(16);
            // When several types share a name, the one with the lowest id wins.
            const QString code = type.isEmpty() ? QString()
                                                : posting::ScalarText(QStringLiteral("select kt_sn from jxc_khtype "
                                                                                     "where kt_name = ? order by id limit 1"),
                                                                      {type});
            // Code and name fall back together: an unknown type in the sheet is replaced by the
            // default's name, never stored beside code 1000.
            ps.values << qMakePair(QStringLiteral("kt_sn"), QVariant(code.isEmpty() ? QStringLiteral("1000") : code))
                      << qMakePair(QStringLiteral("kt_name"), QVariant(code.isEmpty() ? defaultTypeName : type));
        } else {
            // addMonths keeps the day where it exists and otherwise takes the month's last: from
            // 2024-02-29, 60 months give 2029-02-28 and 240 give 2044-02-29.
            for (const Fit& d : kSupplierDates)
                ps.values << qMakePair(partyImportText(d.field), QVariant(today.addMonths(d.length).toString(QStringLiteral("yyyy-MM-dd"))));
        }
        ps.zone = sheet.text(row, QStringLiteral("z_name")).left(16);
        bool ok = true;
        ps.withOpening = true;
        ps.opening = opening(row, &ok);
        ps.openingNote = customer ? QStringLiteral("导入时应收款") : QStringLiteral("导入时应付款");
        const Outcome o = SaveParty(ps);
        // A failed save leaves by exception, while a refusal below becomes this row's verdict.
        if (o.kind() == Outcome::Kind::Failed) throw db::Error(o.text());
        if (!o.ok()) return Verdict::refused(QStringLiteral("导入失败,") + o.text());
        if (!customer) {
            // Cut to 16 like the gt_name column above, so the name looked up and registered equals
            // the one saved with the supplier. A refusal to add the type leaves the imported
            // supplier standing; only a failure is thrown.
            const QString type = sheet.text(row, QStringLiteral("gt_name")).left(16);
            if (!type.isEmpty() &&
                posting::ScalarText(QStringLiteral("select gt_sn from jxc_ghstype where gt_name = ? limit 1"), {type})
                    .isEmpty()) {
                const Outcome added = SavePartyListEntry(PartyList::SupplierType, QString(), type, false);
                if (added.kind() == Outcome::Kind::Failed) throw db::Error(added.text());
            }
        }
        return Verdict();
    };
    // Must run before the first customer is written, since write reads defaultTypeName by
    // reference and would otherwise store code 1000 with an empty name.
    auto begin = [&] {
        if (customer)
            defaultTypeName = posting::ScalarText(
                QStringLiteral("select kt_name from jxc_khtype where kt_sn = '1000' order by id limit 1"));
    };
    return RunListImport(sheet, rows, check, write, begin, progress);
}

}  // namespace imports
