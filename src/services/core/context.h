// The operator context: one process-wide set of values that every form of
// both programs reads instead of asking the database again. The login sets
// who is working; LoadSystemSettings copies the company data and the
// settings tables in and derives the decimals, the report template names and
// the cached rights. (The values forms still hand over through globals are
// in services/handover.h.)
//
// Everything here lives on the user-interface thread; there are no locks.
#pragma once

#include "services/core/handover.h"

#include <QString>

// ---------------------------------------------------------------- identity
extern QString CurrentOperatorName;  // a_name of jxc_admin; written into every a_name column
extern QString CurrentOperatorCode;  // a_sn of jxc_admin; matched inside jxc_ckxx.ck_asn
extern QString CurrentRoleCode;      // r_sn of jxc_admin; "100001" is the administrator role
extern QString LocalIpAddress;       // read at login; sent with mobile payments
extern QString CurrentDbFile;        // always "jxc.mdb" (backup source)

// The built-in administrator role.
inline const QString kAdminRoleCode = QStringLiteral("100001");

// ----------------------------------------------------------------- company
// First row of jxc_company: full name, telephone, contact, address, short name.
extern QString c_name;
extern QString c_tele;
extern QString c_lxr;
extern QString c_address;
extern QString c_jc;

// ---------------------------------------------------------------- settings
// Every column of jxc_xtcs that the loader reads, as text under its own name
// (booleans arrive as "True"/"False", numbers as their text). The secrets
// cs_key and sms_pwd hold their stored (encrypted) form; the code that sends
// them decrypts them at that moment (services/core/secrets.h).
#define XTCS_TEXT(n) extern QString n;
#define XTCS_DECIMALS()
#include "services/core/settings_cs.inc"
#undef XTCS_TEXT
#undef XTCS_DECIMALS
extern QString cs_xsws;  // price decimals as stored (PriceDecimals is the checked value)

// Points settings of jxc_jfsz.
#define JFSZ_TEXT(n) extern QString n;
#include "services/core/settings_jf.inc"
#undef JFSZ_TEXT

// Text-message settings of jxc_smscs.
extern QString sms_sign;
extern QString sms_user;
extern QString sms_pwd;
extern QString sms_cznote;
extern QString sms_xfnote;

// Backup settings of jxc_backup.
extern int back_sj;        // hours between automatic backups
extern QString back_auto;  // "1" when on ("True" is turned into "1")
extern QString back_exit;

// ----------------------------------------------------------- derived values
extern int PriceDecimals;  // cs_xsws as an integer; outside 0..6 becomes 2
extern int QtyDecimals;    // cs_cbjs as an integer
extern QString CustomerDisplayBaud;  // "2400" when cs_cs004 is "0", else "9600"

extern bool MayViewCostPrice;       // HasPermission("qtcz", 7)
extern bool MayChangeDocDate;       // HasPermission("qtcz", 8)
extern bool MayViewSalePrice;       // HasPermission("qtcz", 9)
extern bool MaySetGoodsCommission;  // HasPermission("qtcz", 21)
extern bool MayEditSaleCost;        // HasPermission("xsgl", 14)

// Report template file names (folder report/).
extern QString SaleTemplateName;
extern QString CustomerReturnTemplateName;
extern QString TransferTemplateName;
extern QString PurchaseTemplateName;
extern QString PurchaseReturnTemplateName;

extern QString IsMemberDay;      // "1" when today is a member day, else ""
extern QString MailReportDue;    // "1" when the daily e-mail report is due, else "0"
extern QString AccountSetTitle;  // product title; status bar and backup file prefix

// The product title the loader puts into AccountSetTitle.
inline const QString kProductTitle = QStringLiteral("Stockara");

// ------------------------------------------------------------- operations

// Loads the company row, the settings tables, the derived values, the cached
// rights and the template names into the context (see context.cpp for the
// order and which steps are guarded).
void LoadSystemSettings();
// Reads the first row of jxc_smscs into the sms_ values.
void LoadSmsSettings();

// The nine module keys of the rights strings in jxc_role.
bool IsModuleKey(const QString& key);
// True when the current operator's role has "1" at `position` (from 1) of its
// rights string for the module key. With cs_cgyh "1", an operator of a role
// other than the administrator's who is bound to no warehouse has no right.
// An unknown key, a missing role or a short string answers false.
bool HasPermission(const QString& moduleKey, int position);
// The same test for the role of the named operator, without the warehouse rule.
bool OperatorHasPermission(const QString& moduleKey, int position, const QString& operatorName);

// Appends a row to the operation log jxc_log (time, current operator, note).
void WriteLog(const QString& note);

// False for "", "0" and "False" (exact comparisons); true otherwise.
bool IsTrue(const QString& text);
// True unless the setting is "0" or "False" (empty counts as on); then kind
// "all" needs both price rights, "cj" the cost-price right, "xs" the
// sale-price right; any other kind only the setting.
bool MayShowPrices(const QString& setting, const QString& kind);

// Resets every value of the context and the hand-over slots to empty / 0 /
// false (program end, tests).
void ClearOperatorContext();
