/*
 * Builds a small draggable frame that takes barcodes and emits each non-empty trimmed code through
 * scanned when Enter is pressed. The panel keeps no codes and does not clear its box after a scan;
 * the receiver calls clear and focusEdit, and asks the two menu switches through refuseDuplicates
 * and openEditorAfterAdd.
 */
#include "documents/barcodepanel.h"

#include "platform/ui/basedialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace documents {

BarcodePanel::BarcodePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlTm"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 4, 4, 4);
    h->addWidget(new QLabel(QStringLiteral("条码："), this));
    tSptm = new QLineEdit(this);
    tSptm->setObjectName(QStringLiteral("tSptm"));
    tSptm->setMaxLength(64);
    tSptm->setMinimumWidth(180);
    h->addWidget(tSptm, 1);
    auto* menuButton = new QToolButton(this);
    menuButton->setObjectName(QStringLiteral("btnTmMenu"));
    menuButton->setText(QStringLiteral("▼"));
    auto* menu = new QMenu(menuButton);
    actNoRepeat = menu->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
    actNoRepeat->setCheckable(true);
    actOpenEditor = menu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    actOpenEditor->setCheckable(true);
    menu->addSeparator();
    actHide = menu->addAction(QStringLiteral("隐藏条码输入面板(&X)"), this, &QWidget::hide);
    connect(menuButton, &QToolButton::clicked, this,
            [menuButton, menu] { menu->popup(menuButton->mapToGlobal(QPoint(-40, 13))); });
    h->addWidget(menuButton);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnTmClose"));
    close->setText(QStringLiteral("×"));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    h->addWidget(close);
    // A scanner ends each code with Enter and sends the next one to the same
    // box: the Enter is the scan's, never a move to the next control.
    connect(tSptm, &QLineEdit::returnPressed, this, &BarcodePanel::tSptmKeyDown);
    ui::keepEnter(tSptm);
    adjustSize();
}

void BarcodePanel::offerRepeatSwitch(bool on) {
    actNoRepeat->setVisible(on);
    // refuseDuplicates reads the check state whether or not the entry is visible, so a hidden
    // switch has to be unchecked too.
    if (!on) actNoRepeat->setChecked(false);
    actHide->setText(on ? QStringLiteral("隐藏条码输入面板(&X)") : QStringLiteral("隐藏条码输入面板(&Y)"));
}

bool BarcodePanel::refuseDuplicates() const { return actNoRepeat->isChecked(); }
bool BarcodePanel::openEditorAfterAdd() const { return actOpenEditor->isChecked(); }
void BarcodePanel::clear() { tSptm->clear(); }
void BarcodePanel::focusEdit() { tSptm->setFocus(); }

void BarcodePanel::tSptmKeyDown() {
    const QString code = tSptm->text().trimmed();
    if (!code.isEmpty()) emit scanned(code);
}

// The grab point is kept in panel coordinates, so the same spot of the panel stays under the mouse
// while it is dragged.
void BarcodePanel::mousePressEvent(QMouseEvent* e) { m_grab = e->position().toPoint(); }

void BarcodePanel::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton) || !parentWidget()) return;
    // Grabbed at (10, 5) with the mouse now at (30, 5), the panel moves 20 pixels to the right.
    // The inner qMax keeps the upper bound at 0 when the parent is smaller than the panel.
    QPoint p = mapToParent(e->position().toPoint() - m_grab);
    const QRect room = parentWidget()->rect();
    p.setX(qBound(0, p.x(), qMax(0, room.width() - width())));
    p.setY(qBound(0, p.y(), qMax(0, room.height() - height())));
    move(p);
}

void BarcodePanel::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    // At the left edge, above the entry page's bottom fields.
    if (parentWidget() && pos() == QPoint(0, 0)) {
        // Placed only while still at the origin, so a panel the user has dragged elsewhere keeps
        // its place when shown again. With a parent 800 high and a panel 40 high, y is 800 - 150 -
        // 40 = 610; a parent of up to 650 gives 388.
        const int y = parentWidget()->height() <= 650 ? 388 : parentWidget()->height() - 150 - height();
        move(16, qMax(0, y));
    }
    // The panel lies over its siblings outside any layout, so it has to be brought to the front.
    raise();
}

}  // namespace documents

#include "moc_barcodepanel.cpp"
