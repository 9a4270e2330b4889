/*
 * Shows the help page readme.htm inside the hub and offers the buttons that lead to the other help
 * windows. Each opening runs FormActivate, which hides the second tab and loads the page afresh in
 * the first browser. Clicked links of both browsers reach linkClicked, which asks isHelpPage
 * whether to load the target in place or hand it to the desktop.
 */
#include "shell/office/rjbz.h"

#include "platform/os/paths.h"
#include "platform/ui/desktop.h"
#include "forms/formregistry.h"
#include "data/para.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TF_Rjbz* F_Rjbz = nullptr;
REGISTER_FORM(TF_Rjbz, F_Rjbz);

namespace {

QTextBrowser* browser(QWidget* page, const char* name) {
    auto* b = new QTextBrowser(page);
    b->setObjectName(QString::fromLatin1(name));
    b->setOpenLinks(false);  // every link goes through linkClicked
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(b);
    return b;
}

// A web address fails the first test whatever its ending; a local or relative one passes with htm
// or html in upper or lower case. An empty path is a link such as "#part", a place within the
// current page.
bool isHelpPage(const QUrl& url) {
    if (!url.isLocalFile() && !url.isRelative()) return false;
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") || url.path().isEmpty();
}

}  // namespace

TF_Rjbz::TF_Rjbz(QWidget* parent) : HubFormBase(parent, QStringLiteral("F_Rjbz"), QStringLiteral("软件帮助")) {
    using G = shell::HubButton::Guard;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("在线帮助"));
    PageControl1->addTab(TabSheet2, QStringLiteral("软件帮助"));
    WebBrowser1 = browser(TabSheet1, "WebBrowser1");
    WebBrowser2 = browser(TabSheet2, "WebBrowser2");
    // The lambda captures the browser because anchorClicked passes only the address, and
    // linkClicked must resolve it against the page of the browser that was clicked.
    for (QTextBrowser* b : {WebBrowser1, WebBrowser2})
        connect(b, &QTextBrowser::anchorClicked, this, [this, b](const QUrl& url) { linkClicked(b, url); });

    const QVector<shell::HubButton> buttons = {
        {"btnJszc", QStringLiteral("技术支持"), QStringLiteral("help"), G::None, {"", 0}, {}, {}, {},
         [] { ui::OpenUrl(QUrl(HomePage)); }},
        {"btnMryt", QStringLiteral("每日一贴"), QStringLiteral("note"), G::None, {"", 0}, {}, QStringLiteral("TF_Mryt")},
        {"btnAbout", QStringLiteral("关于软件"), QStringLiteral("clinic"), G::None, {"", 0}, {}, QStringLiteral("TF_About")},
        {"btnSjtx", QStringLiteral("事件提醒"), QStringLiteral("alarm"), G::None, {"", 0}, {}, QStringLiteral("TF_Sjtx"),
         QStringLiteral("今日事件提醒")},
        // Kept in the hub but hidden.
        {"btnRjbz", QStringLiteral("软件帮助"), QStringLiteral("doc"), G::None, {"", 0}, {}, {}, {},
         [this] { showHomePage(); }, false},
        {"btnGuide", QStringLiteral("使用向导"), QStringLiteral("plan"), G::None, {"", 0}, {}, QStringLiteral("TF_Guide"),
         {}, {}, false},
        {"btnKhfk", QStringLiteral("客户反馈"), QStringLiteral("quote"), G::None, {"", 0}, {}, {}, {}, [] {}, false},
    };

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 14, 14, 14);
    h->setSpacing(14);
    h->addWidget(PageControl1, 1);
    auto* side = new QVBoxLayout;
    side->setSpacing(10);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    addButtons(grid, buttons, 1);
    side->addLayout(grid);
    side->addStretch(1);
    side->addWidget(makeExitButton(QStringLiteral("退出")));
    h->addLayout(side);
    resize(900, 620);
}

void TF_Rjbz::showEvent(QShowEvent* e) {
    HubFormBase::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not throw the reader back to the start page.
    if (!e->spontaneous()) FormActivate();
}

void TF_Rjbz::FormActivate() {
    // showHomePage makes this tab visible, so it is hidden again at each opening.
    PageControl1->setTabVisible(1, false);
    PageControl1->setCurrentIndex(0);
    const QString page = os::programPath(QStringLiteral("readme.htm"));
    if (QFileInfo::exists(page)) {
        WebBrowser1->clearHistory();
        WebBrowser1->setSource(QUrl());  // reload even when it shows the page already
        WebBrowser1->setSource(QUrl::fromLocalFile(page));
    } else {
        // The path is escaped because it becomes part of HTML text.
        WebBrowser1->setHtml(QStringLiteral("<p>找不到帮助文件 %1。</p>").arg(page.toHtmlEscaped()));
    }
}

void TF_Rjbz::showHomePage() {
    PageControl1->setTabVisible(1, true);
    PageControl1->setCurrentIndex(1);
    WebBrowser2->setHtml(QStringLiteral("<p>已在浏览器中打开 <a href=\"%1\">%1</a>。</p>").arg(HomePage.toHtmlEscaped()));
    ui::OpenUrl(QUrl(HomePage));
}

// Relative links are resolved against the page on display, so "pic/plan.pdf" becomes a full local
// address that the desktop can open.
void TF_Rjbz::linkClicked(QTextBrowser* b, const QUrl& url) {
    if (isHelpPage(url)) {
        b->setSource(b->source().resolved(url));
        return;
    }
    ui::OpenUrl(url.isRelative() ? b->source().resolved(url) : url);
}

#include "moc_rjbz.cpp"
