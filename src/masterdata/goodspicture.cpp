#include "masterdata/goodspicture.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace pictures {

namespace {

const QString kRefusedChars = QStringLiteral("/\\:*?\"<>|");

Outcome unreadable() { return Outcome::refused(QStringLiteral("图片文件已损坏或格式无法识别，不能保存！")); }

bool ensureDir() { return QDir().mkpath(PictureDir()); }

Outcome writeJpeg(const QImage& image, const QString& target) {
    if (!ensureDir()) return Outcome::failed(QStringLiteral("不能创建图片文件夹：") + PictureDir());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "JPG") || !out.commit())
        return Outcome::failed(QStringLiteral("不能保存图片文件：") + target);
    return Outcome::done();
}

Outcome writeBytes(const QByteArray& bytes, const QString& target) {
    if (!ensureDir()) return Outcome::failed(QStringLiteral("不能创建图片文件夹：") + PictureDir());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Outcome::failed(QStringLiteral("不能保存图片文件：") + target);
    return Outcome::done();
}

}  // namespace

QString PictureDir() { return os::programPath(QStringLiteral("picture/")); }

bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name.size() > 128 || name.startsWith(QLatin1Char('.'))) return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c == QChar(0x7f) || kRefusedChars.contains(c)) return false;
    return true;
}

QString PicturePath(const QString& name) {
    return IsPlainName(name) ? PictureDir() + name + QStringLiteral(".jpg") : QString();
}

bool HasPicture(const QString& name) {
    const QString p = PicturePath(name);
    return !p.isEmpty() && QFileInfo(p).isFile();
}

QImage LoadPicture(const QString& name) {
    if (!HasPicture(name)) return {};
    QImageReader r(PicturePath(name));
    r.setAutoTransform(true);
    return r.read();
}

Outcome StorePicture(const QString& sourcePath, const QString& name) {
    const QString target = PicturePath(name);
    if (target.isEmpty()) return Outcome::refused(QStringLiteral("商品编号不能作为图片文件名，不能保存图片！"));
    const QFileInfo source(sourcePath);
    const QString ext = source.suffix().toLower();
    const bool jpeg = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
    if (!jpeg && ext != QLatin1String("bmp") && ext != QLatin1String("gif") && ext != QLatin1String("png"))
        return Outcome::refused(QStringLiteral("只能保存bmp、gif、jpg、jpeg、png格式的图片！"));
    if (!source.isFile()) return Outcome::refused(QStringLiteral("图片文件不存在：") + sourcePath);
    if (source.size() > kMaxSourceBytes) return Outcome::refused(QStringLiteral("图片文件不能超过20MB！"));
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) return Outcome::refused(QStringLiteral("不能读取图片文件：") + sourcePath);
    const QByteArray bytes = in.readAll();
    // The image is read whole first, so a damaged file writes nothing.
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull()) return unreadable();
    if (jpeg) {
        if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath()) return Outcome::done();
        return writeBytes(bytes, target);
    }
    return writeJpeg(image, target);
}

Outcome StoreImage(const QImage& image, const QString& name) {
    const QString target = PicturePath(name);
    if (target.isEmpty()) return Outcome::refused(QStringLiteral("商品编号不能作为图片文件名，不能保存图片！"));
    if (image.isNull()) return unreadable();
    return writeJpeg(image, target);
}

Outcome MovePicture(const QString& from, const QString& to) {
    const QString source = PicturePath(from);
    const QString target = PicturePath(to);
    if (target.isEmpty()) return Outcome::refused(QStringLiteral("商品编号不能作为图片文件名，不能保存图片！"));
    if (source.isEmpty() || !QFileInfo(source).isFile()) return Outcome::done();
    QFile::remove(target);
    if (!QFile::rename(source, target)) return Outcome::failed(QStringLiteral("不能保存图片文件：") + target);
    return Outcome::done();
}

bool DeletePicture(const QString& name) {
    const QString p = PicturePath(name);
    return !p.isEmpty() && QFile::exists(p) && QFile::remove(p);
}

}  // namespace pictures
