// The template workbooks the import dialogs offer for download, in the
// folder beside the programs: the catalogue-mapped imports carry the titles
// of their import catalogue, the fixed-column imports their layout's titles.
// The build writes them (mktemplates); the dialogs open them.
#pragma once

#include "services/core/importer.h"

namespace imports {

// Goods code, goods name, unit, factor, barcode: the auxiliary-unit import.
const Layout& AuxUnitLayout();

struct TemplateFile {
    QString fileName;    // in the template folder
    QStringList titles;  // the first row
};
// Every template the imports offer.
QVector<TemplateFile> TemplateFiles();
// Writes them all into `folder` (made when missing); false with the reason.
bool WriteTemplates(const QString& folder, QString* error);

}  // namespace imports
