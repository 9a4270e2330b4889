/*
 * Asks for an operator and a password, checks them against jxc_admin and, on success, sets the
 * global operator data and runs the start-up steps. FormActivate prepares the dialog at each show,
 * comAdminPropertiesChange reports an empty password, and btnOKClick does the login itself.
 * CurrentMode decides from two global values whether this is a program start, a change of operator
 * or a terminal login, which changes the steps run and the meaning of Cancel. m_flag carries the
 * outcome: it is emptied on show and set to "1" before the dialog closes successfully.
 */
#include "shell/login.h"

#include "services/core/context.h"
#include "forms/combos.h"
#include "data/dbo.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "shell/loading.h"
#include "data/para.h"
#include "services/core/password.h"
#include "shell/shellhooks.h"
#include "shell/skin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QNetworkInterface>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Login* F_Login = nullptr;

namespace {

QPixmap loginPicture(const QSize& size, qreal dpr) {
    // Real pixels are size times dpr, while the drawing below uses the unscaled size. No clearing
    // is needed, since the gradient covers the whole area.
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1f, 0x6f, 0x8b));
    g.setColorAt(1, QColor(0x2e, 0x9c, 0x7a));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // The circles are placed relative to the size. At 230 x 300 this one has its centre at
    // (195.5,36) and radius 103.5, so the picture edge cuts it off.
    p.drawEllipse(QPointF(size.width() * 0.85, size.height() * 0.12), size.width() * 0.45, size.width() * 0.45);
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QPointF(size.width() * 0.05, size.height() * 0.95), size.width() * 0.35, size.width() * 0.35);
    // a simple cross mark
    const QRectF mark(28, 30, 44, 44);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(mark, 10, 10);
    p.setBrush(QColor(0x2e, 0x9c, 0x7a));
    // The bars cross in the middle of the mark, at (50,52): the upright one covers x 45 to 55 and
    // y 39 to 65, the flat one x 37 to 63 and y 47 to 57.
    p.drawRoundedRect(QRectF(mark.center().x() - 5, mark.top() + 9, 10, 26), 2, 2);
    p.drawRoundedRect(QRectF(mark.left() + 9, mark.center().y() - 5, 26, 10), 2, 2);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(28, 92, size.width() - 40, 36), Qt::AlignLeft | Qt::AlignVCenter, BrandWord);
    f.setPixelSize(17);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRectF(28, 128, size.width() - 40, 26), Qt::AlignLeft | Qt::AlignVCenter, TF_Loading::productTitle());
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRectF(28, size.height() - 40, size.width() - 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
               VersionLabel + QStringLiteral("  ·  ") + CompanyShort);
    return pm;
}

}  // namespace

// The mode is worked out anew from the globals at each call, so they must keep their values while
// the dialog is open. The terminal test comes first and wins if both match.
TF_Login::Mode TF_Login::CurrentMode() {
    if (FormParamC == QLatin1String("PosLogin")) return Mode::Terminal;
    if (CallerTag == QLatin1String("hb")) return Mode::Switch;
    return Mode::Startup;
}

