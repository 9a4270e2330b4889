#include "masterdata/supplierpicker.h"

#include "forms/listform_tools.h"
#include "forms/queryform.h"
#include "platform/ui/modal.h"
#include "services/lookups.h"
#include "services/stocktools/stockcommon.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace masterdata {

namespace {

class SupplierPicker : public forms::QueryFormBase {
public:
    explicit SupplierPicker(QWidget* parent)
        : forms::QueryFormBase(parent, QStringLiteral("TF_GhsSele"), QStringLiteral("选择供货商"), QSize(560, 420)) {
        tKey = makeSearchField(QStringLiteral("tKey"), 40, [this] { choose(); });
        rootLayout()->addLayout(captioned(QStringLiteral("供货商名称、简码或编号："), tKey));
        list = addView(rootLayout(), this, QStringLiteral("cxGridGhs"),
                       {{"ghs_sn", QStringLiteral("编号"), 80},
                        {"ghs_name", QStringLiteral("供货商名称"), 240},
                        {"ghs_jm", QStringLiteral("简码"), 90},
                        {"ghs_lxr", QStringLiteral("联系人"), 80}},
                       QStringLiteral("ghs_sn"));
        list->setSource([this] {
            QVariantList p;
            QString sql = QStringLiteral("select ghs_sn, ghs_name, ghs_jm, ghs_lxr from jxc_ghsxx where coalesce(ghs_forbid,0)=0");
            const QString c = stock::ContainsAny({QStringLiteral("ghs_name"), QStringLiteral("ghs_jm"),
                                                  QStringLiteral("ghs_sn")},
                                                 searchText(tKey), p);
            if (!c.isEmpty()) sql += QStringLiteral(" and ") + c;
            return forms::QuerySource{sql + QStringLiteral(" order by id"), p};
        });
        connect(tKey, &QLineEdit::textChanged, this, [this] { list->open(); });
        connect(list->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { choose(); });
        addToolbar({stretch(), {"btnOK", QStringLiteral("确定"), nullptr, [this] { choose(); }},
                    {"btnExit", QStringLiteral("退出"), nullptr, [this] { reject(); }}});
    }
    QLineEdit* tKey = nullptr;
    forms::QueryView* list = nullptr;
    Supplier chosen;

protected:
    void onActivate() override { list->open(); }
    void okPressed() override { choose(); }

private:
    void choose() {
        if (!list->hasRows()) return;
        chosen = {list->value(QStringLiteral("ghs_sn")), list->value(QStringLiteral("ghs_name"))};
        accept();
    }
};

}  // namespace

std::optional<Supplier> PickSupplier(QWidget* parent, const QString& text) {
    SupplierPicker picker(parent);
    picker.tKey->setText(text);
    if (ui::showModal(&picker) != QDialog::Accepted) return std::nullopt;
    return picker.chosen;
}

}  // namespace masterdata
