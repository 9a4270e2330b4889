// A picture beside a record's fields: a label showing it scaled to fit, and
// a line edit with the path of a picture file the user chose.
#pragma once

#include <QString>

class QImage;
class QLabel;
class QLineEdit;
class QWidget;

namespace forms {

// Shows `image` scaled into `label`, its proportions kept; a null image
// clears the label.
void ShowPicture(QLabel* label, const QImage& image);

// Asks for a picture file ("选择图片", files of `filter`); the chosen path
// goes into `path` and its picture into `label`. The path, "" when cancelled.
QString BrowsePicture(QWidget* parent, const QString& filter, QLineEdit* path, QLabel* label);

}  // namespace forms
