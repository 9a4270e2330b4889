// The member import: rows of a workbook whose columns are matched by title
// to the catalogue fields of jxc_hyxx become members of one level and
// scheme. One transaction a run (RunListImport): a failure leaves nothing;
// mapping and list live under the operator's name.
#pragma once

#include "services/masterdata/catalogueimport.h"

namespace imports {

inline const QString kMemberImportTable = QStringLiteral("jxc_hyxx");

struct MemberImportOptions {
    QString level;            // hl_sn of every imported member
    QString scheme;           // hh_sn
    bool autoNumber = true;   // "自动编号": card numbers issued at insert
    bool uniqueNames = false; // "会员名称不允许重复"
};

// The titles the member register's list gives fields that the catalogue
// names otherwise ("会员编号" for the card number, "会员生日", "单位职务"),
// so that the register's export maps as it stands.
const QVector<OtherTitle>& MemberRegisterTitles();

// Whether the operator's mapping may go on to the list: with manual numbers
// a column must be mapped to the card number, and no member column may be
// mapped from two workbook columns.
Outcome CheckMemberMapping(bool autoNumber);
// The next automatic card number: NextMemberNo, or, when that is taken or
// has run past six digits, the greatest numeric card number plus one.
QString NextMemberCardNo();
// The list: one entry per row with a name, "[" + card + "]" + name, the card
// counted on per workbook row (nameless rows too) with automatic numbers.
QVector<QPair<int, QString>> MemberListEntries(const MappedSheet& sheet, bool autoNumber);
// Imports the listed rows.
RunResult ImportMembers(const MappedSheet& sheet, const QVector<ListedRow>& rows, const MemberImportOptions& o,
                        const Progress& progress = {});

}  // namespace imports
