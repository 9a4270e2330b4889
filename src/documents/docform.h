// The document window of the kit: one form per document kind with an entry
// page, where one new document is entered and saved, and a pending page,
// where the saved unaudited documents are looked at, corrected, re-dated,
// printed and audited. A kind's form is a DocumentForm built from its
// description (dockind.h) plus what is truly its own, added through the
// hooks below (the purchase receipt adds freight, invoice, contract and the
// direct-to-stock box, and saves through its own service).
//
// Entry page: the number label (red), the date with the future-date
// question (a new date renumbers the entry and moves its lines, in one
// transaction, or tells why it could not), the party, warehouse, handler and
// account, the lines grid with in-place editing of price, quantity, tax
// rate, price with tax and discount and footer totals, the save checks, the
// confirmation by cs_shdj, the close question (Yes saves, No drops the
// lines, Cancel stays). Every line write goes through the number's
// re-check (services/documents/docentry.h).
//
// The form owns its queries (the entry lines Q_Jhsp, the pending list
// Q_Shdj and its lines Q_Shsp) and opens the picker, the line editor and the
// dialogs with the document as an argument (DocTarget), never through
// hand-over globals.
#pragma once

#include "documents/dockind.h"
#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "services/documents/docentry.h"
#include "services/documents/docsave.h"

#include <QMap>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace ui {
class DataGrid;
class PeriodPresetButton;
}
namespace masterdata {
class PartyPicker;
}

namespace documents {

class BarcodePanel;

// Whether a saved document is audited at once (cs_shdj neither "0" nor "False").
bool AuditsAtSave();

// Where a pending list's party text is searched: the party's name, quick
// code and code as the list's statement names them.
struct PartySearch {
    QString name = QStringLiteral("g.ghs_name");
    QString quickCode = QStringLiteral("g.ghs_jm");
    QString code = QStringLiteral("h.ghs_sn");
};

class DocumentForm : public ui::BaseDialog {
    Q_OBJECT
public:
    const DocumentKind& kind() const { return *m_kind; }

    // A pending list's conditions, appended as " and ...": with operators
    // bound to warehouses (cs_cgyh) the operator's warehouses only (c. is the
    // warehouse row); the search, bound and LIKE-escaped: the party text in
    // the party's name, quick code or code (`columns`; the supplier's by
    // default), the key text in the number, the warehouse's name or code
    // (c., h.) or the note.
    static void appendPendingFilters(QString& sql, QVariantList& p, const QString& party, const QString& key,
                                     const QString& numberColumn, const QString& noteColumn,
                                     const PartySearch& columns = {});

    // ------------------------------------------------------------ controls
    QTabWidget* cxPage = nullptr;
    QWidget* cxTab1 = nullptr;  // entry
    QWidget* cxTab2 = nullptr;  // pending
    // entry page
    QLabel* jsn = nullptr;  // the number
    QDateEdit* dateCg = nullptr;
    QLineEdit* tghs = nullptr;  // party
    QPushButton* btnGhs = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comCkIn = nullptr;  // the second warehouse (kinds with inWarehouseCaption only)
    QComboBox* comUser = nullptr;
    QPushButton* btnUser = nullptr;
    QComboBox* comJsfs = nullptr;
    QComboBox* comKmmc = nullptr;
    QLabel* tyfje = nullptr;  // due
    QLineEdit* tsfje = nullptr;  // paid
    QLineEdit* tsn2 = nullptr;   // party's own number
    QLineEdit* tnote = nullptr;
    QPushButton* btnNote = nullptr;
    QPushButton* btnAdd = nullptr;     // 老商品添加(F2)
    QPushButton* btnAddNew = nullptr;  // 新商品添加(F9)
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnPrin = nullptr;
    QPushButton* btnPz = nullptr;  // photographs
    QPushButton* btnInOut = nullptr;  // 导入、导出 (kinds with a workbook import)
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
    BarcodePanel* barcodePanel = nullptr;
    // The party panel of the entry ("RzPanelGhs", customers "RzPanelKh"):
    // typing in the party box opens and filters it, "…" opens it whole, a
    // pick ("确定(F5)", Enter, a double click) takes the party; its add (F8)
    // and modify (F9) buttons as the kind says. Kinds without a party: none.
    masterdata::PartyPicker* pnlParty = nullptr;
    // pending page
    QLineEdit* tGhsName = nullptr;  // party filter
    // The party filter's panel: typing in the filter box (or its "…") opens
    // it; a pick fills the box and searches; "查询全部供货商" ("查询全部客户")
    // writes "全部供货商" (no party filter) and searches.
    QPushButton* btnGhs2 = nullptr;
    masterdata::PartyPicker* pnlGhs2 = nullptr;
    QCheckBox* chkGhsAll2 = nullptr;
    QLineEdit* tKey = nullptr;      // key text
    QComboBox* comOrder = nullptr;  // 顺序 / 倒序
    QPushButton* btnSearch2 = nullptr;
    ui::DataGrid* cxGrid2 = nullptr;  // list
    ui::DataGrid* cxGrid3 = nullptr;  // its lines
    QLabel* lblShGhs = nullptr;
    QPushButton* btn_ChaKan = nullptr;
    QPushButton* btn_Check = nullptr;  // 审核全部
    QPushButton* btnRChk = nullptr;    // 单据审核
    QPushButton* btn_Date = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Lxdy = nullptr;
    QPushButton* btnTab2Add = nullptr;
    QPushButton* btnTab2Modi = nullptr;
    QPushButton* btnTab2Dele = nullptr;
    QLabel* lblNote = nullptr;  // the pending page's note

