/*
 * Carries one editor dialog through its life: mode and key are set, showing the dialog loads the
 * bound fields, and saving writes them back and closes it. The mode decides the title, whether a
 * row is read, and whether storeBinding inserts or updates. The binding also remembers the clean
 * values against which a cancel decides if there is anything to ask about.
 */
#include "forms/editform.h"

#include "data/dbo.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

EditFormBase::EditFormBase(QWidget* parent, const QString& objectName, const QString& addTitle,
                           const QString& modiTitle, const QString& table, const QMargins& margins)
    : ui::BaseDialog(parent), m_addTitle(addTitle), m_modiTitle(modiTitle), m_binding(table) {
    setObjectName(objectName);
    setWindowTitle(addTitle);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(margins);
    m_root->setSpacing(10);
}

void EditFormBase::setMode(Mode mode, const QVariant& key) {
    m_mode = mode;
    // A key passed along with Add is dropped, so key() is valid only for a row being modified.
    m_key = mode == Mode::Modify ? key : QVariant();
}

int EditFormBase::openEditor(Mode mode, const QVariant& key) {
    setMode(mode, key);
    return ui::showModal(this);
}

void EditFormBase::FormActivate() {
    setWindowTitle(isModi() ? m_modiTitle : m_addTitle);
    onActivate();
    // Adding, or a form without a table, works from an empty row.
    m_row = isModi() && !table().isEmpty() ? ReadRow(table(), m_key) : RowValues();
    if (isModi())
        m_binding.load(m_row);
    else
        m_binding.reset();
    onLoaded();
    // Has to come last: values that onLoaded() puts into bound fields would otherwise count as
    // changes by the user.
    m_binding.markClean();
}

void EditFormBase::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Loading again then would throw away what was typed.
    if (!e->spontaneous()) FormActivate();
}

void EditFormBase::cancelPressed() {
    if (!m_closeQuestion.isEmpty() && dirty()) {
        if (ui::Ask(m_closeQuestion)) {
            // Closing is left to the save. If one of its checks fails, the dialog stays open with
            // the input intact, since reject() is not reached.
            okPressed();
            return;
        }
    }
    reject();
}

QHBoxLayout* EditFormBase::addOkCancelRow() {
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 96);
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"), 96);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    m_root->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    return row;
}

void EditFormBase::addField(QGridLayout* g, int row, int col, const QString& caption, QWidget* field, QLayout* holder,
                            int span) {
    auto* l = new QLabel(caption, g->parentWidget());
    l->setBuddy(field);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(l, row, col);
    if (holder)
        g->addLayout(holder, row, col + 1, 1, span);
    else
        g->addWidget(field, row, col + 1, 1, span);
}

bool EditFormBase::checkBinding() {
    const forms::Binding::Failure f = m_binding.check(isModi() ? m_key : QVariant());
    return check(!f, f.widget, f.message);
}

QVariant EditFormBase::storeBinding(const ColumnValues& alsoOnInsert, const ColumnValues& alsoOnUpdate) {
    ColumnValues values = m_binding.values();
    if (!isModi()) return InsertRowValues(table(), values + alsoOnInsert);
    UpdateRowValues(table(), m_key, values + alsoOnUpdate);
    return m_key;
}

void EditFormBase::finishSave(const QVariant& id) {
    // After an insert the form becomes a Modify form of the new row before saved() goes out, so
    // handlers that ask for mode() or key() already see that row.
    if (!isModi()) setMode(Mode::Modify, id);
    m_binding.markClean();
    emit saved(id);
    accept();
}

bool EditFormBase::check(bool ok, QWidget* focus, const QString& message) {
    if (ok) return true;
    ui::Info(message);
    if (focus) focus->setFocus();
    return false;
}

bool EditFormBase::requireText(QLineEdit* field, const QString& message) {
    return check(!field->text().trimmed().isEmpty(), field, message);
}

bool EditFormBase::requireNone(const QString& sql, const QVariantList& params, QWidget* focus, const QString& message) {
    // Only the emptiness of the scalar is tested, so the statement should select something that is
    // never blank, such as the constant 1.
    return check(ExecScalar(sql, params).isEmpty(), focus, message);
}

bool EditFormBase::requireRight(bool allowed, const QString& what) {
    if (!allowed) forms::ShowNoRight(what);
    return allowed;
}

#include "moc_editform.cpp"
