/*
 * Runs the import wizard on its own copy of the entry; the caller's target changes only in its
 * number, and only when lines were written.
 */
#include "documents/entryimport.h"

#include "platform/ui/modal.h"

namespace documents {

bool EntryImportForm::importInto(DocTarget& target) {
    m_target = target;
    m_wrote = false;
    ui::showModal(this);
    if (m_wrote) target.number = m_target.number;
    return m_wrote;
}

imports::RunResult EntryImportForm::write(const imports::Progress& progress) {
    // A failed write leaves the stored number untouched.
    QString no = m_target.number;
    const imports::RunResult r = writeLines(&no, progress);
    if (r.outcome.ok()) {
        m_target.number = no;
        m_wrote = m_wrote || r.counts.imported > 0;
    }
    return r;
}

}  // namespace documents

#include "moc_entryimport.cpp"
