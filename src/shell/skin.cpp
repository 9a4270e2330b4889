/*
 * Applies one of six style sheets to the whole application and keeps each operator's choice in
 * jxc_skin. ChangeSkin does the applying for the stored skin, the preview and the OK button alike,
 * and maps unknown names to the default. Picking an entry in the box changes the look at once, but
 * the choice is stored only by OK. OperatorSkin both reads an operator's row and creates a missing
 * one, which lets OK use a plain update.
 */
#include "shell/skin.h"

#include "services/core/context.h"
#include "data/dbo.h"
#include "platform/os/paths.h"
#include "forms/formregistry.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>
#include <stdexcept>

TF_Skin* F_Skin = nullptr;

// The arrow pictures the style sheets refer to (":/shell/images/...").
static void initSkinResources() { Q_INIT_RESOURCE(shell); }

namespace {
// Name of the skin applied last; empty until ChangeSkin first succeeds.
QString g_current;
}

const QVector<SkinInfo>& TF_Skin::Skins() {
    static const QVector<SkinInfo> skins = {
        {QStringLiteral("Harbor"), QStringLiteral("港湾蓝（默认）")},
        {QStringLiteral("Meadow"), QStringLiteral("青草绿")},
        {QStringLiteral("Sand"), QStringLiteral("暖沙")},
        {QStringLiteral("Orchid"), QStringLiteral("兰紫")},
        {QStringLiteral("Slate"), QStringLiteral("石板深色")},
        {QStringLiteral("Contrast"), QStringLiteral("高对比度")},
    };
    return skins;
}

QString TF_Skin::DefaultSkinName() { return QStringLiteral("Harbor"); }

// Returns the spelling of the table, not of the input: " slate " becomes "Slate". ChangeSkin
// builds a file name from it, so the case matters on some file systems. Empty or unknown names
// give "Harbor".
QString TF_Skin::EffectiveSkinName(const QString& stored) {
    for (const auto& s : Skins())
        if (s.name.compare(stored.trimmed(), Qt::CaseInsensitive) == 0) return s.name;
    return DefaultSkinName();
}

QString TF_Skin::CurrentSkinName() { return g_current; }

TF_Skin::TF_Skin(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Skin"));
    setWindowTitle(QStringLiteral("更换皮肤"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 20);
    lay->setSpacing(12);
    Label1 = new QLabel(QStringLiteral("请选择皮肤："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    comSkin = new QComboBox(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMaxVisibleItems(20);
    comSkin->setMinimumWidth(260);
    for (const auto& s : Skins()) comSkin->addItem(s.caption, s.name);
    btnOK = new QPushButton(QStringLiteral("确定更换"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    lay->addWidget(Label1);
    lay->addWidget(comSkin);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnOK);
    lay->addLayout(row);
    // Connected after the items are added: the first one moves the index from -1 to 0 and would
    // already apply a skin.
    connect(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Skin::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// Throws std::runtime_error when the sheet cannot be read; the old sheet and g_current are then
// still unchanged.
void TF_Skin::ChangeSkin(const QString& skinName) {
    // The static makes the registration run once, before the first sheet that refers to the
    // pictures is set.
    static const bool resources = (initSkinResources(), true);
    Q_UNUSED(resources);
    const QString name = EffectiveSkinName(skinName);
    QFile f(os::programPath(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取皮肤文件 %1：%2").arg(f.fileName(), f.errorString()).toStdString());
    const QString sheet = QString::fromUtf8(f.readAll());
    // The same sheet again would restyle every widget for nothing.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app && app->styleSheet() != sheet)
        app->setStyleSheet(sheet);
    g_current = name;
}

// With several rows for one operator the lowest id wins. The name is returned as stored, possibly
// empty or unknown, so callers pass it through EffectiveSkinName or ChangeSkin. Without a row the
// default is inserted and returned.
QString TF_Skin::OperatorSkin(const QString& operatorName) {
    db::Query* q = OpenSelect(QStringLiteral("select skin_name from jxc_skin where a_name=? order by id"), {operatorName});
    const bool found = !q->isEmpty();
    const QString name = found ? q->field(QStringLiteral("skin_name")).asString() : QString();
    q->close();
    if (found) return name;
    ExecSQL(QStringLiteral("insert into jxc_skin (skin_name,a_name) values (?,?)"), {DefaultSkinName(), operatorName});
    return DefaultSkinName();
}

// Takes the row with the lowest id, whichever operator it belongs to, and does not check the name.
QString TF_Skin::FirstStoredSkin() {
    return ExecScalar(QStringLiteral("select skin_name from jxc_skin order by id limit 1"));
}

void TF_Skin::setAdminSkin() { ChangeSkin(OperatorSkin(CurrentOperatorName)); }

void TF_Skin::FormActivate() {
    const QString name = EffectiveSkinName(OperatorSkin(CurrentOperatorName));
    // setCurrentIndex emits currentIndexChanged; the flag keeps comSkinChange from taking this for
    // a choice of the user.
    m_filling = true;
    comSkin->setCurrentIndex(qMax(0, comSkin->findData(name)));
    m_filling = false;
    comSkin->setFocus();
}

void TF_Skin::comSkinChange() {
    if (m_filling || comSkin->currentIndex() < 0) return;
    ChangeSkin(comSkin->currentData().toString());  // preview
}

void TF_Skin::btnOKClick() {
    const QString name = comSkin->currentData().toString();
    if (name.isEmpty()) return;
    OperatorSkin(CurrentOperatorName);  // makes sure the row exists
    // An update that matches no row changes nothing and reports no error, hence the call before
    // it. It sets all rows of the operator, so duplicates agree too.
    ExecSQL(QStringLiteral("update jxc_skin set skin_name=? where a_name=?"), {name, CurrentOperatorName});
    // After a preview the sheet is usually set already, and ChangeSkin then skips the restyling.
    ChangeSkin(name);
    accept();
}
REGISTER_FORM(TF_Skin, F_Skin);

#include "moc_skin.cpp"
