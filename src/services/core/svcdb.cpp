/*
 * Runs statements on a chosen connection, the main database when none is given, and turns results
 * into display text. scalar and field both end in text, so a value reads the same whichever way it
 * was fetched.
 */
#include "services/core/svcdb.h"

#include "data/datamodule.h"
#include "platform/format/rounding.h"
#include "data/dbo.h"


namespace svc {

db::SqlConnection* mainConn() { return MainDb(); }

db::SqlConnection* ztConn() {
    // Throws here because the data module is dereferenced on the next line.
    if (!F_DataModule) throw db::Error(QStringLiteral("The data module is not created"));
    return F_DataModule->ADOConnZT();
}

db::ResultSet select(const QString& sql, const QVariantList& params, db::SqlConnection* c) {
    return (c ? c : mainConn())->select(sql, params);
}

QString scalar(const QString& sql, const QVariantList& params, db::SqlConnection* c) {
    const db::ResultSet rs = select(sql, params, c);
    if (rs.rows.isEmpty() || rs.rows.front().isEmpty()) return {};
    return text(rs.rows.front().front());
}

int exec(const QString& sql, const QVariantList& params, db::SqlConnection* c) {
    return (c ? c : mainConn())->exec(sql, params);
}

QString text(const QVariant& v) {
    // Booleans are spelled out before valueText handles the remaining types.
    if (v.isValid() && !v.isNull() && v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return db::valueText(v);
}

QString field(const db::ResultSet& rs, int row, const QString& name) {
    const int i = rs.fieldIndex(name);
    // An unknown field name or a row out of range gives "", so callers may ask an empty result.
    if (i < 0 || row < 0 || row >= rs.rows.size()) return {};
    return text(rs.rows[row].value(i));
}

QString shortNumber(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    // Fixed notation avoids exponents: 2.5 with 3 decimals gives "2.500", cut to "2.5" below.
    QString s = QString::number(numbers::roundStored(v, decimals), 'f', decimals);
    // Zeros are stripped only after a decimal point; otherwise "100" would shrink to "1".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A negative zero left by the rounding prints as "-0.00" and is cut to "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

}  // namespace svc
