// Pictures of goods and members: one JPEG file per name in the folder
// "picture" beside the programs ("<goods code>.jpg", "HY<member code>.jpg",
// "jxc.jpg" for a photograph of a record that has no code yet).
//
// Names come from codes people type, so only a name that makes a plain file
// name inside the folder is used; any other has no picture.
#pragma once

#include "services/core/outcome.h"

#include <QImage>
#include <QString>

namespace pictures {

// The largest source file stored.
inline constexpr qint64 kMaxSourceBytes = 20 * 1024 * 1024;
// The name of a photograph taken before the record has a code.
inline const QString kPendingName = QStringLiteral("jxc");

// The folder, with a trailing slash.
QString PictureDir();
// True when `name` + ".jpg" is a plain file name: not empty, no folder
// separators or characters file systems refuse, not starting with a dot.
bool IsPlainName(const QString& name);
// The full path of the picture of `name` ("" when the name is not plain).
QString PicturePath(const QString& name);
// The picture exists.
bool HasPicture(const QString& name);
// The picture, or a null image when it is missing or cannot be read.
QImage LoadPicture(const QString& name);

// Whether an image file can be stored as a picture (its kind, its size,
// whether it reads as an image): the check StorePicture makes first.
Outcome CheckSource(const QString& sourcePath);
// Stores an image file as the picture of `name`: a JPEG source (.jpg,
// .jpeg) as it is, a .bmp, .gif or .png source converted to JPEG. Refuses
// other kinds, a file over 20 MB and one that cannot be read as an image;
// the picture is written whole or not at all.
Outcome StorePicture(const QString& sourcePath, const QString& name);
// Stores an image (a camera frame) as the picture of `name`, as JPEG.
Outcome StoreImage(const QImage& image, const QString& name);
// Moves the picture of `from` to `to` (a photograph of a new record once it
// is saved), replacing an older one.
Outcome MovePicture(const QString& from, const QString& to);
// Deletes the picture; false when there was none.
bool DeletePicture(const QString& name);

}  // namespace pictures
