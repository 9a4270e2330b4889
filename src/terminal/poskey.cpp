/*
 * Shows the till's functions with the keys bound to them and binds a new key when one is released
 * in a function's edit. The edits start disabled; btnStartClick enables them, and from then on the
 * event filter turns key strokes into key codes for saveValue, which asks the till service to
 * assign them. Assignments are made one by one as the keys are released, so the confirm button has
 * nothing left to save and just closes the dialog.
 */
#include "terminal/poskey.h"

#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/terminal/tillkeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_PosKey* F_PosKey = nullptr;

TF_PosKey::TF_PosKey(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_PosKey"));
    setWindowTitle(QStringLiteral("快捷键设置"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("功能表："), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("快捷键："), this), 0, 1);
    int row = 1;
    for (const till::FunctionKeyDef& k : till::FunctionKeys()) {
        auto* l = new QLabel(k.legend, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("key_") + k.label);
        e->setReadOnly(true);
        e->setMinimumWidth(140);
        e->installEventFilter(this);
        g->addWidget(l, row, 0);
        g->addWidget(e, row, 1);
        edits.insert(k.label, e);
        ++row;
    }
    v->addLayout(g);
    auto* note = forms::MakeNote(
        this, QStringLiteral("快捷键不能设置成数字键或字母键，请选用各功能键！\r(默认F5为“付款”的快捷键，上下方向键为选择记录键！)"));
    note->setWordWrap(true);
    v->addWidget(note);
    btnStart = forms::MakeButton(this, QStringLiteral("btnStart"), QStringLiteral("单击该按钮开始设置快捷键"), 200);
    v->addWidget(btnStart);
    auto* b = new QHBoxLayout;
    forms::AddDialogButtons(this, b, btnSave, QStringLiteral("btnSave"), QStringLiteral("确定"), btnExit,
                            QStringLiteral("btnExit"), QStringLiteral("退出"));
    v->addLayout(b);
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

void TF_PosKey::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// Runs at each showing, so the names are read afresh and the edits are disabled again. A key hit
// by chance binds nothing before the start button is pressed.
void TF_PosKey::FormActivate() {
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        it.value()->setText(till::GetFunctionKeyName(it.key()));
        it.value()->setEnabled(false);
    }
    btnStart->setFocus();
}

// edits is a map sorted by label, so the first edit is the one with the lowest label and need not
// be the top row. first() needs at least one function in the table.
void TF_PosKey::btnStartClick() {
    for (QLineEdit* e : edits) e->setEnabled(true);
    edits.first()->setFocus();
}

// The edit shows the new name once the service reports it stored; after a refusal the old name
// stays.
void TF_PosKey::saveValue(QLineEdit* edit, const QString& label, int keyCode) {
    const till::KeyAssignment a = till::AssignFunctionKey(label, keyCode);
    if (!a.refusal.isEmpty()) {
        ui::Info(a.refusal);
        return;
    }
    if (a.stored) edit->setText(a.name);
}

void TF_PosKey::btnSaveClick() { accept(); }

// The key is bound on release and auto-repeated releases are skipped, so holding a key down binds
// it once. Escape, Tab and Backtab are let through to the dialog, which means they cannot be
// bound. Disabled edits fall through to the base filter.
bool TF_PosKey::eventFilter(QObject* o, QEvent* e) {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (edit && edit->isEnabled() && (e->type() == QEvent::KeyRelease || e->type() == QEvent::KeyPress)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) return false;
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
        if (e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) {
            // The keypad flag goes along so that a keypad key can be told from the same key of the
            // main block.
            const int vk = till::VirtualKeyOf(k->key(), k->modifiers() & Qt::KeypadModifier);
            saveValue(edit, edits.key(edit), vk);
        }
        return true;  // nothing is typed into the edits
    }
    return ui::BaseDialog::eventFilter(o, e);
}

#include "moc_poskey.cpp"
