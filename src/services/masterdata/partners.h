// Customers and suppliers: saving a party with its opening balance, the
// copies of its name in the ledgers, deleting it with its ledger and cash
// rows, and the small lists that classify parties (customer levels,
// supplier types, regions).
//
// Every routine that writes runs in one write transaction (a savepoint
// inside a caller's) and answers an Outcome: all of it lands or none does.
// Rights are checked here, so no form can skip them: booking or changing an
// opening balance and deleting a party that has ledger or cash rows need the
// receivable-entry right (wlzk 1) for a customer and the payable-entry
// right (wlzk 4) for a supplier.
#pragma once

#include "services/core/outcome.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

enum class PartyKind { Customer, Supplier };

// What differs between the two registers.
struct PartyTables {
    const char* table;        // jxc_khxx / jxc_ghsxx
    const char* code;         // kh_sn / ghs_sn
    const char* name;         // kh_name / ghs_name
    const char* quickCode;    // kh_jm / ghs_jm
    const char* balance;      // kh_lwje / ghs_lwje
    const char* isDefault;    // kh_default / ghs_default
    const char* forbid;       // kh_forbid / ghs_forbid
    const char* note;         // kh_note / ghs_note
    const char* ledgerType;   // k_type of its ledger rows: "kh" / "ghs"
    const char* openingDoc;   // number prefix of an opening entry: "YS" / "YF"
    const char* openingText;  // k_djtxt of an opening entry: "期初应收款" / "期初应付款"
    const char* cashPrefix;   // numbers of its cash rows: "SK" / "FK"
    int ledgerRight;          // wlzk position that guards its ledger: 1 / 4
    const char* word;         // "客户" / "供货商"
};
const PartyTables& PartyTablesOf(PartyKind kind);

// The built-in code of every register.
inline const QString kBuiltinCode = QStringLiteral("100001");
// The warehouse binding "all warehouses".
inline const QString kAllWarehousesCode = QStringLiteral("-1");
inline const QString kAllWarehousesName = QStringLiteral("所有仓库");

using ColumnValues = QVector<QPair<QString, QVariant>>;

// ------------------------------------------------------------ input checks
// A telephone number: digits with blanks and the usual separators (+ - ( )
// / , ; # * . and their full-width forms, "转" for an extension); at least
// one digit. "" is allowed.
bool IsPlausibleTelephone(const QString& text);
// The refusal for a telephone that is none.
QString TelephoneRefusal(const QString& caption);
// True when another row of the register (not `exceptCode`) has the name.
bool PartyNameTaken(PartyKind kind, const QString& name, const QString& exceptCode = {});

// ------------------------------------------------------------ opening balance
// The party's newest ledger row (highest id) is its opening entry, so the
// opening amount may still be changed.
bool OpeningBalanceEditable(PartyKind kind, const QString& code);
// The amount of the party's opening entry; 0 when it has none.
double OpeningAmount(PartyKind kind, const QString& code);
// True when the operator holds the right that guards the party's ledger.
bool MayBookOpeningBalance(PartyKind kind);

// ------------------------------------------------------------------ saving
// One save of a party dialog. `values` are the party's own columns as the
// dialog shows them (name, contact, ..., warehouse, level or type, region);
// the service adds the code, the quick code from the name and the counters.
struct PartySave {
    PartyKind kind = PartyKind::Customer;
    QString code;          // "" to add a new party
    ColumnValues values;   // must hold the name column
    QString zone;          // registered in jxc_zone when new
    bool makeDefault = false;  // clears the flag of every other party first
    // Opening balance: when adding, a non-zero amount is booked as an
    // audited opening document with its ledger copy; when modifying, it
    // replaces the opening entry's amount if `openingEditable` and it
    // changed, and the ledger after it is recomputed.
    bool withOpening = false;
    double opening = 0;
    QString openingNote;  // k_note of a new opening entry; "" gives the party's word and the entry's text
    int quickCodeLength = 128;  // the supplier dialog keeps the first 32 initials
};
// Adds or rewrites the party; on success *savedCode holds its code.
// A rename is carried into the stock ledger and the cash journal rows that
// carry this party's code.
[[nodiscard]] Outcome SaveParty(const PartySave& s, QString* savedCode = nullptr);

// ------------------------------------------------------------------ delete
// The refusals and the question of deleting a party: business done
// (customers: sales and terminal sales; suppliers: purchase receipts), the
// built-in code, the right when ledger or cash rows would go with it.
Checks DeletePartyChecks(PartyKind kind, const QString& code);
// Deletes the party, its ledger and opening documents and the cash rows of
// its receipts or payments, then recomputes the running balances of the
// accounts those cash rows were on. Re-checks the refusals inside the
// transaction.
[[nodiscard]] Outcome DeleteParty(PartyKind kind, const QString& code);

// Sets or clears the disabled flag.
[[nodiscard]] Outcome SetPartyForbidden(PartyKind kind, const QString& code, bool forbidden);
// Stores a quick code typed by the operator (trimmed, upper-cased, cleaned).
[[nodiscard]] Outcome SetPartyQuickCode(PartyKind kind, const QString& code, const QString& quickCode);
// Stores the remark of the overview forms (trimmed, as typed).
[[nodiscard]] Outcome SetPartyNote(PartyKind kind, const QString& code, const QString& note);

// ------------------------------------------------ overviews and contact logs
// The running balance of the party's newest ledger row (by date, then id);
// "" when the party has none.
QString PartyLedgerBalance(PartyKind kind, const QString& code);
// The net purchase and sales amounts of the documents an employee handled
// (every document, audited or not: receipts plus returns, sales plus
// customer returns; returns hold negative amounts).
struct SalesmanAmounts {
    double purchases = 0;
    double sales = 0;
};
SalesmanAmounts SalesmanAmountsOf(const QString& employeeCode);

// The three dated logs of the overview forms.
enum class ContactLog { Supplier, Customer, Salesman };
struct ContactLogEntry {
    qint64 id = 0;         // 0 to add
    QString date;          // "yyyy-MM-dd"
    QString note;          // stored cleaned (SanitizeName)
    QString employeeCode;  // who made the contact (not for the salesman diary)
    QString ownerCode;     // the supplier, customer or employee
};
// Refuses a blank note ("联系内容必须填写！" / "日志内容必须填写！") and a
// contact without an employee ("请选择联系人！").
[[nodiscard]] Outcome SaveContactLogEntry(ContactLog log, const ContactLogEntry& e);
[[nodiscard]] Outcome DeleteContactLogEntry(ContactLog log, qint64 id);

// ------------------------------------------------- levels, types and regions
// Renames a customer level; customers that carry the old name get the new
// one. The name is trimmed and cleaned (SanitizeInput).
[[nodiscard]] Outcome RenameCustomerLevel(const QString& levelCode, const QString& newName);

// The two lists a dialog adds to, renames and deletes from.
enum class PartyList { SupplierType, Region };
// Adds (code "") or rewrites a supplier type or region; a region's quick
// code follows the name. With `makeDefault` the flag of every other row is
// cleared first. *savedCode holds the code.
[[nodiscard]] Outcome SavePartyListEntry(PartyList list, const QString& code, const QString& name, bool makeDefault,
                                         QString* savedCode = nullptr);
Checks DeletePartyListEntryChecks(PartyList list, const QString& code);
[[nodiscard]] Outcome DeletePartyListEntry(PartyList list, const QString& code);
