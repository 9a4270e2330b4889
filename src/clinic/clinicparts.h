// What the clinic's windows share: the patient's labels at the top of the
// desk dialogs, the doctor and account boxes, a list whose rows are ticked
// in the open dialog (never in the table), the height rule of the lower
// panels, the dialog base that opens with its visit or patient and hands a
// result back, and the preview of a clinic document.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/clinic/clinicbase.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

namespace forms {
class PickerPanel;
}
namespace ui {
class DataGrid;
}

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace clinic_ui {

using clinic::Statement;

// Caption and value labels (a patient's, a goods item's) in rows of
// `columns` pairs; each value label is named by its key ("lName") and filled
// by set().
class InfoPanel : public QWidget {
    Q_OBJECT
public:
    struct Field {
        const char* key;  // the value label's object name
        QString caption;  // "姓名："
    };
    InfoPanel(QWidget* parent, const QVector<Field>& fields, int columns = 2);
    void set(const QString& key, const QString& text);
    QString text(const QString& key) const;
    QLabel* label(const QString& key) const { return m_values.value(key); }
    void clear();

private:
    QHash<QString, QLabel*> m_values;
};

// The doctors (operators with a_flag not 0, in id order), each carrying
// its fee as the item's code; "全部" last (code "-1") when `withAll`.
void FillDoctorBox(QComboBox* box, bool withAll);
// The doctor chosen in a filter box: "" for "全部".
QString ChosenDoctor(const QComboBox* box);
// The cash and bank accounts by name with their codes, in id order; the
// prepaid balance's account only when `withBalance`.
void FillAccountBox(QComboBox* box, bool withBalance);

// A caption at the right of its cell ("姓名：").
QLabel* Caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr);
// A box of fixed choices ("男", "女"), the first chosen.
QComboBox* ChoiceBox(QWidget* parent, const QString& name, const QStringList& items);
// A box of clinic parameters that also takes typed text (`maxLength`
// characters), with the "…" button of its parameter list beside it.
QHBoxLayout* ParameterBox(QWidget* parent, const QString& name, QComboBox** box, QPushButton** button, int maxLength);

// The lower panel of a clinic list: 245 pixels while the form is at most
// 650 high, else half of what is left above 260.
int LowerPanelHeight(int formHeight);

// Previews a clinic document: the template of `report/`, the variables of
// the print kind (SetDocumentPrintVariables; the company's only when the
// kind is empty) and the lines of `lineKind` (BuildPrintLinesSql).
void PreviewClinicDocument(QWidget* parent, const QString& templateFile, const QString& docNo,
                           const QString& lineKind, const QString& printKind, const QString& paymentTime = {});
// The prints of a visit the desks offer: the charge receipt (the lines paid
// at `paymentTime`, or every line), the prescription, the case record.
void PreviewChargeReceipt(QWidget* parent, const QString& visit, const QString& paymentTime = {});
void PreviewPrescription(QWidget* parent, const QString& visit);
void PreviewCaseRecord(QWidget* parent, const QString& visit);

// The patient's labels of the charge desk's and the pharmacy's dialogs:
// name, age, phone, sex, doctor, queue number, height and weight (when
// asked), native place, address; filled from the patient and the visit
// (when given).
InfoPanel* PatientLabels(QWidget* parent, bool heightAndWeight = true);
void ShowPatient(InfoPanel* panel, const QString& patient, const QString& visit = {});

// A list whose rows are ticked in the dialog that shows it: the first column
// holds the tick, the rows come from a statement, a filter hides rows
// without losing their ticks. The table is never written.
// The goods panel of the clinic's drug entry (the diagnosis, the walk-in
// counter) under its search box: code, name, unit, size and the
// stock of the default warehouse, searched by name, quick code and code.
forms::PickerPanel* GoodsPanel(QWidget* parent, QLineEdit* search);
// (Re)reads its goods.
void LoadGoodsPanel(forms::PickerPanel* panel);

