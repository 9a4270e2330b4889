/*
 * Builds the system maintenance hub, a dialog of buttons that lead to other forms. The constructor
 * describes each button as one row of a table and hands the table to addButtons, which works with
 * the grid placed under the title. Most rows name the form to open; the branch row instead runs a
 * handler that pops up a menu filled earlier in the constructor. Forms are named by strings, so
 * the compiler does not notice a misspelt one.
 */
#include "shell/admin/xtwh.h"

#include "forms/formregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_Xtwh* F_Xtwh = nullptr;
REGISTER_FORM(TF_Xtwh, F_Xtwh);

TF_Xtwh::TF_Xtwh(QWidget* parent) : HubFormBase(parent, QStringLiteral("F_Xtwh"), QStringLiteral("系统维护")) {
    using G = shell::HubButton::Guard;
    PopupMenu_Fd = new QMenu(this);
    PopupMenu_Fd->setObjectName(QStringLiteral("PopupMenu_Fd"));
    // The inner lambda copies form, since it runs on a later click, when the references openItem
    // was called with are gone. Passing this as context ends the connection with the dialog.
    auto openItem = [this](const char* name, const QString& caption, const QString& form) {
        QAction* a = PopupMenu_Fd->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [form] { forms::OpenForm(form); });
    };
    openItem("btnFdsz", QStringLiteral("分店名设置(&Y)"), QStringLiteral("TF_Fdsz"));
    openItem("btnFdExport", QStringLiteral("本店数据导出(&Z)"), QStringLiteral("TF_FdExport"));

    // Fields are positional, so a row that sets a late one must fill those before it: btnZpgl
    // passes two empty braces to reach its closing false. Rows with G::Right name a right and a
    // message text; G::Admin and G::None rows leave both empty.
    const QVector<shell::HubButton> buttons = {
        {"btnBackup", QStringLiteral("备份/恢复数据"), QStringLiteral("inbox"), G::Right, shell::kRightBackup,
         QStringLiteral("备份/恢复数据库！"), QStringLiteral("TF_Backup")},
        {"btnSjql", QStringLiteral("软件数据清理"), QStringLiteral("loss"), G::Admin, {"", 0}, {},
         QStringLiteral("TF_Sjql"), QStringLiteral("软件数据清理(系统初始化)")},
        {"btnPwdModi", QStringLiteral("修改密码"), QStringLiteral("lock"), G::None, {"", 0}, {}, QStringLiteral("TF_PwdModi")},
        {"btnBbsj", QStringLiteral("报表设计"), QStringLiteral("report"), G::Right, shell::kRightReportDesign,
         QStringLiteral("报表设计！"), QStringLiteral("TF_Bbsj")},
        {"btnViewLog", QStringLiteral("查看日志"), QStringLiteral("doc"), G::Right, shell::kRightViewLog,
         QStringLiteral("查看日志！"), QStringLiteral("TF_ViewLog")},
        {"btnQcjz", QStringLiteral("期初建账"), QStringLiteral("ledger"), G::Right, shell::kRightOpeningStock,
         QStringLiteral("期初建账！"), QStringLiteral("TF_Qcjz")},
        {"btnTmdy", QStringLiteral("条码打印"), QStringLiteral("print"), G::Right, shell::kRightBarcodes,
         QStringLiteral("条码打印！"), QStringLiteral("TF_Tmdy")},
        {"btnSkin", QStringLiteral("更换皮肤"), QStringLiteral("skin"), G::None, {"", 0}, {}, QStringLiteral("TF_Skin")},
        {"btnNzjs", QStringLiteral("数据结算"), QStringLiteral("money"), G::Admin, {"", 0}, {}, QStringLiteral("TF_Nzjs")},
        {"btnRole", QStringLiteral("角色管理"), QStringLiteral("users"), G::Admin, {"", 0}, {}, QStringLiteral("TF_Role")},
        // The account sets' one entry in the back office, under the right
        // the list itself checks.
        {"btnZtgl", QStringLiteral("帐套管理"), QStringLiteral("bank"), G::Right, shell::kRightAccountSets,
         QStringLiteral("帐套管理！"), QStringLiteral("TF_Ztgl")},
        // Kept in the hub but hidden: these tools have no entry in this version's menus.
        {"btnFdgl", QStringLiteral("分店管理"), QStringLiteral("warehouse"), G::Admin, {"", 0}, {}, {}, {},
         [this] {
             // Looked up by name at click time, because no button exists yet while this table is
             // being built.
             QToolButton* b = button(QStringLiteral("btnFdgl"));
             // The point is in button coordinates and popup needs screen ones. With a height of
             // 40, (0, 40) is the lower left corner, so the menu drops below the button.
             PopupMenu_Fd->popup(b->mapToGlobal(QPoint(0, b->height())));
         },
         false},
        {"btnZpgl", QStringLiteral("赠品管理"), QStringLiteral("gift"), G::None, {"", 0}, {}, QStringLiteral("TF_Zpgl2"),
         {}, {}, false},
    };

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(22, 18, 22, 16);
    v->setSpacing(14);
    auto* title = new QLabel(QStringLiteral("请选择需要进行的系统维护操作："), this);
    title->setObjectName(QStringLiteral("sectionTitle"));
    v->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    addButtons(grid, buttons, 5);
    v->addLayout(grid);
    // Takes up the spare height, so that enlarging the dialog leaves the grid under the title and
    // the exit button at the bottom.
    v->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(makeExitButton(QStringLiteral("退出(Esc)")));
    v->addLayout(row);
}

#include "moc_xtwh.cpp"
