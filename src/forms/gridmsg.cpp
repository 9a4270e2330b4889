/*
 * Runs the two-step layout command of list grids: the first choice shows a hint, the next one
 * saves the column layout to an ini file. The step is held in GridLayoutConfirmed, a single global
 * shared by the list forms, which the dialog's OK sets and saving, loading or showing the hint
 * again clears. Loading a layout for one list therefore also ends a pending adjustment in another.
 */
#include "forms/gridmsg.h"

#include "services/core/context.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TF_GridMsg* F_GridMsg = nullptr;
QString GridLayoutConfirmed;

TF_GridMsg::TF_GridMsg(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_GridMsg"));
    setWindowTitle(QStringLiteral("列表信息界面布局调整操作提示"));
    auto make = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = make("Label1", QStringLiteral("操作提示："));
    Label2 = make("Label2", QStringLiteral("您可以用鼠标调整当前列表中的列的宽度，"));
    Label3 = make("Label3", QStringLiteral("可以使用鼠标移动列的位置。"));
    Label4 = make("Label4", QStringLiteral("调整结束后使用"));
    Label5 = make("Label5", QStringLiteral("鼠标右键"));
    Label6 = make("Label6", QStringLiteral("保存调整的结果。"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label5->setFont(bold);
    Label5->setStyleSheet(QStringLiteral("color: #c00000;"));

    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Enter from pressing whichever button has the focus by way of Qt's auto-default.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TF_GridMsg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_GridMsg::btnCancelClick);

    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(Label1);
    auto* indent = new QVBoxLayout;
    indent->setContentsMargins(24, 0, 0, 0);
    indent->setSpacing(6);
    indent->addWidget(Label2);
    indent->addWidget(Label3);
    auto* lastLine = new QHBoxLayout;
    lastLine->setSpacing(2);
    lastLine->addWidget(Label4);
    lastLine->addWidget(Label5);
    lastLine->addWidget(Label6);
    lastLine->addStretch();
    indent->addLayout(lastLine);
    text->addLayout(indent);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 12);
    root->setSpacing(14);
    root->addLayout(text);
    root->addLayout(buttons);
    setFixedSize(sizeHint());
}

void TF_GridMsg::showEvent(QShowEvent* e) {
    // Cleared on showing, so every way out of the dialog other than OK leaves the flag empty.
    GridLayoutConfirmed.clear();
    ui::BaseDialog::showEvent(e);
}

void TF_GridMsg::btnOKClick() {
    GridLayoutConfirmed = QStringLiteral("1");
    accept();
}

void TF_GridMsg::btnCancelClick() { reject(); }

QString GridLayoutFile(const QString& name) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]+$"));
    // The name becomes part of a path, so separators and dots are refused; an empty name fails
    // too, since the pattern wants at least one character.
    if (!safe.match(name).hasMatch()) throw db::Error(QStringLiteral("Invalid layout name '%1'").arg(name));
    return os::programPath(QStringLiteral("Layout/")) + name + QStringLiteral(".ini");
}

void ShowGridLayoutHint(ui::DataGrid* view) {
    ui::ensureForm(F_GridMsg);
    // A scripted opening in tests does not show the dialog; the activation
    // clears the flag all the same.
    GridLayoutConfirmed.clear();
    ui::showModal(F_GridMsg);
    // Done whether the hint was confirmed or cancelled, as the dialog's result is not looked at.
    if (view) view->setColumnAutoWidth(false);
}

void SaveGridLayout(const QString& name, ui::DataGrid* view) {
    if (!view) return;
    // Writing comes before the message and the clearing. If it throws, the flag stays "1" and the
    // menu item goes on offering to save, so the user can try again without losing the step.
    view->saveLayoutFile(GridLayoutFile(name));
    ui::MessageBox(QStringLiteral("布局调整成功！"), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
    GridLayoutConfirmed.clear();
}

void LoadGridLayout(const QString& name, ui::DataGrid* view) {
    // Cleared even without a grid or a stored file, so that a newly activated list starts with the
    // "定义列表布局" item.
    GridLayoutConfirmed.clear();
    if (!view) return;
    const QString file = GridLayoutFile(name);
    if (!QFileInfo(file).isFile()) return;
    // Switched off before the stored widths come in; a list with no layout file keeps its
    // automatic widths.
    view->setColumnAutoWidth(false);
    view->loadLayoutFile(file);
}

QString GridLayoutMenuCaption() {
    return GridLayoutConfirmed == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                     : QStringLiteral("定义列表布局(&B)");
}

void DefineGridLayout(const QString& name, ui::DataGrid* view) {
    // A full round: flag empty, the hint is shown and OK makes it "1"; the next choice saves and
    // empties it again.
    if (GridLayoutConfirmed != QLatin1String("1"))
        ShowGridLayoutHint(view);
    else
        SaveGridLayout(name, view);
}

#include "moc_gridmsg.cpp"
