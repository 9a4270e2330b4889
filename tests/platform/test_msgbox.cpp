// Message boxes show their whole title, however short their text.
#include "platform/ui/msgbox.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <gtest/gtest.h>

TEST(MessageBoxLook, AShortTextKeepsTheWholeTitle) {
    for (const QString& title : {QStringLiteral("系统提示"), QStringLiteral("提醒")}) {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(QStringLiteral("好"));
        box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        ui::FitMessageBoxTitle(box);
        // The bound is measured with the box's own font, so it follows whatever font the platform
        // gives. With a one-character text and one button, the title has to set the width.
        const int need = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 140;
        EXPECT_GE(box.sizeHint().width(), need) << box.windowTitle().toStdString();
    }
}
