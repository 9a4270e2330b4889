// A statement composed in code with the values bound into it, in order.
#pragma once

#include <QString>
#include <QVariantList>

struct SqlStatement {
    QString sql;
    QVariantList params;
};