// Shows the price and amount columns of `fields` only to an operator who
// may see sale prices.
void ShowSalePrices(ui::DataGrid* g, std::initializer_list<const char*> fields);

class TickList : public QWidget {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        int width = 80;
        QString format = {};  // a display format of numbers
    };
    TickList(QWidget* parent, const QString& objectName, const QString& tickCaption, std::initializer_list<Column> columns,
             const QString& keyField = QStringLiteral("id"));
    // Reads the rows (every tick cleared).
    void load(const QString& sql, const QVariantList& params = {});
    // Shows only the rows where one of `fields` contains one of `texts`
    // (every row when they are empty).
    void filter(const QStringList& fields, const QStringList& texts);
    int rowCount() const;
    int shownCount() const;
    // Ticks or unticks a row (by its place in the list) or every row.
    void setTicked(int row, bool on);
    void tickAll(bool on);
    bool ticked(int row) const;
    // The keys of the ticked rows in list order: all of them, or only
    // those shown now.
    QStringList tickedKeys() const;
    QStringList tickedShownKeys() const;
    // The sum of a numeric field over the ticked rows.
    double tickedSum(const QString& field) const;
    QString value(int row, const QString& field) const;
    // Shows or hides the column of a field.
    void setColumnVisible(const QString& field, bool on);
    QTableWidget* table() const { return m_table; }
    QLabel* footer() const { return m_footer; }

signals:
    void tickChanged();
    // A row was ticked or unticked by the user.
    void rowTicked(int row, bool on);

private:
    void updateFooter();
    QTableWidget* m_table;
    QLabel* m_footer;
    QVector<Column> m_columns;
    QString m_key;
    QStringList m_fields;             // the statement's fields
    QVector<QVector<QVariant>> m_rows;  // by field
    bool m_loading = false;
};

// The base of the clinic's dialogs: opened with arguments (a mode and the
// visit or patient they work on), activated as they show, answering a
// result when they saved.
class ClinicDialog : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    // Opens the dialog modally for `args`; its result ("" when nothing was
    // saved) comes back.
    QString openWith(const forms::FormArgs& args);
    void setFormArgs(const forms::FormArgs& args) override { m_args = args; }
    QVariant formResult() const override { return m_result.isEmpty() ? QVariant() : QVariant(m_result); }
    QString answer() const { return m_result; }
    const forms::FormArgs& args() const { return m_args; }
    QString key() const { return m_args.key.toString(); }
    // Run as the dialog shows (tests call it directly).
    virtual void FormActivate() = 0;

protected:
    using ui::BaseDialog::BaseDialog;
    void setAnswer(const QString& r) { m_result = r; }
    void showEvent(QShowEvent* e) override;

private:
    forms::FormArgs m_args;
    QString m_result;
};

// The dialogs of the pharmacy and the walk-in sale that hand out or take
// back chosen lines: the labels above, the lines with their ticks (held in
// the dialog), "全选", "保存(F5)" and "取消(Esc)". Only the lines shown are
// saved; the dialog answers "ok" when a line changed.
class TickDialog : public ClinicDialog {
    Q_OBJECT
public:
    InfoPanel* labels = nullptr;
    TickList* list = nullptr;
    QCheckBox* chkAll = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    void FormActivate() override;
    void btnSaveClick();

protected:
    TickDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& heading,
               InfoPanel* labels);
    // The number the dialog works on, its labels filled.
    virtual void showLabels() = 0;
    // The lines it shows (id first).
    virtual Statement lines() const = 0;
    // What is checked and asked before the chosen lines are saved (nothing
    // unless a dialog says so).
    virtual Checks checks(const QStringList& ids) const {
        Q_UNUSED(ids);
        return {};
    }
    // Saves the chosen lines; the message told after a save.
    virtual Outcome save(const QStringList& ids) = 0;
    virtual QString savedMessage() const = 0;
    void okPressed() override { btnSaveClick(); }
};

}  // namespace clinic_ui
