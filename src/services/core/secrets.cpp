/*
 * Encrypts and decrypts stored secrets with a key kept in a file. encryptSecret and decryptSecret
 * both obtain the key from installationKey, which looks in its cache, then in the file, and
 * creates the file if it cannot be opened. Losing or replacing that file makes every value
 * encrypted under it unreadable. Failures around the key throw, whereas a stored value that does
 * not decrypt is reported through the ok flag.
 */
#include "services/core/secrets.h"

#include "platform/os/paths.h"

#include <sodium.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace secrets {

namespace {

// The static runs sodium_init once and keeps its result, so after a failure every later call
// throws as well.
void ensureSecretsSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("The encryption library could not be initialised");
}

// Returns false only when the file cannot be opened, which lets the caller try to create it. A
// file of the wrong length throws instead, so no secret is encrypted under a broken key.
bool readKey(const QString& path, QByteArray& key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    key = f.readAll();
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        throw std::runtime_error("The secret key file of this installation is damaged: " + path.toStdString());
    // Keep the file to its owner even if someone loosened it.
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    return true;
}

// The installation key, read once per key file (tests switch program folders).
QByteArray installationKey() {
    // Keyed by path, so a changed program folder gets its own key. A key file replaced while the
    // program runs is not noticed, since the cached key is returned first.
    static QHash<QString, QByteArray> cache;
    const QString path = keyFilePath();
    auto it = cache.find(path);
    if (it != cache.end()) return *it;
    ensureSecretsSodium();
    QByteArray key;
    if (!readKey(path, key)) {
        // Created exclusively with owner-only rights; when another instance
        // won the race, its key is read instead.
        const QByteArray native = QFile::encodeName(path);
        // O_EXCL makes the open fail when the file exists, so an existing key is never
        // overwritten.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            QByteArray fresh(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
            randombytes_buf(fresh.data(), size_t(fresh.size()));
            const ssize_t n = ::write(fd, fresh.constData(), size_t(fresh.size()));
            ::fsync(fd);
            ::close(fd);
            // A partly written file is removed; left in place, its wrong length would make readKey
            // throw at each later start.
            if (n != fresh.size()) {
                ::unlink(native.constData());
                throw std::runtime_error("The secret key file could not be written: " + path.toStdString());
            }
            key = fresh;
            sodium_memzero(fresh.data(), size_t(fresh.size()));
        } else if (!readKey(path, key)) {
            // Reached when the file could be neither created nor opened for reading.
            throw std::runtime_error("The secret key file could not be created: " + path.toStdString());
        }
    }
    // Every failure above throws, so only a full-length key enters the cache.
    cache.insert(path, key);
    return key;
}

}  // namespace

QString keyFilePath() { return os::programPath(QStringLiteral("secret.key")); }

bool isEncrypted(const QString& stored) { return stored.startsWith(kEncryptedMark); }

QString encryptSecret(const QString& plain) {
    if (plain.isEmpty()) return QString();
    const QByteArray key = installationKey();
    QByteArray msg = plain.toUtf8();
    // Laid out as nonce (24 bytes), authentication tag (16) and ciphertext, which is as long as
    // the message. A 10-byte secret gives 50 bytes, or 68 base64 characters after the mark.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + msg.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A new random nonce for each call: reusing one under the same key would break secretbox's
    // secrecy. The same secret therefore gets a different stored text each time, so stored forms
    // cannot be compared for equality.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(msg.constData()),
                          static_cast<unsigned long long>(msg.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(msg.data(), size_t(msg.size()));
    return kEncryptedMark + QString::fromLatin1(box.toBase64());
}

QString decryptSecret(const QString& stored, bool* ok) {
    // Set first, so the early return for unmarked text already reports success.
    if (ok) *ok = true;
    if (!isEncrypted(stored)) return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kEncryptedMark.size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Fewer than 40 bytes cannot hold nonce and tag, and the plain size computed below would be
    // negative.
    if (box.size() < overhead) {
        if (ok) *ok = false;
        return QString();
    }
    const QByteArray key = installationKey();
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // The tag is verified as part of opening, so a changed byte or another key fails here and does
    // not yield garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - int(crypto_secretbox_NONCEBYTES)),
                                   nonce, reinterpret_cast<const unsigned char*>(key.constData())) != 0) {
        if (ok) *ok = false;
        return QString();
    }
    const QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return text;
}

QString maskedSecret(const QString& stored) {
    // Eight dots, whatever the length of the stored value.
    return stored.isEmpty() ? QString() : QString(8, QChar(0x25CF));
}

}  // namespace secrets
