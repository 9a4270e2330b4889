// The hubs of the main window ("系统维护", "软件帮助"): forms that only
// dispatch. Each button is a row of a table: its caption and picture, who may
// press it, and the registered form it opens or what else it does.
#pragma once

#include "platform/ui/basedialog.h"
#include "shell/rolecatalogue.h"

#include <QString>
#include <QVector>
#include <functional>

class QGridLayout;
class QPushButton;
class QToolButton;

namespace shell {

struct HubButton {
    enum class Guard {
        None,   // anyone
        Right,  // the operator's role holds `right`; refused with "您没有权限进行" + refusal
        Admin,  // the administrator role only
    };
    const char* name;              // object name, "btnBackup"
    QString caption;               // "备份/恢复数据"
    QString glyph;                 // picture (shell/icons.h)
    Guard guard = Guard::None;
    RightRef right{"", 0};
    QString refusal;
    QString form;                  // registry key of the form it opens
    QString formCaption;           // caption the form gets before it shows ("" keeps its own)
    std::function<void()> action;  // what it does instead of opening a form
    bool shown = true;             // buttons that are not shown belong to the hub but stay hidden
};

// The text for a role other than the administrator's.
QString AdminOnlyText();

class HubFormBase : public ui::BaseDialog {
    Q_OBJECT
public:
    // Presses a button as a click does: the guard, then the form or action.
    void press(const QString& name);
    QToolButton* button(const QString& name) const;

    QPushButton* btnExit = nullptr;

protected:
    HubFormBase(QWidget* parent, const QString& objectName, const QString& title);
    // Lays the shown buttons out in `columns` columns of tiles; hidden ones
    // are made too (tests and later versions reach them by name).
    void addButtons(QGridLayout* grid, const QVector<HubButton>& buttons, int columns);
    // The button that closes the hub (Esc does the same).
    QPushButton* makeExitButton(const QString& caption);

private:
    QVector<HubButton> m_buttons;
    QVector<QToolButton*> m_tiles;
};

}  // namespace shell
