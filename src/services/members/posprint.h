// The till's ticket print settings of jxc_posprint (one row): the titles and
// footers of the sales ticket, the paper width, the preview, whether a
// ticket prints after checkout and how many copies, and the stored flags no
// printing reads yet (drawer, cutter, method, printer, blank lines, content).
#pragma once

#include <QString>

namespace posprint {

struct PosPrintSettings {
    bool exists = false;  // a row was read
    bool zjdy = false;    // pp_zjdy: print after checkout
    bool dkqx = false;    // pp_dkqx: open the drawer
    bool zdqz = false;    // pp_zdqz: cut the paper
    QString dyfs;         // pp_dyfs: printing method 0/1 ("" when null)
    QString dyj;          // pp_dyj: printer's position in the installed list
    QString kd;           // pp_kd: paper width 0 = 58mm, 1 = 80mm ("" when never saved)
    QString bt1, bt2;     // pp_bt1, pp_bt2: ticket titles
    QString jz1, jz2;     // pp_jz1, pp_jz2: ticket footers
    QString khs;          // pp_khs: blank lines
    QString fs;           // pp_fs: copies
    bool xfjf = false;    // pp_xfjf
    bool fkfs = false;    // pp_fkfs
    bool jedx = false;    // pp_jedx
    bool bzxx = false;    // pp_bzxx: preview first
};

// The first row.
PosPrintSettings ReadPosPrintSettings();
// Replaces the table's rows by one row of these values in one transaction:
// texts trimmed, an empty blank-lines value stored as "5".
void SavePosPrintSettings(const PosPrintSettings& s);

}  // namespace posprint