    // ------------------------------------------------------------ state
    QString number() const { return m_number; }
    QString dateText() const;
    QString partyCode() const { return m_partyCode; }
    QString warehouseCode() const;
    QString inWarehouseCode() const;
    QString handlerCode() const;
    DocTarget entryTarget() const;
    // The selected pending document (headerId 0 when the list is empty).
    DocTarget pendingTarget() const;
    db::Query* entryLines() { return &m_lines; }
    db::Query* pendingList() { return &m_pending; }
    const db::Query* pendingList() const { return &m_pending; }
    db::Query* pendingLines() { return &m_pendingLines; }

    // ------------------------------------------------------------ actions
    // Run as the form is shown (tests call it): lists, rights, a new entry.
    void FormActivate();
    // A new entry: defaults, a number for the date, lines the operator left
    // under it shown again.
    void initTab();
    void openGridViewData(const QString& no);
    // The entry's totals after its lines changed (a kind's form may add its own).
    virtual void updateBottomJe();
    // The party chosen (code and shown name).
    void setParty(const QString& code, const QString& name);
    void dateChanged();
    // Save ("保存(F5)"); true when the document was saved.
    bool btnOKClick();
    void btnAddClick();      // the goods picker on the entry
    void btnAddNewClick();   // a new goods, then its line
    void btnImportClick();   // the entry's lines from a workbook
    // The entry's lines to a workbook (asked for unless `path` is given).
    void btnExportLinesClick(const QString& path = {});
    void btnModiClick();     // the line editor on the focused line
    void btnDelClick();      // deletes the focused line
    void printEntry(bool preview);
    void btnPzClick();
    // In-place edit of the focused entry line ("cgjh") or pending line ("cgjhsh").
    void setChange(const QString& value, const QString& field, bool pending);
    // A scanned barcode (the barcode panel's Enter).
    void scanBarcode(const QString& code);

    // pending page
    void btnSearch2Click();
    void setShspList();
    void updateCheckShdjYfje();
    void btn_ChaKanClick();
    void btnRChkClick();
    void btn_CheckClick();
    void btn_DeleClick();
    void btn_DateClick();
    void btn_ExportClick(const QString& path = {});
    void btn_PrinClick();
    void btn_LxdyClick();
    void btnTab2AddClick();
    void btnTab2ModiClick();
    void btnTab2DeleClick();

    // The close question (Yes/No/Cancel with lines on the entry); true
    // when the form may close.
    bool closeAllowed();

protected:
    DocumentForm(QWidget* parent, const DocumentKind& kind, const QString& objectName);

    // ------------------------------------------------------------ hooks
    // The kind's own fields go into the grid of the entry page's bottom
    // (rows from extrasRow() on), built by the kind's constructor; they are
    // reset for each new entry.
    QGridLayout* bottomGrid() const { return m_bottom; }
    static constexpr int extrasRow() { return 2; }
    // A window of two kinds (loss and overflow) changes the kind of its entry:
    // the date caption, today's date, a number of the kind, its lines.
    void switchKind(const DocumentKind& kind);
    // The kind of a saved document by its number (the pending page's
    // actions); the window's kind unless the window lists two kinds.
    virtual const DocumentKind& kindOfNumber(const QString& number) const {
        Q_UNUSED(number)
        return *m_kind;
    }
    const DocumentKind& pendingKind() const;
    // Shows `date` as the entry's date without moving its lines: the caller
    // has settled the entry's number for it (a whole return taken today).
    void showEntryDate(const QDate& date);
    // After a line editor or a picker of the entry has closed (OK or Esc)
    // and after a scan: the focus back in the barcode box where the window
    // shows one, so the next scan's digits and Enter land there; false when
    // it has none (the caller keeps its own focus).
    bool returnToBarcodeBox();
    virtual void resetExtras() {}
    // The party changed (setParty): a kind's form may follow it (the
    // salespeople of a customer first).
    virtual void partyChanged() {}
    // A scanned code put on the entry (target.number comes back settled):
    // the kind's scanLine, else the goods' barcodes (ScanBarcode). A form
    // whose scan needs more of the entry than the target overrides it.
    virtual ScanResult scanLine(DocTarget& target, const QString& code, bool refuseDuplicate);
    // The entry's lines were read again (`any`: it has lines).
    virtual void linesChanged(bool any) { Q_UNUSED(any) }
    // Saves the entry (the kind's service); the result's notice is told.
    struct SaveResult {
        Outcome outcome;
        QString number;
        bool audited = false;
        QString notice;
    };
    virtual SaveResult saveEntry() = 0;
    // Checks of the kind's own fields before the confirmation; false stops.
    virtual bool checkExtras() { return true; }
    // The entry page's print variables (before the document is saved).
    virtual QMap<QString, QString> entryPrintVariables() const;
    // After a save (print at once, ...).
    virtual void afterSave(const SaveResult& r) { Q_UNUSED(r) }
    // The pending list's statement for the party and key texts.
    virtual void openPendingList(const QString& party, const QString& key, bool descending) = 0;
    // The caption over the selected pending document's lines: its party.
    virtual QString pendingLinesCaption() const;

