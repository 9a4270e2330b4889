// A second-step document's lines picked as the storeman picks them: the
// step picker (documents/steppicker.h) opened by its class name shows the
// open source lines; the line of `goods` (of the source `source` in the
// column `sourceField`, when given) is chosen, its line dialog
// (documents/stepeditor.h) is given the quantities in turn (the last one
// accepted or not) and the picker is confirmed.
#pragma once

#include "documents/stepeditor.h"
#include "documents/steppicker.h"
#include "platform/ui/grid.h"
#include "support/scripted.h"

#include <QLineEdit>

namespace testing_support {

inline void PickStepLine(ScriptedModals& modals, const QString& picker, const QString& editor, const QString& goods,
                         const QStringList& tries, const QString& sourceField = {}, const QString& source = {}) {
    modals.on(picker, [=, &modals](QDialog* d) {
        auto* p = static_cast<documents::StepPicker*>(d);
        p->FormActivate();
        modals.on(editor, [=](QDialog* e) {
            auto* s = static_cast<documents::StepLineEditor*>(e);
            s->FormActivate();
            bool ok = false;
            for (const QString& q : tries) {
                s->tsl->setText(q);
                ok = s->btnOKClick();
            }
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        for (int r = 0; r < p->goodsList()->recordCount(); ++r) {
            p->goodsList()->moveTo(r);
            if (p->goodsList()->field(QStringLiteral("g_sn")).asString() == goods &&
                (sourceField.isEmpty() || p->goodsList()->field(sourceField).asString() == source)) {
                p->cxGrid1->setCurrentRow(r);
                break;
            }
        }
        p->btnSeleClick();
        p->btnOKClick();
        return p->result();
    });
}

}  // namespace testing_support
