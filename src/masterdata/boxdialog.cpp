/*
 * Builds a dialog from an empty two-column grid above an OK and a cancel button, then grows it box
 * by box. Each add method takes the next grid row from m_rows and resizes the dialog to match, so
 * the boxes appear in the order of the calls. run() shows it modally and turns the result into a
 * yes or no.
 */
#include "masterdata/boxdialog.h"

#include "forms/listform_tools.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

BoxDialog::BoxDialog(QWidget* parent, const QString& objectName, const QString& title,
                               const QString& okCaption, const QString& cancelCaption)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* root = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    m_grid->setColumnStretch(1, 1);
    root->addLayout(m_grid);
    root->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), okCaption);
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), cancelCaption);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    // OK goes through the virtual okPressed(), so a dialog that overrides it to check its boxes is
    // asked on a click too.
    connect(btnOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(380, 120);
}

bool BoxDialog::run() { return ui::showModal(this) == QDialog::Accepted; }

namespace {
void addRow(QWidget* host, QGridLayout* g, int row, const QString& caption, QWidget* field) {
    auto* l = new QLabel(caption, host);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, 0);
    g->addWidget(field, row, 1);
}
}  // namespace

QLineEdit* BoxDialog::addText(const QString& caption, const QString& objectName, int maxLength) {
    QLineEdit* e = forms::MakeLineEdit(this, objectName, maxLength);
    addRow(this, m_grid, m_rows++, caption, e);
    // m_rows already counts the new row here: the second box gives a height of 120 + 34 * 2 = 188.
    resize(width(), 120 + 34 * m_rows);
    return e;
}

QComboBox* BoxDialog::addCombo(const QString& caption, const QString& objectName) {
    auto* c = new QComboBox(this);
    c->setObjectName(objectName);
    addRow(this, m_grid, m_rows++, caption, c);
    resize(width(), 120 + 34 * m_rows);
    return c;
}

// The note spans both columns and wraps; its base height of 140 instead of 120 leaves 20 more for
// the wrapped text.
void BoxDialog::addNote(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setProperty("role", QStringLiteral("hint"));
    m_grid->addWidget(l, m_rows++, 0, 1, 2);
    resize(width(), 140 + 34 * m_rows);
}

}  // namespace masterdata

#include "moc_boxdialog.cpp"
