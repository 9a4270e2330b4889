/*
 * Shows a dialog with exec(), or hands it to the installed handler and returns that handler's
 * result.
 */
#include "platform/ui/modal.h"

namespace ui {

namespace {
ModalHandler g_modal;
}

void setModalHandler(ModalHandler h) { g_modal = std::move(h); }
bool hasModalHandler() { return static_cast<bool>(g_modal); }

int showModal(QDialog* dlg) {
    if (g_modal) return g_modal(dlg);
    return dlg->exec();
}

}  // namespace ui
