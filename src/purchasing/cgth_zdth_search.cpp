/*
 * Asks for the advanced criteria of the purchase query. Ask() shows the one shared dialog modally
 * and, if it is accepted, returns criteria(), a copy of the kit's party criteria under this
 * dialog's own names. pickParty() supplies the supplier by opening a second shared form, the
 * supplier list, and handing back the chosen name.
 */
#include "purchasing/cgth_zdth_search.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"

#include <QLineEdit>

TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search = nullptr;
TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele = nullptr;
REGISTER_FORM(TF_Cgth_Zdth_Search, F_Cgth_Zdth_Search);
REGISTER_FORM(TF_Cgth_Zdth_Search_GhsSele, F_Cgth_Zdth_Search_GhsSele);

namespace {
masterdata::SupplierPickerStyle listStyle() {
    masterdata::SupplierPickerStyle s;
    s.searchCaption = QStringLiteral("查找供货商(F2)：");
    s.contacts = true;
    s.newestFirst = true;
    s.partnerScope = true;
    s.modify = true;
    return s;
}
}  // namespace

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(QWidget* parent)
    : masterdata::SupplierPicker(parent, QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"), QStringLiteral("选择供货商"),
                                 listStyle()) {
    // Without a frame the list looks like a drop-down of the supplier box.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(640, 360);
}

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(QWidget* parent)
    : documents::PartyCriteriaDialog(parent, QStringLiteral("TF_Cgth_Zdth_Search"), QStringLiteral("供  货  商："),
                                     QStringLiteral("tghs")) {
    tghs = partyBox();
}

void TF_Cgth_Zdth_Search::btnGhsClick() { pickIntoBox(); }

std::optional<QString> TF_Cgth_Zdth_Search::pickParty() {
    auto* picker = ui::ensureForm(F_Cgth_Zdth_Search_GhsSele);
    // Just under the supplier box.
    picker->move(mapToGlobal(QPoint(80, 45)));
    // Only the name is returned, so the supplier reaches the query as text, not as a code.
    if (const auto p = picker->pick()) return p->name;
    return std::nullopt;
}

TF_Cgth_Zdth_Search::Criteria TF_Cgth_Zdth_Search::criteria() const {
    const documents::PartyCriteria p = partyCriteria();
    // Filled by position: every field is a QString, so two swapped values would still compile.
    return Criteria{p.from, p.to, p.party, p.warehouse, p.operatorName, p.classCode};
}

std::optional<TF_Cgth_Zdth_Search::Criteria> TF_Cgth_Zdth_Search::Ask() {
    TF_Cgth_Zdth_Search* d = ui::ensureForm(F_Cgth_Zdth_Search);
    if (ui::showModal(d) != QDialog::Accepted) return std::nullopt;
    return d->criteria();
}

#include "moc_cgth_zdth_search.cpp"
