// The print variables of every stored document kind: company, header,
// counterparty, balances and amounts in Chinese capitals, read from the
// database and set on a report whose template is already loaded.
//
// Values reach the report as plain text and are printed as they stand: a
// customer name or note holding quotes or brackets prints unchanged (the
// report engine never evaluates a variable).
#pragma once

#include "platform/report/report.h"

#include <QString>

// Kind codes: cgjh, cgth, cgd, cgrk, spck, spxs, xsth, spdd, kcdb, spcf, spkb, spbs, spby,
// kcpd, khjh, mzcf, mzbl, mzsf, mzsftk. A kind outside these leaves the
// variables untouched. The kinds cgjh, cgth, cgd, cgrk, spck, spxs, xsth, spdd, khjh and
// the clinic kinds clear the variable list first; the others add to it.
//
// Besides the documented variables: the returns and the plan (cgth, xsth,
// cgplan) set `aName`, the operator who entered them, who signs as "制单人";
// the split, bundle, loss and overflow kinds set `checker`, who audited them;
// kcpd sets `ckName`, the counted warehouse. spxs and cgjh set `PageRows` to
// the rows-per-page setting (cs_cs005 / cs_cs006) when page filling is on, so
// a template whose data band reads its rows per page from [PageRows] breaks
// its pages where the filler rows end.
void SetDocumentPrintVariables(report::Report& report, const QString& docNo, const QString& kind);

// Sets comName, comTele, comLxr, comAddress from the loaded company record.
void SetCompanyPrintVariables(report::Report& report);

// The full path of a template in the folder report/ beside the program.
QString ReportTemplatePath(const QString& fileName);
