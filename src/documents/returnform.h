// The return window of the kit: a document window whose entry takes the
// invoice number and amount (shown with cs_kp), settles the rest to the
// party's account, and returns a whole source document ("整单退货"): the
// window's own button chooses it, or the window is opened with
// {"zdth", number} and takes it when it shows. The source stays with the
// entry until it is saved or the window closes. A kind's return window adds
// how it chooses and copies its source (btnZdthClick, takeWholeReturn).
#pragma once

#include "documents/docform.h"
#include "forms/formregistry.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace documents {

class ReturnDocumentForm : public DocumentForm, public forms::FormWithArgs {
    Q_OBJECT
public:
    // Opened with {"zdth", source number}: the source is returned as a
    // whole when the form shows.
    void setFormArgs(const forms::FormArgs& args) override;
    // The whole-return button: a source chosen and returned as a whole into
    // this (empty) entry.
    virtual bool btnZdthClick() = 0;

    QLineEdit* tfpno = nullptr;
    QLineEdit* tfpje = nullptr;
    QLabel* lblFp = nullptr;
    QLabel* lblFpje = nullptr;
    QPushButton* btnZdth = nullptr;

protected:
    // The invoice fields in the first row of the kind's own fields; the
    // whole-return button (`wholeCaption`, at least `wholeWidth` wide)
    // after the first of the entry's buttons.
    ReturnDocumentForm(QWidget* parent, const DocumentKind& kind, const QString& objectName, const QString& wholeCaption,
                       int wholeWidth);

    // The source's lines copied into the entry with its header's values;
    // false (and told) when refused.
    virtual bool takeWholeReturn(const QString& sourceNo) = 0;

    // A new entry: no invoice number, the invoice fields shown with cs_kp,
    // the whole return offered with the right to add goods, the rest settled
    // to the party's account.
    void resetExtras() override;
    void showEvent(QShowEvent* e) override;
    // The source prepared for a whole return stays unmarked when the return
    // is not saved.
    void done(int r) override;
    // The query that chooses the source (its form's object name) is already
    // open elsewhere: told with `message`, and true.
    static bool sourceQueryOpen(const QString& queryForm, const QString& message);

    QString m_source;  // the source the entry returns as a whole ("" when none)

private:
    QString m_wholeReturn;  // handed over, taken when the form shows
};

}  // namespace documents
