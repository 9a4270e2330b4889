// Choosing a supplier from the ones not forbidden: a small window with a
// search box (name, short code or code containing the text, as it is typed)
// over the list; "确定" or a double click chooses.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace masterdata {

struct Supplier {
    QString code;
    QString name;
};

// The chosen supplier, or nothing when the window was left.
std::optional<Supplier> PickSupplier(QWidget* parent, const QString& text = {});

}  // namespace masterdata
