/*
 * Builds the about box as a frameless window of fixed size, with a picture label filling it and a
 * link label lying on top. The constructor creates and wires the labels but leaves them empty;
 * FormActivate fills in the picture and the link when the program shows the box. From then on the
 * event filter recolours the link as the pointer enters or leaves it.
 */
#include "shell/about.h"

#include "platform/ui/desktop.h"
#include "forms/formregistry.h"
#include "shell/loading.h"
#include "data/para.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

TF_About* F_About = nullptr;
REGISTER_FORM(TF_About, F_About);

TF_About::TF_About(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_About"));
    setWindowTitle(QStringLiteral("关于软件"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(454, 303);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(rect());
    lblHomePage = new QLabel(this);
    lblHomePage->setObjectName(QStringLiteral("lblHomePage"));
    lblHomePage->setCursor(Qt::PointingHandCursor);
    lblHomePage->setAttribute(Qt::WA_Hover);
    // Enter and Leave are delivered to the label itself, so the dialog has to watch them through
    // eventFilter.
    lblHomePage->installEventFilter(this);
    connect(lblHomePage, &QLabel::linkActivated, this, [](const QString& link) { ui::OpenUrl(QUrl(link)); });
}

void TF_About::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (e->spontaneous()) return;
    // On an available area of 1920x1040 at 0,0 the two centres are 959,519 and 226,151, so the box
    // moves to 733,368.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    FormActivate();
}

void TF_About::FormActivate() {
    EnsureBrandConstants();
    Image1->setPixmap(TF_Loading::brandPicture(size()));
    // The text must be set before adjustSize(), which measures it.
    showLink(false);
    lblHomePage->adjustSize();
    lblHomePage->move(34, height() - 62);
}

void TF_About::showLink(bool hovered) {
    // Underlined, red under the mouse pointer; its own colours, as it lies on the picture.
    lblHomePage->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline;\">%3</a>")
                             .arg(HomePage.toHtmlEscaped(), hovered ? QStringLiteral("#ff3b30") : QStringLiteral("#ffffff"),
                                  HomePage.toHtmlEscaped()));
}

bool TF_About::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lblHomePage && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        showLink(e->type() == QEvent::Enter);
    // The event is passed on, so the label still handles it.
    return ui::BaseDialog::eventFilter(watched, e);
}

void TF_About::mousePressEvent(QMouseEvent* e) {
    // A click on the picture closes the box (the link takes its own clicks).
    if (e->button() == Qt::LeftButton) reject();
}

#include "moc_about.cpp"
