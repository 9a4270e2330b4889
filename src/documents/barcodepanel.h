// The floating barcode panel of a document's entry page: "条码：" takes
// codes from a scanner or the keyboard, and each Enter hands the trimmed
// code to the form (scanned), which adds a line or one more unit. Its menu
// holds the two switches ("同一条码不能重复添加商品(&Y)", "添加完商品后打开修改窗口(&Z)",
// both off at first) and "隐藏条码输入面板(&X)"; the panel can be dragged by
// its caption.
#pragma once

#include <QFrame>
#include <QPoint>

class QAction;
class QLineEdit;
class QToolButton;

namespace documents {

class BarcodePanel : public QFrame {
    Q_OBJECT
public:
    explicit BarcodePanel(QWidget* parent);

    QLineEdit* tSptm = nullptr;
    QAction* actNoRepeat = nullptr;
    QAction* actOpenEditor = nullptr;
    QAction* actHide = nullptr;

    // A kind whose lines each take one source line (a goods issue) offers
    // no repeat switch: its menu is "隐藏条码输入面板(&Y)" and the editor switch.
    void offerRepeatSwitch(bool on);

    bool refuseDuplicates() const;
    bool openEditorAfterAdd() const;
    void clear();
    void focusEdit();
    // Enter in the edit (tests call it).
    void tSptmKeyDown();

signals:
    void scanned(const QString& code);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPoint m_grab;
};

}  // namespace documents
