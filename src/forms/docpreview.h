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

// Previews the document `docNo`; false when its kind has no template. With
// `entryVariables` a document still being entered: its lines are those under
// the number, its variables the stored ones overridden by these values.
bool PreviewDocument(const QString& docNo, QWidget* parent, const QMap<QString, QString>& entryVariables = {});

}  // namespace forms
