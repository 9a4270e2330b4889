/*
 * Builds the common frame of the tool dialogs: an explanation panel, an initially empty form
 * layout that derived classes fill through addField() or fieldsLayout(), a stretch, and the button
 * row whose save button runs okPressed().
 */
#include "forms/tooldialog.h"

#include "forms/listform_tools.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace forms {

ToolDialogBase::ToolDialogBase(QWidget* parent, const QString& objectName, const QString& title,
                               const QString& panelTitle, const QString& panelText, const QSize& size)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    resize(size);
    auto* v = new QVBoxLayout(this);
    auto* panel = new QGroupBox(panelTitle, this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* pv = new QVBoxLayout(panel);
    auto* text = new QLabel(panelText, panel);
    text->setWordWrap(true);
    pv->addWidget(text);
    v->addWidget(panel);
    // Placed before the stretch, so rows added later by a derived class still stand directly under
    // the panel.
    m_fields = new QFormLayout;
    v->addLayout(m_fields);
    v->addStretch();
    AddDialogButtons(this, v, btnSave, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"), btnExit,
                     QStringLiteral("btnExit"));
    // btnSave is null until AddDialogButtons() has created it, so the connection has to follow.
    connect(btnSave, &QPushButton::clicked, this, [this] { okPressed(); });
}

void ToolDialogBase::addField(const QString& caption, QWidget* field) { m_fields->addRow(caption, field); }

}  // namespace forms

#include "moc_tooldialog.cpp"