    double paidAmount() const;
    // The entry page's common header fields for the kind's save.
    void fillHeader(EntryHeader& h) const;
    QHBoxLayout* entryButtonRow() const { return m_entryButtons; }
    QHBoxLayout* pendingButtonRow() const { return m_pendingButtons; }
    void showLineButtons();
    qint64 focusedLineId(ui::DataGrid* g, db::Query* q) const;
    void tellOutcome(const Outcome& o) const;

    // A grid with the kind's columns (formats, footers, in-place edits).
    void setupGrid(ui::DataGrid* g, const Columns& cols, bool editable);

    // The second step's page of audited source documents with open lines
    // (the goods receipt's and the goods issue's "待…单据查询"): the period and
    // a key over the sources with their search, the whole source taken into
    // the entry, the rest of it cancelled, an export and the exit; the
    // sources above, the current source's open lines with their caption
    // below. The window keeps the widgets under its own names and does the
    // searching; the page calls back for each button.
    struct OpenSourcesPage {
        QString caption;                    // the tab
        QString keyCaption;                 // the key's caption
        QString wholeName, wholeCaption;    // "整单…"
        QString cancelName, cancelCaption;  // "取消…"
        QString linesLabelName;
        Columns sourceColumns, lineColumns;
        db::Query* sources = nullptr;
        db::Query* lines = nullptr;
        std::function<void()> search, currentChanged, takeWhole, cancelRest, exportSources;
    };
    struct OpenSourcesWidgets {
        QWidget* tab = nullptr;
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        ui::PeriodPresetButton* period = nullptr;
        QLineEdit* key = nullptr;
        QPushButton* search = nullptr;
        QPushButton* whole = nullptr;
        QPushButton* cancel = nullptr;
        QPushButton* exportButton = nullptr;
        ui::DataGrid* sources = nullptr;
        QLabel* linesLabel = nullptr;
        ui::DataGrid* lines = nullptr;
    };
    OpenSourcesWidgets addOpenSourcesPage(const OpenSourcesPage& page);
    // The page as a fresh window shows it: this month, no key, the whole
    // source offered with the right to add goods.
    void resetOpenSourcesPage(const OpenSourcesWidgets& w, const Columns& sourceColumns, const Columns& lineColumns);
    // The document number `field` of the grid's current source (the first
    // when none is current); empty without sources.
    static QString currentSourceNo(ui::DataGrid* g, db::Query* q, const QString& field);
    // Writes what a grid of the form shows to a workbook `name`.xlsx (asked
    // for unless `given`); nothing for an empty grid.
    void exportGrid(ui::DataGrid* grid, const QString& name, const QString& given = {});

    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override;
    void addPressed() override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildEntryPage();
    void buildPendingPage();
    bool editCheck(ui::DataGrid* g, int row, const QString& field, QVariant& value, bool pending);
    void reopenEntryLines(qint64 focusId = 0);
    void reopenPendingLines(qint64 focusId = 0);
    void selectPending(qint64 headerId);
    bool hasEntryLines() const;
    void fillLists();
    void applyRights();
    void showBarcodePanel();
    void buildPartyPanels();
    // The party and warehouse locked while the entry has lines (as the kind says).
    void followLines(bool any);

    const DocumentKind* m_kind;
    QLabel* m_dateCaption = nullptr;
    db::Query m_lines;
    db::Query m_pending;
    db::Query m_pendingLines;
    QString m_number;
    QString m_shownDate;
    QString m_partyCode;
    QHBoxLayout* m_entryButtons = nullptr;
    QGridLayout* m_bottom = nullptr;
    QHBoxLayout* m_pendingButtons = nullptr;
    bool m_settingDate = false;
};

}  // namespace documents
