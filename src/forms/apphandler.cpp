/*
 * Shows uncaught exceptions in a message box and lets the program run on, except for two database
 * failures, which end it through endProgram.
 */
#include "forms/apphandler.h"

#include "data/datamodule.h"
#include "data/dbcheck.h"
#include "platform/os/exceptions.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

namespace {
void endProgram() {
    // The data module may not exist yet when start-up fails; the exit code is 1 either way.
    if (F_DataModule) F_DataModule->requestTerminate();
    QCoreApplication::exit(1);
}
}  // namespace

void ApplicationEvents1Exception(QObject*, const std::exception& e) {
    if (const auto* refused = dynamic_cast<const schema::DatabaseRefused*>(&e)) {
        ui::MessageBox(refused->message(), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONERROR);
        endProgram();
        return;
    }
    // Lower-casing first lets the file name match in any letter case.
    const QString msg = QString::fromUtf8(e.what()).toLower();
    if (msg.contains(QLatin1String("jxc.mdb"))) {
        ui::MessageBox(QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！"), ui::kTitleSystem, ui::MB_OK);
        endProgram();
    } else {
        ui::MessageBox(msg, ui::kTitleSystem, ui::MB_OK);
    }
}

void InstallApplicationExceptionHandler() { os::setExceptionHandler(ApplicationEvents1Exception); }
