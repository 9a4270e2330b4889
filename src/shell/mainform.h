// The back office's main window: nine pages of menu buttons that open the
// business forms after checking the operator's right, the top bar, the
// status bar, and the three timers that run the program's background work.
#pragma once

#include "platform/ui/guard.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVector>

class QHBoxLayout;

class TF_MainForm : public QMainWindow, protected ui::GuardedConnections {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);
    ~TF_MainForm() override;

    // What one menu button does.
    enum class Kind { Form, Skin, Switch, Exit, PosPopup };
    struct MenuItem {
        QString caption;       // shown under the picture
        QString icon;          // glyph name (shell/icons.h)
        Kind kind = Kind::Form;
        QString form;          // registry key of the form opened
        QString module;        // rights module key; empty: no right needed
        QVector<int> rights;   // positions, any one suffices
        QString refusal;       // text after "您没有权限进行"
        QString setCaption;    // caption given to the form before it shows
        bool setParamB = false;  // FormParamB := "0" before it shows
    };
    // The item behind a button, popup entry or top-bar button name; nullptr when unknown.
    static const MenuItem* Item(const QString& buttonName);

    // The start-up login on its own (before the main window is made, so that
    // it shows as soon as the data module is connected): false when it was
    // cancelled.
    static bool StartupLogin();
    // Start of a session: applies the first stored skin, runs the start-up
    // login and, when it succeeds, shows the window and activates it. False
    // when the login was cancelled (the program then ends). `loggedIn`:
    // StartupLogin has let the operator in already.
    bool StartSession(bool loggedIn = false);

    // Handlers under the system's names.
    bool FormShow(bool loggedIn = false);
    void FormActivate();
    bool FormClose();  // the exit question; true when the program may end
    void FormKeyDown(int key);
    void menuClick(int page);  // menu1_btnClick ... menu9_btnClick
    void ButtonClick(const QString& buttonName);
    void btn_HbglClick();
    void RzStatusPane_HelpClick();
    void Timer1Timer();
    void TimerBackUpTimer();
    void TimeremailTimer();
    void dispMsg(const QString& what);
    void setBtnPosition() {}
    void backupDatabase();
    void deleteBackupFiles();

    // The automatic backup timer: on with the interval in hours, or off.
    // Asking for what already runs changes nothing.
    void ApplyBackupTimer(bool on, int hours);

    int currentPage() const { return m_page; }
    QTimer* Timer1;
    QTimer* TimerBackUp;
    QTimer* Timeremail;
    QMenu* PopupMenu_Pos;
    QLabel* RzStatusPane_Rj;
    QLabel* RzStatusPane_Admin;
    QLabel* RzClockStatus1;
    QLabel* RzStatusPane_Btns;
    QLabel* RzStatusPane_Help;
    QLabel* homeUrl;
    QLabel* homeUrl_Left;
    QLabel* titleLabel;
    QLabel* userChip;
    QStackedWidget* pages;

protected:
    using ui::GuardedConnections::connect;  // slots run under the exception guard
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTopBar(QWidget* host, QHBoxLayout* lay);
    QWidget* buildNavBar();
    QWidget* buildPage(int page);
    void ensurePage(int page);  // builds the page the first time it is asked for
    QToolButton* makeTile(const QString& name, QWidget* parent, bool big);
    QToolButton* makeShortcut(const QString& name, QWidget* parent);
    void relayoutFlow(int page);
    void setStatusPanes();
    void refreshCaption(const QString& shortName);
    void tickClock();
    void openSkin();
    // A dialog opened from the window, then the window's activation, as
    // when a modal dialog closes and the window becomes active again.
    int showModalAndActivate(QDialog* dlg);
    QToolButton* btn(const QString& name) const { return m_buttons.value(name); }
    void show_(const QString& name, bool on);

    QHash<QString, QToolButton*> m_buttons;
    QVector<QToolButton*> m_navButtons;      // by page number - 1
    QHash<int, QStringList> m_flowButtons;   // flow buttons of each page, in order
    QHash<int, QLayout*> m_flowLayouts;
    QHash<int, QStringList> m_flowCaptions;  // img_MenuN_Center... of each page
    QVector<bool> m_pageBuilt;               // by page number - 1
    QTimer* m_clock;
    int m_page = 0;
    bool m_backupOn = false;
    qint64 m_backupMs = -1;
    bool m_exitConfirmed = false;
    bool m_shown = false;
};

extern TF_MainForm* F_MainForm;
