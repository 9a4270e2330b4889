// A statement of the sales support lists composed in code, with every
// outside value bound, in order.
#pragma once

#include <QString>
#include <QVariantList>

namespace salessupport {

struct Statement {
    QString sql;
    QVariantList params;
};

}  // namespace salessupport
