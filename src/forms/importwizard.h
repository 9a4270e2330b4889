// The base of the workbook import dialogs: stacked panels with one visible
// at a time, the open-file prompt for .xlsx and .xls, the link to the
// template beside the program, the grids of the catalogue-mapped imports
// (the operator's column mapping and row list) and of the fixed-column
// imports (the staged rows with their verdict icons), and a run under a
// progress window with a cancel button when it has many rows.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/masterdata/catalogueimport.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
class QLayout;

namespace forms {

class ImportWizardBase : public ui::BaseDialog {
    Q_OBJECT
public:
    QStackedWidget* panels = nullptr;

    // The sheet of the workbook read last (empty before).
    const imports::Sheet& sheet() const { return m_sheet; }

protected:
    ImportWizardBase(QWidget* parent, const QString& objectName, const QString& caption, const QSize& size);

    // A panel: a captioned group holding `body`, and a row of buttons; at
    // the end or at `index`.
    QGroupBox* addPanel(const QString& objectName, const QString& caption, QWidget* body,
                        const QList<QPushButton*>& buttons, int index = -1);
    // "软件提供的Excel模板": opens the template file beside the program.
    QLabel* templateLink(const QString& fileName);
    // Asks for a workbook and reads its first sheet; false (the refusal
    // shown) when none was chosen or it cannot be read.
    bool openWorkbook();
    // Runs `job` under a progress window when the run has many rows.
    imports::RunResult runImport(int rows, const QString& text,
                                 const std::function<imports::RunResult(const imports::Progress&)>& job);
    // Shows a run's outcome: the summary when it landed, else why not.
    void showRun(const imports::RunResult& r, bool withCancelled);

    // ---------------------------------------------- catalogue-mapped imports
    // The mapping grid: tick, icon, "Excel文件的字段", "数据库的字段" (a choice
    // of the catalogue fields of the table). `editRules`: the database field
    // may be chosen only on a ticked row, and unticking a row clears it.
    QTableWidget* makeMappingGrid(const QString& importTable, bool editRules);
    void loadMapping();
    // The row list: tick, icon, the shown text under `caption`, "导入状态".
    QTableWidget* makeRowListGrid(const QString& caption);
    // Writes the list rows (all ticked or not) and shows them.
    bool fillRowList(const QVector<QPair<int, QString>>& entries, bool ticked);
    void loadRowList();
    QVector<imports::ListedRow> listedRows() const;

    // ---------------------------------------------------- fixed-column imports
    // The staged rows of the operator under the statement, each with its
    // mark icon in the first column.
    QTableWidget* makeStagingGrid(const QStringList& captions);
    // Asks for a workbook, checks its columns against the layout and stages
    // its rows through `stage` (under the progress window when many); false
    // (the refusal shown) when nothing was staged.
    bool openAndStage(const imports::Layout& layout,
                      const std::function<imports::StageResult(const imports::Progress&)>& stage);
    // The legend above it: "符号：", the three icons with their meaning and
    // "“提示信息”列有详细说明".
    QHBoxLayout* markLegend(QWidget* parent);
    void loadStaging(const QString& sql);

    static QIcon markIcon(int mark);

private:
    void saveMappingRow(int row);

    imports::Sheet m_sheet;
    QTableWidget* m_mapping = nullptr;
    QTableWidget* m_list = nullptr;
    QTableWidget* m_staging = nullptr;
    QString m_importTable;
    bool m_editRules = false;
    bool m_loading = false;
    QVector<QPair<QString, QString>> m_fields;
    QVector<qint64> m_mappingIds;
    QVector<qint64> m_listIds;
    QVector<int> m_sheetRows;
};

// A fixed-column import of two panels: "第一步：准备导入数据" with the
// instructions, the template link, "打开文件(F2)", "下一步(&N)" (once a
// workbook was read) and "取消(Esc)"; then the verdict legend and the staged
// rows with "上一步(&P)", "导入(F5)" and "取消(Esc)". Reading a workbook
// checks its columns against the layout and stages its rows; the import
// writes the rows that may be imported and tells the summary. A form is its
// description plus what it stages and writes.
class StagedImportForm : public ImportWizardBase {
    Q_OBJECT
public:
    QPushButton* btnOpen = nullptr;    // "打开文件(F2)"
    QPushButton* btnNext = nullptr;    // "下一步(&N)"
    QPushButton* btnPrior = nullptr;   // "上一步(&P)"
    QPushButton* btnImport = nullptr;  // "导入(F5)"
    QTableWidget* grdStaged = nullptr;

    // Asks for a workbook, reads and stages it (F2 on the first panel).
    void openFile();
    // The second panel with the staged rows.
    void showRows();
    // Writes the staged rows (F5 on the second panel); true when it landed.
    bool importRows();

    // The numbered steps every fixed-column import explains.
    static QString standardInstructions();

    // What a fixed-column import is made of.
    struct Description {
        const imports::Layout* layout = nullptr;
        imports::Staging staging;
        // Empty: the form lays out its own first panel (template link
        // included) through addToIntro.
        QString instructions = standardInstructions();
        QWidget* introExtra = nullptr;  // under the template link
        QString rowsCaption;            // "选择要导入的 商品"
        QStringList captions;           // the staged rows' columns after the verdict icon
        QVector<int> widths;            // of those columns, from the first
        QString stagedSql;              // id, mark, then one column per caption; bound: OwnParams()
        // The staged rows are shown as soon as a workbook was read (no
        // "下一步" on the first panel).
        bool rowsOnOpen = false;
    };

protected:
    StagedImportForm(QWidget* parent, const QString& objectName, const QString& caption, const Description& d);

    virtual imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) = 0;
    virtual imports::RunResult write(const imports::Progress& progress) = 0;

    // Adds to the first panel, under what is there.
    void addToIntro(QWidget* w);
    void addToIntro(QLayout* l);
    // The first step of a form's own first panel: "1、编辑处理您要导入的Excel
    // 文件。格式必须和" <the template's link> "中的数据格式一致。".
    void addTemplateStep();

    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void okPressed() override;
    void addPressed() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void reset();
    Description m_desc;
    QVBoxLayout* m_intro = nullptr;
    bool m_read = false;
};

}  // namespace forms