TF_Login::TF_Login(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Login"));
    EnsureBrandConstants();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedWidth(230);
    Image1->setMinimumHeight(300);
    Image1->setScaledContents(true);
    outer->addWidget(Image1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("loginPanel"));
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(32, 28, 32, 24);
    lay->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("操作员登录"), panel);
    title->setObjectName(QStringLiteral("loginTitle"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.45);
    tf.setBold(true);
    title->setFont(tf);
    auto* sub = new QLabel(QStringLiteral("请选择用户并输入密码"), panel);
    sub->setObjectName(QStringLiteral("loginSubtitle"));
    lay->addWidget(title);
    lay->addWidget(sub);
    lay->addSpacing(8);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(12);
    comAdmin = new QComboBox(panel);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    comAdmin->setEditable(false);
    comAdmin->setMinimumWidth(220);
    tpwd = new QLineEdit(panel);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(passwords::kPasswordMaxLength);
    form->addRow(QStringLiteral("用户名称："), comAdmin);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    lay->addLayout(form);

    lMsg = new QLabel(panel);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    // Reserves the height of one line, so the layout does not jump when the message appears or
    // goes.
    lMsg->setMinimumHeight(lMsg->fontMetrics().height() + 4);
    lay->addWidget(lMsg);
    lay->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setMinimumWidth(96);
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setMinimumWidth(96);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    outer->addWidget(panel, 1);

    connect(comAdmin, &QComboBox::currentIndexChanged, this, [this] { comAdminPropertiesChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TF_Login::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Running FormActivate then would wipe a password that is half typed.
    if (!e->spontaneous()) FormActivate();
}

void TF_Login::FormActivate() {
    setWindowTitle(TF_Loading::productTitle() + QStringLiteral(" ---- 操作员登录"));
    Image1->setPixmap(loginPicture(QSize(230, qMax(300, height())), devicePixelRatioF()));
    btnOK->setEnabled(true);
    // Filling the list changes the current index, and each change would run a password query
    // through comAdminPropertiesChange.
    comAdmin->blockSignals(true);
    try {
        FillCodedComboWhere(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QStringLiteral("a_sn"),
                            QStringLiteral("id"), SqlWhere{{QStringLiteral("a_jyt"), QStringLiteral("="), 0}});
    } catch (const std::exception&) {
        // a database made before operators could be disabled
        FillCxComboFromTable(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QStringLiteral("id"));
    }
    comAdmin->blockSignals(false);
    if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);
    // Called directly because setCurrentIndex(0) sends no signal when the index is already 0, and
    // an empty list sets no index at all.
    comAdminPropertiesChange();
    tpwd->clear();
    tpwd->setFocus();
    m_flag.clear();
}

void TF_Login::comAdminPropertiesChange() {
    lMsg->clear();
    db::Query* q = OpenSelect(QStringLiteral("select a_pwd from jxc_admin where a_name=?"), {comAdmin->currentText()});
    // A name without a row counts as empty too. The field has to be read before the query is
    // closed.
    const bool empty = q->isEmpty() || q->field(QStringLiteral("a_pwd")).asString().isEmpty();
    q->close();
    if (empty) lMsg->setText(QStringLiteral("初始密码为空"));
}

void TF_Login::btnOKClick() {
    // F5 and Enter call this method directly and not through the button, so the disabled state
    // must be tested here as well.
    if (!btnOK->isEnabled()) return;
    const QString name = comAdmin->currentText();
    db::Query* q = OpenSelect(QStringLiteral("select * from jxc_admin where a_name=?"), {name});
    const bool found = !q->isEmpty();
    QString stored, code, role;
    bool disabled = false;
    if (found) {
        stored = q->field(QStringLiteral("a_pwd")).asString();
        code = q->field(QStringLiteral("a_sn")).asString();
        role = q->field(QStringLiteral("r_sn")).asString();
        // A database without this column has no disabled operators, so `disabled` stays false
        // there.
        if (q->hasField(QStringLiteral("a_jyt"))) disabled = q->field(QStringLiteral("a_jyt")).asInteger() != 0;
    }
    // From here on the name as stored in the row is used, not the text of the list. It must be
    // read before the close below.
    const QString realName = found ? q->field(QStringLiteral("a_name")).asString() : QString();
    q->close();

    // An unknown name, a disabled operator and a wrong password all get the same message. The
    // password is checked only when the first two tests have passed.
    if (!found || disabled || !passwords::CheckOperatorPassword(stored, tpwd->text())) {
        ui::MessageBox(QStringLiteral("用户密码不正确，请重新输入！"), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
        tpwd->clear();
        tpwd->setFocus();
        return;
    }

    // A clear text of an earlier version that has just matched is replaced by
    // its hash form, so it does not stay readable in the database.
    if (!stored.isEmpty() && !passwords::IsPasswordHash(stored)) {
        try {
            // An empty stored password is skipped by the condition above and stays empty, so the
            // hint about it still appears at the next login.
            passwords::SetOperatorPassword(realName, tpwd->text());
        } catch (const std::exception&) {
            // a read-only or busy database: it is replaced at a later login
        }
    }

    btnOK->setEnabled(false);  // a second press cannot start the sequence twice
    const Mode mode = CurrentMode();
    // Put back when another program keeps the database busy, so the login can be tried again.
    const QString previousName = CurrentOperatorName, previousCode = CurrentOperatorCode,
                  previousRole = CurrentRoleCode;
    try {
        // These globals change before the steps that can fail. That is why the busy branch puts
        // name, code and role back; the address and the database file name simply keep their new
        // values.
        LocalIpAddress = LocalIp();
        CurrentOperatorName = realName;
        CurrentOperatorCode = code;
        CurrentRoleCode = role;
        CurrentDbFile = QStringLiteral("jxc.mdb");
        // A terminal login writes no log entry and skips the settings and the schema upgrade. The
        // instalment release further down runs in every mode.
        if (mode != Mode::Terminal) {
            WriteLog(QStringLiteral("登录系统"));
            try {
                LoadSystemSettings();
            } catch (const std::exception&) {
                // the settings are loaded again when the main window activates
            }
            if (!shell::RunSchemaUpgrade()) return;  // OK stays disabled; only Cancel leaves
        }
        shell::RunGiftInstalmentRelease();
    } catch (const db::Error& e) {
        // Only a busy database can be tried again. For other errors the message is shown and OK
        // stays disabled, so the sequence cannot be repeated in this dialog until it is shown
        // anew.
        if (e.kind() != db::Error::Busy) {
            ui::Application::handleException(this, e);
            return;  // OK stays disabled; only Cancel leaves the dialog
        }
        // Another program held the write lock for the whole busy timeout: the
        // operator is told so in words (never the statement) and may try again.
        CurrentOperatorName = previousName;
        CurrentOperatorCode = previousCode;
        CurrentRoleCode = previousRole;
        ui::MessageBox(db::busyMessage(), ui::kTitleSystem, ui::MB_OK | ui::MB_ICONINFORMATION);
        // Without this the retry would end at the first line of this method.
        btnOK->setEnabled(true);
        tpwd->setFocus();
        return;
    } catch (const std::exception& e) {
        ui::Application::handleException(this, e);
        return;  // OK stays disabled; only Cancel leaves the dialog
    }
    // Set only after all steps have passed and before accept() ends the dialog. The early returns
    // above leave it empty.
    m_flag = QStringLiteral("1");
    try {
        // The skin comes last because it only affects looks: if it fails, the error is shown and
        // the login is still accepted.
        ui::ensureForm(F_Skin)->setAdminSkin();
    } catch (const std::exception& e) {
        // a broken skin file must not keep the operator out
        ui::Application::handleException(this, e);
    }
    accept();
}

void TF_Login::btnCancelClick() {
    // Giving up a change of operator also sets the flag to "1", as the previous operator remains
    // logged in. The flag alone therefore does not prove a new login; the dialog result tells the
    // two apart.
    if (CurrentMode() == Mode::Switch) m_flag = QStringLiteral("1");
    // Names the QDialog version on purpose: a plain reject() would come back here through the
    // override below and never end.
    QDialog::reject();
}

// Qt calls reject() when the window is closed by its title bar too, so that way out sets the flag
// just as the button does.
void TF_Login::reject() { btnCancelClick(); }

void TF_Login::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Returning at once keeps the key from QDialog, which would otherwise click the default
        // button and start a second attempt.
        case Qt::Key_F5: btnOKClick(); return;
        case Qt::Key_Escape: btnCancelClick(); return;
        default: break;
    }
    QDialog::keyPressEvent(e);
}

QString TF_Login::LocalIp() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        // The first IPv4 address that is not a loopback one is taken, so with several network
        // adapters the system's order decides. Without a network the loopback address below is
        // returned, never an empty text.
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

#include "moc_login.cpp"
