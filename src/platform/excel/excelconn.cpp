#include "platform/excel/excelconn.h"

#include <QFileInfo>

namespace excel {

class Workbook {};

Provider providerFor(const QString& fileName) {
    return QFileInfo(fileName).suffix().toLower() == QLatin1String("xls") ? Provider::Jet4Xls : Provider::Ace12Xlsx;
}

ExcelConnection::ExcelConnection() = default;
ExcelConnection::~ExcelConnection() = default;

void ExcelConnection::setFile(const QString& fileName) {
    close();
    m_file = fileName;
    m_provider = providerFor(fileName);
}

QString ExcelConnection::connectionString() const {
    if (m_provider == Provider::Jet4Xls)
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_file +
               QStringLiteral(";Extended Properties=excel 8.0;Persist Security Info=False");
    return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + m_file +
           QStringLiteral(";Extended Properties='Excel 12.0;IMEX=1;HDR=YES';Persist Security Info=False;");
}

void ExcelConnection::connect() { throw db::Error(QStringLiteral("workbook reading is not available yet")); }
QStringList ExcelConnection::sheetNames() { connect(); return {}; }
bool ExcelConnection::connected() const { return static_cast<bool>(m_book); }
void ExcelConnection::close() { m_book.reset(); }
db::ResultSet ExcelConnection::select(const QString&, const QVariantList&) { connect(); return {}; }
int ExcelConnection::exec(const QString&, const QVariantList&) {
    throw db::Error(QStringLiteral("a workbook is read only"));
}

}  // namespace excel
