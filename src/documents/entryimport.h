// A fixed-column workbook import into the entry of a document window: shown
// with the entry as its argument, it answers whether it wrote lines and
// hands the entry's settled number back. A kind's import gives its
// description, what it stages and how the staged rows become its lines.
#pragma once

#include "documents/dockind.h"
#include "forms/importwizard.h"

namespace documents {

class EntryImportForm : public forms::StagedImportForm {
    Q_OBJECT
public:
    // Shows the wizard for the entry; true when lines were written
    // (target.number is the settled number).
    bool importInto(DocTarget& target);
    // The entry the wizard writes into (tests set it without showing).
    void setTarget(const DocTarget& target) { m_target = target; }
    const DocTarget& target() const { return m_target; }

protected:
    EntryImportForm(QWidget* parent, const QString& objectName, const QString& caption, const Description& d)
        : forms::StagedImportForm(parent, objectName, caption, d) {}
    // Writes the staged rows as lines of the entry under *entryNo (settled
    // for the entry's date by the service, the settled number back).
    virtual imports::RunResult writeLines(QString* entryNo, const imports::Progress& progress) = 0;
    imports::RunResult write(const imports::Progress& progress) final;

private:
    DocTarget m_target;
    bool m_wrote = false;
};

}  // namespace documents
