/*
 * Adds the invoice fields and the whole-return button to the base entry window, and carries a
 * source number from the opening arguments to the moment the window shows. setFormArgs stores the
 * number, showEvent passes it once to the subclass's takeWholeReturn, and done drops both that
 * number and m_source. The arguments therefore have to be set before the window is shown.
 * sourceQueryOpen stands apart from this path and looks through the application's top-level
 * windows for a visible query by object name.
 */
#include "documents/returnform.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace documents {

ReturnDocumentForm::ReturnDocumentForm(QWidget* parent, const DocumentKind& kind, const QString& objectName,
                                       const QString& wholeCaption, int wholeWidth)
    : DocumentForm(parent, kind, objectName) {
    QGridLayout* g = bottomGrid();
    const int row = extrasRow();
    lblFp = new QLabel(QStringLiteral("发票号："), cxTab1);
    g->addWidget(lblFp, row, 0, Qt::AlignRight);
    tfpno = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpno"), 32);
    g->addWidget(tfpno, row, 1);
    lblFpje = new QLabel(QStringLiteral("发票金额："), cxTab1);
    g->addWidget(lblFpje, row, 2, Qt::AlignRight);
    tfpje = forms::MakeLineEdit(cxTab1, QStringLiteral("tfpje"), 20);
    lblFp->setBuddy(tfpno);
    lblFpje->setBuddy(tfpje);  // its caption names it when refused
    g->addWidget(tfpje, row, 3);
    btnZdth = forms::MakeButton(cxTab1, QStringLiteral("btnZdth"), wholeCaption, wholeWidth);
    entryButtonRow()->insertWidget(1, btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, [this] { btnZdthClick(); });
}

void ReturnDocumentForm::setFormArgs(const forms::FormArgs& args) {
    // A mode other than zdth empties the number, so a window opened again without a source does
    // not repeat an earlier whole return.
    m_wholeReturn = args.mode == QLatin1String("zdth") ? args.key.toString() : QString();
}

void ReturnDocumentForm::resetExtras() {
    tfpno->clear();
    btnZdth->setEnabled(kind().addGoods.allowed());
    const bool invoices = IsTrue(cs_kp);
    for (QWidget* w : {static_cast<QWidget*>(tfpno), static_cast<QWidget*>(tfpje), static_cast<QWidget*>(lblFp),
                       static_cast<QWidget*>(lblFpje)})
        w->setVisible(invoices);
    // With two or more entries the second one (index 1) is chosen. With fewer, the current index
    // is set to itself and nothing changes.
    comJsfs->setCurrentIndex(comJsfs->count() > 1 ? 1 : comJsfs->currentIndex());
}

void ReturnDocumentForm::showEvent(QShowEvent* e) {
    DocumentForm::showEvent(e);
    if (m_wholeReturn.isEmpty()) return;
    // The number is copied and cleared before the call, so a further show event, even one arriving
    // while takeWholeReturn has a message box open, finds it empty and does not take the source
    // twice.
    const QString source = m_wholeReturn;
    m_wholeReturn.clear();
    takeWholeReturn(source);
}

void ReturnDocumentForm::done(int r) {
    m_source.clear();
    m_wholeReturn.clear();
    DocumentForm::done(r);
}

}  // namespace documents

bool documents::ReturnDocumentForm::sourceQueryOpen(const QString& queryForm, const QString& message) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == queryForm && w->isVisible()) {
            ui::Info(message);
            return true;
        }
    return false;
}

#include "moc_returnform.cpp"
