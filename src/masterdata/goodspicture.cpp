/*
 * Turns a name into a file path in the picture folder and reads, writes, moves and deletes the
 * JPEG there. PicturePath is the gate: it gives an empty path for a name that is not plain, and
 * each operation tests for that before touching a file. Storing first checks and decodes the
 * source, then writes through QSaveFile, so a failed write leaves an older picture as it was.
 */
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

// mkpath also succeeds when the folder already exists, so this can run before every write.
bool ensureDir() { return QDir().mkpath(PictureDir()); }

Outcome writeJpeg(const QImage& image, const QString& target) {
    if (!ensureDir()) return Outcome::failed(QStringLiteral("不能创建图片文件夹：") + PictureDir());
    // QSaveFile collects the data in a temporary file and replaces the target only in commit(),
    // which the || chain reaches only after encoding succeeded.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "JPG") || !out.commit())
        return Outcome::failed(QStringLiteral("不能保存图片文件：") + target);
    return Outcome::done();
}

Outcome writeBytes(const QByteArray& bytes, const QString& target) {
    if (!ensureDir()) return Outcome::failed(QStringLiteral("不能创建图片文件夹：") + PictureDir());
    QSaveFile out(target);
    // A short write counts as a failure too, so a truncated copy is never committed.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Outcome::failed(QStringLiteral("不能保存图片文件：") + target);
    return Outcome::done();
}

}  // namespace

QString PictureDir() { return os::programPath(QStringLiteral("picture/")); }

bool IsPlainName(const QString& name) {
    // The size counts UTF-16 units, before ".jpg" is added. "1001" passes, "A/1" and ".a" do not.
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
    // isFile() keeps a folder that happens to bear the name from counting as a picture.
    return !p.isEmpty() && QFileInfo(p).isFile();
}

QImage LoadPicture(const QString& name) {
    if (!HasPicture(name)) return {};
    QImageReader r(PicturePath(name));
    // JPEG sources are stored byte for byte, so a rotation noted in their metadata has to be
    // applied on reading.
    r.setAutoTransform(true);
    return r.read();
}

namespace {

// A source file read whole and decoded, or the refusal.
struct Source {
    // Set only on refusal: readSource relies on a default-built Outcome being ok().
    Outcome outcome;
    QByteArray bytes;
    QImage image;
    bool jpeg = false;
};

Source readSource(const QString& sourcePath) {
    Source s;
    const QFileInfo source(sourcePath);
    // Lower-cased, so "A.JPG" is treated like "a.jpg".
    const QString ext = source.suffix().toLower();
    s.jpeg = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
    if (!s.jpeg && ext != QLatin1String("bmp") && ext != QLatin1String("gif") && ext != QLatin1String("png")) {
        s.outcome = Outcome::refused(QStringLiteral("只能保存bmp、gif、jpg、jpeg、png格式的图片！"));
        return s;
    }
    if (!source.isFile()) {
        s.outcome = Outcome::refused(QStringLiteral("图片文件不存在：") + sourcePath);
        return s;
    }
    // Checked before readAll() so an oversized file is not loaded; exactly 20971520 bytes still
    // passes.
    if (source.size() > kMaxSourceBytes) {
        s.outcome = Outcome::refused(QStringLiteral("图片文件不能超过20MB！"));
        return s;
    }
    QFile in(sourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        s.outcome = Outcome::refused(QStringLiteral("不能读取图片文件：") + sourcePath);
        return s;
    }
    s.bytes = in.readAll();
    // The image is decoded whole first, so a damaged file writes nothing.
    if (!s.image.loadFromData(s.bytes) || s.image.isNull()) s.outcome = unreadable();
    return s;
}

}  // namespace

Outcome CheckSource(const QString& sourcePath) { return readSource(sourcePath).outcome; }

Outcome StorePicture(const QString& sourcePath, const QString& name) {
    const QString target = PicturePath(name);
    if (target.isEmpty()) return Outcome::refused(QStringLiteral("商品编号不能作为图片文件名，不能保存图片！"));
    const Source s = readSource(sourcePath);
    if (!s.outcome.ok()) return s.outcome;
    if (s.jpeg) {
        // Source and target may be the same file, and then there is nothing to write. A target
        // that does not exist yet has an empty canonical path, which cannot equal that of the
        // source just read.
        if (QFileInfo(target).canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath()) return Outcome::done();
        return writeBytes(s.bytes, target);
    }
    return writeJpeg(s.image, target);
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
    // No source picture is a normal case and counts as done, so callers can move without asking
    // first.
    if (source.isEmpty() || !QFileInfo(source).isFile()) return Outcome::done();
    // QFile::rename does not overwrite an existing file, so the older picture has to go first.
    QFile::remove(target);
    if (!QFile::rename(source, target)) return Outcome::failed(QStringLiteral("不能保存图片文件：") + target);
    return Outcome::done();
}

bool DeletePicture(const QString& name) {
    const QString p = PicturePath(name);
    // Also false when the name is not plain or the removal fails.
    return !p.isEmpty() && QFile::exists(p) && QFile::remove(p);
}

}  // namespace pictures
