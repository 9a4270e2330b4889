// The help hub "软件帮助": the help pages that ship beside the program, read
// in the hub itself, and the buttons for technical support, the daily tip,
// the about box and today's reminders.
#pragma once

#include "shell/hub.h"

class QTabWidget;
class QTextBrowser;
class QUrl;

class TF_Rjbz : public shell::HubFormBase {
    Q_OBJECT
public:
    explicit TF_Rjbz(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;           // "在线帮助"
    QWidget* TabSheet2;           // "软件帮助", hidden
    QTextBrowser* WebBrowser1;
    QTextBrowser* WebBrowser2;

    // Shows the first page with the help page readme.htm, afresh.
    void FormActivate();
    // A link of a help page: another local page opens in the hub, anything
    // else (web pages, mail addresses, other files) with the desktop.
    void linkClicked(QTextBrowser* browser, const QUrl& url);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void showHomePage();
};

extern TF_Rjbz* F_Rjbz;
