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

    // Sets the file; the workbook is opened at first use.
    void setFile(const QString& fileName);
    QString file() const { return m_file; }
    Provider provider() const { return m_provider; }
    // The connection text for the file, naming the reader its extension
    // selects.
    QString connectionString() const;

    void connect();  // throws db::Error for a missing, locked or unreadable file
    QStringList sheetNames();  // connects when needed; names end with '$' as the import forms expect

    QString name() const override { return QStringLiteral("XLSConn"); }
    bool connected() const override;
    void close() override;
    // Understands "select * from [Sheet$]" with an optional "where 1>2"
    // (header only); other statements are refused.
    // A column list ("select [名称],[数量] from [Sheet1$]") picks columns by
    // their header text.
    // The first row of the sheet's used range is the header: its texts are
    // the field names, a blank header cell gives "F<n>" (n = column within
    // the range), a repeated name gets a number appended. Cells: text as
    // QString, numbers as double, dates and times as the cell shows them
    // ("yyyy-MM-dd", "HH:mm:ss", "yyyy-MM-dd HH:mm:ss"), booleans as bool,
    // empty and error cells as null. At most 255 columns are read.
    db::ResultSet select(const QString& sql, const QVariantList& params) override;
    int exec(const QString& sql, const QVariantList& params) override;

    // Where a value of the last result read sits in the sheet ("C5"), for
    // messages about a bad cell: dataRow is the 0-based row of the result,
    // column the 0-based field. Empty before the first select.
    QString cellAddress(int dataRow, int column) const;

private:
    int sheetIndex(const QString& tableName) const;
    QString m_file;
    Provider m_provider = Provider::Ace12Xlsx;
    std::unique_ptr<Workbook> m_book;
    int m_headerRow = -1;         // 0-based sheet row of the last result's header
    QVector<int> m_sheetColumns;  // 0-based sheet column of each field of the last result
};

// A workbook cell read as a number. Null and blank text read as 0; text is
// read with blanks, thousands separators and full-width digits allowed.
// *ok is false when the cell holds something that is no number (the
// caller reports that cell); the result is then 0.
double cellNumber(const QVariant& value, bool* ok);
double cellNumber(const db::Field& field, bool* ok);

}  // namespace excel
