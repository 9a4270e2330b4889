// The base of the finance windows' entry dialogs (vouchers, expenses and
// income, asset movements): opened through the form registry with their
// mode and the row they work on (forms::FormArgs), filled again each time
// they show, a grid of captioned fields, the closing row ("确定(F5)", an
// optional "打印(F4)" that F4 presses, "退出(Esc)"), and the result handed
// back to the opener.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/finance/auditatsave.h"

class QComboBox;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace finance_forms {

class EntryDialog : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    QPushButton* btnOK = nullptr;    // the confirming button
    QPushButton* btnPrin = nullptr;  // "打印(F4)", when the dialog prints
    QPushButton* btnExit = nullptr;  // "退出(Esc)"

    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_result; }
    // Fills the dialog for its mode (run as it shows; tests call it).
    virtual void FormActivate() = 0;
    virtual void btnOKClick() = 0;
    // "打印(F4)"; nothing while the button is hidden.
    virtual void btnPrinClick() {}

protected:
    // `defaultMode`: the mode when the opener gives none.
    EntryDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& defaultMode);
    QString mode() const { return m_mode; }
    qint64 key() const { return m_key; }
    void setResult(const QVariant& r) { m_result = r; }
    QVBoxLayout* rootLayout() const { return m_root; }
    // The fields' grid: a caption right-aligned at (row, col) and the field
    // (with `beside` after it, when given) at (row, col + 1) over `span`
    // columns.
    void addField(int row, int col, const QString& caption, QWidget* field, QWidget* beside = nullptr, int span = 1);
    QGridLayout* fieldGrid() const { return m_grid; }
    // The closing row, after the fields and a stretch.
    void addButtons(const QString& okCaption, bool withPrint);
    // A fixed-list box with its object name.
    QComboBox* makeCombo(const QString& objectName);

public:
    // Tells what a save answered: its refusal or failure, or the notice of
    // an audit at save left undone; true when it saved.
    static bool tellSave(const finance::FinanceSaved& s);

protected:

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOKClick(); }

private:
    QVBoxLayout* m_root = nullptr;
    QGridLayout* m_grid = nullptr;
    QString m_defaultMode;
    QString m_mode;
    qint64 m_key = 0;
    QVariant m_result;
};

}  // namespace finance_forms
