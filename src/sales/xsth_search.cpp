/*
 * Asks the operator for the criteria of a sales document query. Ask() runs the dialog modally and
 * returns the criteria only when it was accepted; inside it, the customer button starts
 * pickIntoBox(), and pickParty() supplies the name chosen in the customer list.
 */
#include "sales/xsth_search.h"

#include "forms/formregistry.h"
#include "platform/ui/modal.h"

#include <QLineEdit>

TF_Xsth_Search* F_Xsth_Search = nullptr;
TF_Xsth_Search_KhSele* F_Xsth_Search_KhSele = nullptr;
REGISTER_FORM(TF_Xsth_Search, F_Xsth_Search);
REGISTER_FORM(TF_Xsth_Search_KhSele, F_Xsth_Search_KhSele);

namespace {
masterdata::SupplierPickerStyle listStyle() {
    masterdata::SupplierPickerStyle s;
    s.searchCaption = QStringLiteral("查找客户(F2)：");
    s.contacts = true;
    s.partnerScope = true;
    s.modify = true;
    s.customers = true;
    return s;
}
}  // namespace

TF_Xsth_Search_KhSele::TF_Xsth_Search_KhSele(QWidget* parent)
    : masterdata::SupplierPicker(parent, QStringLiteral("TF_Xsth_Search_KhSele"), QStringLiteral("选择客户"), listStyle()) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(640, 360);
    tKey->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
}

TF_Xsth_Search::TF_Xsth_Search(QWidget* parent)
    : documents::PartyCriteriaDialog(parent, QStringLiteral("TF_Xsth_Search"), QStringLiteral("客户名称："),
                                     QStringLiteral("tkh")) {
    tkh = partyBox();
}

void TF_Xsth_Search::btnKhClick() { pickIntoBox(); }

std::optional<QString> TF_Xsth_Search::pickParty() {
    auto* picker = ui::ensureForm(F_Xsth_Search_KhSele);
    // Just under the customer box.
    picker->move(mapToGlobal(QPoint(-80, 45)));
    // Only the name is handed on, not a customer code; a list closed without a choice gives
    // nullopt.
    if (const auto p = picker->pick()) return p->name;
    return std::nullopt;
}

TF_Xsth_Search::Criteria TF_Xsth_Search::criteria() const {
    const documents::PartyCriteria p = partyCriteria();
    // Filled by position: the fields are all strings, so a changed order in Criteria would still
    // compile and swap values.
    return Criteria{p.from, p.to, p.party, p.warehouse, p.operatorName, p.classCode};
}

std::optional<TF_Xsth_Search::Criteria> TF_Xsth_Search::Ask() {
    TF_Xsth_Search* d = ui::ensureForm(F_Xsth_Search);
    // nullopt means the dialog was not accepted, which differs from accepted criteria with empty
    // fields.
    if (ui::showModal(d) != QDialog::Accepted) return std::nullopt;
    return d->criteria();
}

#include "moc_xsth_search.cpp"
