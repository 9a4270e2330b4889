// The import dialogs of the goods, supplier and customer registers, built on
// the import wizard base: new goods into one class, suppliers and customers
// with their opening balances (titles matched to the import catalogue), and
// auxiliary units of existing goods (fixed columns, checked and staged
// first). The registers open them by their keys in the form registry.
#pragma once

#include "forms/importwizard.h"
#include "services/masterdata/partners.h"

class GoodsClassTree;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// Panels 3 and 4 of a catalogue-mapped import: the mapping of the workbook's
// columns and the list of its rows.
class MappedImportForm : public forms::ImportWizardBase {
    Q_OBJECT
public:
    QGroupBox* grpMapping = nullptr;
    QGroupBox* grpRows = nullptr;
    QPushButton* btnOpen = nullptr;      // "打开文件"
    QPushButton* btnNext = nullptr;      // "下一步"
    QPushButton* btnImport = nullptr;    // "导入"
    QCheckBox* chkAll = nullptr;         // "全选"

protected:
    MappedImportForm(QWidget* parent, const QString& objectName, const QString& caption, const QString& importTable,
                     bool editRules, const QString& mappingCaption, const QString& rowsCaption,
                     const QString& listColumn, QWidget* mappingExtra, QWidget* rowsExtra);
    void showEvent(QShowEvent* e) override;
    void okPressed() override {}
    // Entering the mapping panel: the operator's mapping emptied.
    void enterMapping();
    // The list entries of the sheet and the run itself.
    virtual QVector<QPair<int, QString>> listEntries(const imports::MappedSheet& sheet) = 0;
    virtual imports::RunResult runRows(const imports::MappedSheet& sheet, const QVector<imports::ListedRow>& rows,
                                       const imports::Progress& progress) = 0;
    virtual bool withCancelled() const { return false; }
    // Why the mapping may not go on to the list ("下一步"); done when it may.
    virtual Outcome mappingRefusal() const { return Outcome::done(); }
    // Fields a mapped column may name that the run will not read with the
    // options chosen, each with why (the code under "自动编号").
    virtual QVector<QPair<QString, QString>> fieldsLeftOut() const { return {}; }
    // Titles the window's own list gives fields, so that its export maps.
    void setOtherTitles(const QVector<imports::OtherTitle>& titles) { m_otherTitles = titles; }
    // After a run that landed (the caller's list refreshed, say).
    virtual void imported() {}

    int m_mappingPanel = 0;
    QString m_rowsTitle;  // "选择要导入的 供货商资料"

private:
    void openFile();
    void buildList();
    void runImportNow();

    QString m_importTable;
    QString m_mappingTitle;
    QVector<imports::OtherTitle> m_otherTitles;
};

class TF_Spxxgl_Import : public MappedImportForm {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Import(QWidget* parent = nullptr);
    GoodsClassTree* tree = nullptr;
    QLabel* lblClass = nullptr;
    QCheckBox* chkAutoNumber = nullptr;  // "自动编号"
    QCheckBox* chkUniqueNames = nullptr; // "商品名称不允许重复"
    QPushButton* btnStart = nullptr;     // "准备开始"
    QPushButton* btnClassNext = nullptr; // "下一步" of the class panel

protected:
    void showEvent(QShowEvent* e) override;
    QVector<QPair<int, QString>> listEntries(const imports::MappedSheet& sheet) override;
    imports::RunResult runRows(const imports::MappedSheet& sheet, const QVector<imports::ListedRow>& rows,
                               const imports::Progress& progress) override;
    bool withCancelled() const override { return true; }
    QVector<QPair<QString, QString>> fieldsLeftOut() const override;

private:
    void takeClass(int key);
    int m_classId = 0;
    QString m_classCode;
};

class PartyImportForm : public MappedImportForm {
    Q_OBJECT
protected:
    PartyImportForm(QWidget* parent, PartyKind kind);
    QVector<QPair<int, QString>> listEntries(const imports::MappedSheet& sheet) override;
    imports::RunResult runRows(const imports::MappedSheet& sheet, const QVector<imports::ListedRow>& rows,
                               const imports::Progress& progress) override;

private:
    PartyKind m_kind;
};

class TF_Ghsgl_Import : public PartyImportForm {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Import(QWidget* parent = nullptr) : PartyImportForm(parent, PartyKind::Supplier) {}
};

class TF_Khgl_Import : public PartyImportForm {
    Q_OBJECT
public:
    explicit TF_Khgl_Import(QWidget* parent = nullptr) : PartyImportForm(parent, PartyKind::Customer) {}
};

// "商品辅助单位数据导入": fixed columns, every row checked and staged first.
class TF_Spxxgl_ImportFzdw : public forms::StagedImportForm {
    Q_OBJECT
public:
    explicit TF_Spxxgl_ImportFzdw(QWidget* parent = nullptr);

protected:
    imports::StageResult stage(const imports::Sheet& sheet, const imports::Progress& progress) override;
    imports::RunResult write(const imports::Progress& progress) override;
};

extern TF_Spxxgl_Import* F_Spxxgl_Import;
extern TF_Ghsgl_Import* F_Ghsgl_Import;
extern TF_Khgl_Import* F_Khgl_Import;
extern TF_Spxxgl_ImportFzdw* F_Spxxgl_ImportFzdw;
