/*
 * Builds forms made of tile buttons and carries out what a pressed tile stands for. addButtons()
 * keeps each description beside its tile, and a click comes back to press() with the button's
 * name, which finds the description, checks its guard and then runs its action or opens its form.
 * Names must be unique within a form, since both press() and button() stop at the first match.
 */
#include "shell/hub.h"

#include "services/core/context.h"
#include "platform/ui/msgbox.h"
#include "shell/adminutil.h"
#include "forms/formregistry.h"
#include "shell/icons.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace shell {

QString AdminOnlyText() { return QStringLiteral("只有系统管理员才能使用此功能！"); }

HubFormBase::HubFormBase(QWidget* parent, const QString& objectName, const QString& title) : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
}

void HubFormBase::addButtons(QGridLayout* grid, const QVector<HubButton>& buttons, int columns) {
    int shown = 0;
    for (const HubButton& b : buttons) {
        auto* t = new QToolButton(this);
        const QString name = QString::fromLatin1(b.name);
        t->setObjectName(name);
        t->setProperty("role", QStringLiteral("tile"));
        t->setText(b.caption);
        t->setIcon(TileIcon(b.glyph, QColor(0x3d, 0x7e, 0xb5)));
        t->setIconSize(QSize(40, 40));
        t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        t->setCursor(Qt::PointingHandCursor);
        t->setFixedSize(118, 96);
        connect(t, &QToolButton::clicked, this, [this, name] { press(name); });
        m_buttons.push_back(b);
        m_tiles.push_back(t);
        // A hidden button is still recorded, so button() finds it, but it takes no cell and leaves
        // no gap. With 4 columns, the sixth visible tile (shown = 5) lands in row 1, column 1.
        if (!b.shown) {
            t->setVisible(false);
            continue;
        }
        grid->addWidget(t, shown / columns, shown % columns);
        ++shown;
    }
}

QPushButton* HubFormBase::makeExitButton(const QString& caption) {
    btnExit = new QPushButton(caption, this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could trigger the
    // exit.
    btnExit->setAutoDefault(false);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    return btnExit;
}

QToolButton* HubFormBase::button(const QString& name) const {
    for (QToolButton* t : m_tiles)
        if (t->objectName() == name) return t;
    return nullptr;
}

// The guard is checked before either route, so a refused press runs no action and opens no form.
// An action takes precedence over the form key, and an unknown name does nothing.
void HubFormBase::press(const QString& name) {
    for (const HubButton& b : m_buttons) {
        if (QLatin1String(b.name) != name) continue;
        switch (b.guard) {
            case HubButton::Guard::None: break;
            case HubButton::Guard::Right:
                if (!HasRight(b.right)) {
                    ShowNoRight(b.refusal);
                    return;
                }
                break;
            case HubButton::Guard::Admin:
                if (CurrentRoleCode != kBuiltinRoleCode) {
                    ui::Info(AdminOnlyText());
                    return;
                }
                break;
        }
        if (b.action) {
            b.action();
            return;
        }
        // Copied so that the lambda holds its own text instead of referring to the entry in
        // m_buttons. An empty formCaption leaves the form's own title in place.
        const QString caption = b.formCaption;
        forms::OpenForm(b.form, b.caption, [caption](QDialog* d) {
            if (!caption.isEmpty()) d->setWindowTitle(caption);
        });
        return;
    }
}

}  // namespace shell

#include "moc_hub.cpp"
