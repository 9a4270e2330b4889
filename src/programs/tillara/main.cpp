#include "data/dbo.h"
#include "platform/db/db.h"
#include "services/core/context.h"
#include "services/members/sms.h"
#include "services/terminal/checkout.h"
#include "services/terminal/till.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "forms/formregistry.h"
#include "shell/login.h"
#include "shell/skin.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    StartupOptions o;
    o.instanceName = QStringLiteral("TillaraInstance");
    o.createMainWindow = []() -> QWidget* { return nullptr; };
    o.startSession = [](QWidget*) {
        // A customer waits on each of the till's writes: it goes first when
        // it waits for the file's write lock beside a back office.
        MainDb()->setWritesFirst(true);
        TF_Skin::ChangeSkin(TF_Skin::FirstStoredSkin());
        FormParamC = QStringLiteral("PosLogin");
        TF_Login login(nullptr);
        // The goods a typed fragment is matched against are read beside while
        // the cashier logs in, so that the first look-up finds them read.
        ui::afterFirstPaint(&login, [] { till::PrepareGoodsLookup(); });
        const int rc = ui::showModal(&login);
        FormParamC.clear();
        if (rc != QDialog::Accepted || login.endsProgram()) return false;  // cancelled: the terminal ends
        if (!forms::IsFormRegistered(QStringLiteral("TF_PosMainForm"))) {
            ui::MessageBox(QStringLiteral("收银台界面尚未包含在本版本中，程序将退出。"), ui::kTitleSystem,
                           ui::MB_OK | ui::MB_ICONINFORMATION);
            return false;
        }
        // A member's consumption message follows each committed checkout.
        till::ConsumptionSmsHook() = [](const QString& saleNo, const QString& member, double taken) {
            sms::NotifyConsumption(saleNo, member, taken);
        };
        // The sales screen fills the till's screen.
        forms::OpenForm(QStringLiteral("TF_PosMainForm"), {},
                        [](QDialog* d) { d->setWindowState(d->windowState() | Qt::WindowMaximized); });
        return false;
    };
    return RunProgram(argc, argv, o);
}
