// Small statement helpers of the posting engine. Every statement runs on the
// main connection with its values bound; results are read in full, so a walk
// over one result may issue further statements freely.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace posting {

// A fully read result with field access by name.
class Rows {
public:
    Rows() = default;
    explicit Rows(db::ResultSet rs) : m_rs(std::move(rs)) {}
    int size() const { return m_rs.rows.size(); }
    bool empty() const { return m_rs.rows.isEmpty(); }
    QVariant v(int row, const char* field) const;
    QString s(int row, const char* field) const;  // null -> ""
    double d(int row, const char* field) const;   // null or no number -> 0
    qint64 i(int row, const char* field) const;   // null or no number -> 0
    const db::ResultSet& result() const { return m_rs; }

private:
    int index(const char* field) const;
    db::ResultSet m_rs;
};

Rows Sel(const QString& sql, const QVariantList& params = {});
int Exec(const QString& sql, const QVariantList& params = {});
// The id given to the last inserted row.
qint64 LastInsertId();
// First field of the first row; invalid QVariant when there is no row.
QVariant Scalar(const QString& sql, const QVariantList& params = {});
double ScalarNum(const QString& sql, const QVariantList& params = {});
QString ScalarText(const QString& sql, const QVariantList& params = {});

double Num(const QVariant& v);   // null, "" or no number -> 0
QString Text(const QVariant& v); // null -> ""

// Decimals of the loaded settings: prices and costs, quantities, amounts
// (cs_jews when cs_zjews is on, the price decimals otherwise).
int PriceDec();
int QtyDec();
int AmountDec();

// A number as the plain text the forms and the log show (no exponent, no
// trailing zeros).
QString NumText(double v);

// Today as "yyyy-MM-dd" from the clock service.
QString Today();

// Runs `body` inside one transaction on the main connection (a savepoint when
// the caller already holds one). A db::Error or other exception rolls every
// statement of the body back, is shown in a message box and gives false.
template <class F>
bool RunAtomically(F&& body);

void ShowFailure(const QString& what);

}  // namespace posting

#include "data/dbo.h"

template <class F>
bool posting::RunAtomically(F&& body) {
    try {
        db::Transaction t(MainDb());
        body();
        t.commit();
        return true;
    } catch (const db::Error& e) {
        ShowFailure(e.message());
    } catch (const std::exception& e) {
        ShowFailure(QString::fromUtf8(e.what()));
    }
    return false;
}
