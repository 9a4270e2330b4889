// The preview of a stored document from a list or an overview: the
// document's template by the two letters its number begins with (the print
// style asked first where the settings want it), its print variables and
// its lines.
#pragma once

#include <QMap>
#include <QString>

class QWidget;

namespace report {
class Report;
}

namespace forms {

// Loads the shipped template report/<file> into the report; a template that
// cannot be read is told ("打印模板“…”不能读取：…") and false answered.
bool LoadShippedTemplate(report::Report& r, const QString& file);

// How the template of a sale (XS) or purchase receipt (CJ) is chosen.
enum class PrintStyle {
    // The print-style chooser first where the settings want it (cs_cs010
    // for sales, cs_cs011 for purchase receipts), as the document forms do.
    Asked,
    // Never asked: a sale takes the sales template as it stands, a purchase
    // receipt "cgjh.fr3" with the right to see cost prices and "cgjh2.fr3"
    // (without costs) otherwise.
    ByRights,
};

// Previews the document `docNo`; false when its kind has no template. A
// sale or return of a till (its number in jxc_posxsd) is reprinted as the
// till's ticket (PrintPosReceipt). With
// `entryVariables` a document still being entered: its lines are those under
// the number, its variables the stored ones overridden by these values.
bool PreviewDocument(const QString& docNo, QWidget* parent, const QMap<QString, QString>& entryVariables = {},
                     PrintStyle style = PrintStyle::Asked);

}  // namespace forms
