// The clinic's examination and treatment items without widgets: the master
// list's search, an item saved with its unique name and social-security
// number, the built-in item kept, and the workbook import.
//
// The import judges every row against the items and the sheet's earlier
// rows (a name or a number may come once), stages the rows with their
// verdicts in the operator's rows of jxc_tempspxf2 and writes the importable
// ones in one write transaction that checks them again and draws their codes
// as it writes them.
#pragma once

#include "services/clinic/clinicbase.h"
#include "services/core/importer.h"
#include "services/core/importtemplates.h"

namespace clinic {

struct ExamItem {
    qint64 id = 0;  // 0: a new item
    QString code;   // xm_sn (given on saving a new item)
    QString number; // xm_bh, the social-security number
    QString name;
    double price = 0;
    QString unit;
    QString note;
};
ExamItem ReadExamItem(qint64 id);
// Saves an item: the name required ("项目名称必须填写！"), no other item of
// the name ("项目名称已存在，请重新输入！") or, when given, of the number
// ("社保编号已存在，请重新输入！"), the price not below 0 ("单价不能为负数！").
// Names, units and notes are cleaned like names. Answers the id.
Outcome SaveExamItem(const ExamItem& item, qint64* id = nullptr);
// The built-in item "100001" is refused ("该项目是系统内置项目，不能删除！").
Outcome CheckDeleteExamItem(qint64 id);
Outcome DeleteExamItem(qint64 id);

// Items whose code, name, number or note contains the keyword, in id order.
Statement ExamItemList(const QString& keyword);

// ---------------------------------------------------------------- import
// The layout is ExamItemImportLayout (services/core/importtemplates.h).
// Where the rows wait: jxc_tempspxf2, the verdict in ghs_sn.
const imports::Staging& ExamItemStaging();
imports::StageResult StageExamItems(const imports::Sheet& sheet, const imports::Progress& progress = {});
imports::RunResult ImportExamItems(const imports::Progress& progress = {});
// The staged rows for the preview: id, mark, code, number, name, price, verdict.
QString StagedExamItemsSql();

}  // namespace clinic
