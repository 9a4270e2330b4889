/*
 * Saves pictures of the whole primary screen, not of single windows. takeDialog only registers an
 * answer with the scripted modals; the picture is taken later, when such a dialog opens.
 */
#include "support/screenshots.h"

#include "support/scripted.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

namespace testing_support {

ScreenShots::ScreenShots(const QString& prefix)
    : m_folder(QString::fromLocal8Bit(qgetenv("STOCKARA_SHOTS"))), m_prefix(prefix),
      m_screen(QGuiApplication::primaryScreen()) {}

bool ScreenShots::wanted() const {
    // take uses the screen and the folder unchecked, so callers ask this first.
    return !m_folder.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen") && m_screen;
}

void ScreenShots::take(const QString& name) const {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QTest::qWait(200);
    const QString size = QStringLiteral("%1x%2").arg(m_screen->size().width()).arg(m_screen->size().height());
    m_screen->grabWindow(0).save(QDir(m_folder).filePath(QStringLiteral("%1-%2-%3.png").arg(m_prefix, size, name)));
}

void ScreenShots::takeDialog(ScriptedModals& modals, const char* dialogClass, const char* name,
                             std::function<void(QDialog*)> prepare) const {
    // The handler keeps `this` and the `name` pointer, so both must outlive the last dialog it
    // answers.
    modals.on(QString::fromLatin1(dialogClass), [this, name, prepare = std::move(prepare)](QDialog* d) {
        d->show();
        if (prepare) prepare(d);
        take(QString::fromLatin1(name));
        d->hide();
        return int(QDialog::Rejected);
    });
}

}  // namespace testing_support
