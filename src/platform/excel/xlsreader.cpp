// Reader of old binary ".xls" workbooks through libfreexl.
#include "platform/excel/workbook.h"

#include "platform/db/db.h"

#include <QFile>
#include <freexl.h>

namespace excel {
namespace {

QString freexlReason(int rc) {
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("the file cannot be read");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("not enough memory");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("it holds no workbook (a password-protected or non-Excel file?)");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER: return QStringLiteral("its text uses an unknown character set");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("its structure is corrupt");
    case FREEXL_NULL_HANDLE:
    case FREEXL_INVALID_HANDLE: return QStringLiteral("it is damaged (no workbook could be made of it)");
    default: return QStringLiteral("it is damaged (reader code %1)").arg(rc);
    }
}

class XlsWorkbook : public Workbook {
public:
    explicit XlsWorkbook(const QString& file) : Workbook(file) {}
    ~XlsWorkbook() override {
        if (m_handle) freexl_close(m_handle);
    }

    // Every call of the library is checked: a damaged file that it opens
    // but cannot describe is an error, never an empty workbook.
    void load() {
        const QByteArray path = QFile::encodeName(m_file);
        int rc = freexl_open(path.constData(), &m_handle);
        if (rc != FREEXL_OK) fail(rc);
        if (!m_handle) fail(FREEXL_NULL_HANDLE);
        unsigned int info = 0;
        rc = freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info);
        if (rc != FREEXL_OK) fail(rc);
        if (info == FREEXL_BIFF_OBFUSCATED)
            throw db::Error(QStringLiteral("the workbook \"%1\" is protected by a password").arg(m_file));
        unsigned int count = 0;
        rc = freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
        if (rc != FREEXL_OK) fail(rc);
        // An old workbook holds at least one sheet and at most what a sheet
        // index can address.
        if (count == 0 || count > 0xFFFF) fail(FREEXL_CRAFTED_FILE);
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            rc = freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name);
            if (rc != FREEXL_OK) fail(rc);
            m_sheets << QString::fromUtf8(name ? name : "");
        }
    }

    QStringList sheets() const override { return m_sheets; }

    void readCells(int index, const CellSink& sink) override {
        if (index < 0 || index >= m_sheets.size()) return;
        int rc = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
        if (rc != FREEXL_OK) fail(rc);
        unsigned int rows = 0;
        unsigned short cols = 0;
        rc = freexl_worksheet_dimensions(m_handle, &rows, &cols);
        if (rc != FREEXL_OK) fail(rc);
        // The most an old workbook's sheet can hold; a sheet claiming more is damaged.
        if (rows > 65536 || cols > 256) fail(FREEXL_CRAFTED_FILE);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                rc = freexl_get_cell_value(m_handle, r, c, &v);
                if (rc != FREEXL_OK) fail(rc);
                QVariant value;
                switch (v.type) {
                case FREEXL_CELL_INT: value = static_cast<double>(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: value = v.value.double_value; break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const QString text = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    if (!text.isEmpty()) value = text;
                    break;
                }
                default: break;
                }
                if (value.isValid()) sink(static_cast<int>(r), static_cast<int>(c), value);
            }
        }
    }

private:
    [[noreturn]] void fail(int rc) const {
        throw db::Error(QStringLiteral("the workbook \"%1\" cannot be read: %2").arg(m_file, freexlReason(rc)));
    }

    const void* m_handle = nullptr;
    QStringList m_sheets;
};

}  // namespace

std::unique_ptr<Workbook> openXls(const QString& file) {
    auto book = std::make_unique<XlsWorkbook>(file);
    book->load();
    return book;
}

}  // namespace excel
