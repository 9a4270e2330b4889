// Employees and warehouses: saving them with the copies of their names in
// the ledgers and the customers' salesman lists, deleting them with the
// refusals their use in documents and stock calls for.
//
// Every routine that writes runs in one write transaction (a savepoint
// inside a caller's) and answers an Outcome: all of it lands or none does.
#pragma once

#include "services/core/outcome.h"
#include "services/masterdata/partners.h"

#include <QString>
#include <QStringList>

// ------------------------------------------------------------------- staff
// One save of the staff dialogs. `values` are the employee's own columns
// as the dialog shows them (u_name, u_duty, ..., ck_sn, ck_name); the
// service adds the code, the quick code and, for a new employee, the usage
// counters u_cgpl / u_xspl at 0. A modify never touches the counters.
struct EmployeeSave {
    QString code;  // "" to add
    ColumnValues values;
};
// Refuses an empty name ("员工姓名必须填写！") and a name another employee
// has ("员工姓名不能重复！"). A rename is carried into jxc_goodslist,
// jxc_xjyh, jxc_zcmx and the salesman lists of the customers (the item equal
// to the old name without regard to case; longer names that contain it stay).
[[nodiscard]] Outcome SaveEmployee(const EmployeeSave& s, QString* savedCode = nullptr);
// The built-in employee; an employee named in the stock ledger, the cash
// journal, the expense details, the receivable/payable ledger or the
// expenses; then the question.
Checks DeleteEmployeeChecks(const QString& code);
[[nodiscard]] Outcome DeleteEmployee(const QString& code);
[[nodiscard]] Outcome SetEmployeeDisabled(const QString& code, bool disabled);
// Replaces the item equal to `oldName` (without regard to case) of a
// salesman list "a,b," by `newName`; longer names stay.
QString RenameInNameList(const QString& list, const QString& oldName, const QString& newName);

// -------------------------------------------------------------- warehouses
struct WarehouseSave {
    QString code;  // "" to add
    ColumnValues values;          // ck_name, ck_fzr, ck_tele, ck_address, ck_note
    QStringList operatorNames;    // the ticked logins, in tree order
    bool makeDefault = false;     // ck_default, cleared on every other row first
    bool makePos = false;         // ck_pos, likewise
};
// Refuses an empty name ("仓库名称必须填写！") and an empty operator list
// ("必须选择操作员！"). A new warehouse gets its zero stock-closing row of the
// current month; a rename is carried into the stock ledger rows of this
// warehouse and the cash journal rows that carry the old name.
[[nodiscard]] Outcome SaveWarehouse(const WarehouseSave& s, QString* savedCode = nullptr);
// Movements in the stock ledger; the built-in warehouse; stock left in it
// (a non-zero kc_sl, kc_zsl or batch t_sl); then the question.
Checks DeleteWarehouseChecks(const QString& code);
// Deletes the warehouse with its zero stock and batch rows and its
// stock-closing rows.
[[nodiscard]] Outcome DeleteWarehouse(const QString& code);
