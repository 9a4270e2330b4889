// Choosing a supplier (or, by its style, a customer) from the ones not forbidden: a small window with a
// search box over the list, searched as it is typed; "确定" or a double
// click chooses.
//
// Two looks share the window: the plain choice (code, name, quick code and
// contact, searched in name, quick code and code) and the query forms'
// supplier list (contact, telephone and address too, searched in all of
// them, newest first, under the partners' warehouse restriction, with
// "修改(F9)" opening the supplier's own dialog on the current row).
#pragma once

#include "forms/queryform.h"

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace masterdata {

struct Supplier {
    QString code;
    QString name;
};

struct SupplierPickerStyle {
    QString searchCaption = QStringLiteral("供货商名称、简码或编号：");
    bool contacts = false;     // telephone and address shown and searched
    bool newestFirst = false;  // the list by id descending
    bool partnerScope = false; // the partners' warehouse restriction
    bool modify = false;       // "修改(F9)"
    bool customers = false;    // the customers in place of the suppliers (kh_ columns, their own dialog)
};

class SupplierPicker : public forms::QueryFormBase {
    Q_OBJECT
public:
    SupplierPicker(QWidget* parent, const QString& objectName, const QString& title,
                   const SupplierPickerStyle& style = {});

    QLineEdit* tKey = nullptr;
    forms::QueryView* list = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnModi = nullptr;  // only with `modify`
    QPushButton* btnExit = nullptr;

    // Shows the window (the list filtered by `text`); the chosen supplier,
    // or nothing when it was left.
    std::optional<Supplier> pick(const QString& text = {});
    // Takes the current row ("确定"); nothing without rows.
    void choose();
    // The supplier's own dialog on the current row; the list then stands
    // on it again.
    void modifyCurrent();

protected:
    void onActivate() override;
    void okPressed() override { choose(); }

private:
    SupplierPickerStyle m_style;
    Supplier m_chosen;
};

// The plain choice.
std::optional<Supplier> PickSupplier(QWidget* parent, const QString& text = {});

}  // namespace masterdata
