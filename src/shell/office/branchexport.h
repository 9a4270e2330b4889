// The branch row (jxc_fd) and the branch's export workbook for the head
// office, without any window.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace branch {

struct BranchInfo {
    bool exists = false;
    QString number;      // fd_sn
    QString name;        // fd_name
    QString lastExport;  // fd_dcrq
};

// The first branch row.
BranchInfo ReadBranch();
// Replaces number and name of the branch row, or inserts one with no
// export date. Both values pass through SanitizeName.
void SaveBranch(const QString& number, const QString& name);

// "<folder>/系统数据库yy_MM_dd_HH_mm_ss.xlsx".
QString ExportFilePath(const QString& folder, const QDateTime& at);

// Writes the five sheets ("1" goods, "2" stock rows, "3" sales lines and "4"
// customer-return lines whose document date lies in d1 .. d2 (whole days,
// "yyyy-MM-dd"), "5" the branch row) into a new workbook at `path`, calling
// `progress` with each sheet's share of 100 as it is built. An existing file
// is not overwritten. Only when the workbook is written is fd_dcrq stamped
// with today. Throws db::Error with the reason otherwise.
void ExportBranchWorkbook(const QString& path, const QString& d1, const QString& d2,
                          const std::function<void(int)>& progress = {});

}  // namespace branch
