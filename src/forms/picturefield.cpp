/*
 * Shows a picture scaled to fit a label, and lets the user choose a picture file whose path and
 * image go to the form.
 */
#include "forms/picturefield.h"

#include "forms/listform_tools.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace forms {

void ShowPicture(QLabel* label, const QImage& image) {
    if (image.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(image.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QString BrowsePicture(QWidget* parent, const QString& filter, QLineEdit* path, QLabel* label) {
    const QString file = AskOpenFileName(parent, QStringLiteral("选择图片"), filter);
    if (file.isEmpty()) return file;
    path->setText(file);
    QImageReader reader(file);
    // An unreadable file gives a null image, so the label is cleared while the path stays.
    ShowPicture(label, reader.read());
    return file;
}

}  // namespace forms
