// A workbook opened the way the import forms read it: the sheet names, then
// a sheet's rows under its header row as a result set. ".xls" files are read
// as old binary workbooks, every other extension as ".xlsx".
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace excel {

class Workbook;  // reader behind the connection

enum class Provider { Jet4Xls, Ace12Xlsx };

// The provider a file name selects: the lower-cased extension ".xls" gives
// the old-workbook reader, anything else (".xlsx", ".xlsm", none) the new one.
Provider providerFor(const QString& fileName);

class ExcelConnection : public db::Connection {
public:
    ExcelConnection();
    ~ExcelConnection() override;

    // Sets the file; connection happens at first use, as with the original.
    void setFile(const QString& fileName);
    QString file() const { return m_file; }
    Provider provider() const { return m_provider; }
    // The connection text the original provider would have been given.
    QString connectionString() const;

    void connect();  // throws db::Error for a missing, locked or unreadable file
    QStringList sheetNames();  // connects when needed; names end with '$' as the import forms expect

    QString name() const override { return QStringLiteral("XLSConn"); }
    bool connected() const override;
    void close() override;
    // Understands "select * from [Sheet$]" with an optional "where 1>2"
    // (header only); other statements are refused.
    db::ResultSet select(const QString& sql, const QVariantList& params) override;
    int exec(const QString& sql, const QVariantList& params) override;

private:
    QString m_file;
    Provider m_provider = Provider::Ace12Xlsx;
    std::unique_ptr<Workbook> m_book;
};

}  // namespace excel
