/*
 * Edits the program's settings in a dialog of three tab pages, kept in jxc_company, jxc_xtcs,
 * jxc_poscs and jxc_email. The constructor builds the pages, then ties their controls to columns
 * through m_binding, so loading and saving use the same list. Showing the dialog runs
 * FormActivate, which loads the four tables and remembers in m_sprkLoaded and m_spckLoaded how the
 * receipt and issue switches stood. saveValue compares the controls with these flags, runs its
 * checks in order and writes the tables in one transaction. btnDefaultClick puts the defaults in
 * place and loads the form again.
 */
#include "shell/admin/xtcs.h"

#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"
#include "services/core/secrets.h"
#include "data/dbo.h"
#include "data/schema.h"
#include "platform/os/paths.h"
#include "platform/ui/desktop.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "shell/adminutil.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "shell/rolecatalogue.h"
#include "shell/shellhooks.h"
#include "forms/secretedit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

TF_Xtcs* F_Xtcs = nullptr;
REGISTER_FORM(TF_Xtcs, F_Xtcs);

namespace {

const QString kTitleOnlyAdmin = QStringLiteral("邮件自动发送    只有系统管理员可以使用");



// Makes a check box whose object name is set from the name argument; the callers pass the member's
// own name, so a control can be found under it.
QCheckBox* chk(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    // The box is as wide as its longest item, so no caption is cut off.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

// A whole number from 0 to `max`, typed as it stands and read at the save,
// refused naming `caption` (its buddy label's when empty).
ui::NumberEdit* whole(QWidget* parent, const char* name, int max, const QString& caption = {}) {
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, QString::fromLatin1(name), 0, max);
    // Without a caption of its own the field relies on its buddy label, so a field placed in a
    // plain row() needs one here.
    if (!caption.isEmpty()) e->setCaption(caption);
    // A limit above 9 means two digits can be typed, so the 99 of the line counts gets the wider
    // box and the decimal places the narrow one.
    e->setFixedWidth(max > 9 ? 44 : 36);
    return e;
}

// A figure of four places from `min` to `max`, read the same way.
ui::NumberEdit* rate(QWidget* parent, const char* name, double min, double max, const QString& caption) {
    ui::NumberEdit* e = forms::MakeNumberEdit(parent, QString::fromLatin1(name), 4, max);
    // MakeNumberEdit is given only the upper limit. The lower one is set separately because it can
    // be negative, as with the -99 of tzdzk.
    e->setMinimum(min);
    e->setCaption(caption);
    e->setFixedWidth(72);
    return e;
}

QLineEdit* edit(QWidget* parent, const char* name, int maxLen) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLen);
    return e;
}

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

// A page of the page control whose content scrolls when the screen is too
// small for it; returns the widget that holds the content.
QWidget* scrollingPage(QTabWidget* pages, const char* name, const QString& caption, QWidget** page) {
    // The page starts without a parent; addTab gives it to the tab widget, which owns it from then
    // on. The scroll area takes over the body in the same way at setWidget.
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(name));
    pages->addTab(p, caption);
    auto* lay = new QVBoxLayout(p);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(p);
    scroll->setObjectName(QString::fromLatin1(name) + QStringLiteral("Scroll"));
    scroll->setProperty("role", QStringLiteral("formPage"));
    // Lets the body grow with the page. Without it the body would keep its own size and leave the
    // rest of a larger page empty.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    body->setObjectName(QString::fromLatin1(name) + QStringLiteral("Body"));
    scroll->setWidget(body);
    lay->addWidget(scroll);
    *page = p;
    return body;
}

// Label, field and unit on one line, enabled and disabled together.
QWidget* fieldRow(QWidget* parent, std::initializer_list<QWidget*> ws, int indent = 0) {
    // The host widget is what makes the row one unit: disabling it disables its label, field and
    // unit together. That is why m_switches can name just the host, while fields placed with row()
    // have to be listed one by one.
    auto* host = new QWidget(parent);
    auto* h = new QHBoxLayout(host);
    h->setContentsMargins(indent, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget* w : ws) {
        w->setParent(host);
        h->addWidget(w);
    }
    h->addStretch();
    return host;
}

QLabel* redNote(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setProperty("role", QStringLiteral("warning"));  // red in every skin
    l->setWordWrap(true);
    return l;
}

// A row: widgets left to right, then a stretch.
QHBoxLayout* row(std::initializer_list<QWidget*> ws) {
    // The layout has no parent yet, so the caller must add it to another layout. The widgets keep
    // the parent they were made with and can be enabled separately.
    auto* h = new QHBoxLayout;
    h->setSpacing(4);
    for (QWidget* w : ws) h->addWidget(w);
    h->addStretch();
    return h;
}

// Text that db::isNumber rejects counts as 0, so the prefix fields can be compared and saved
// without a separate test for bad input.
double numberValue(const QString& v) { return db::isNumber(v) ? db::toNumber(v) : 0.0; }

// The open receipt line (purchase) or issue line (sale) with the highest id:
// document number and goods code; empty when there is none.
QPair<QString, QString> openLine(bool receipt) {
    // A line is open while its quantity exceeds what was handled plus what was cancelled, with
    // null read as 0. For example, quantity 10 with 4 received and 1 cancelled is open, as 10 > 5;
    // with 6 cancelled it is closed, as 10 > 10 fails.
    const QString sql = receipt
        ? QStringLiteral("select j_sn, g_sn from jxc_jhsp where coalesce(jh_sl,0) > coalesce(jh_rksl,0) + "
                         "coalesce(jh_qxsl,0) order by id desc limit 1")
        : QStringLiteral("select gl_djh, g_sn from jxc_lsxssp where coalesce(ls_sl,0) > coalesce(ls_cksl,0) + "
                         "coalesce(ls_qxsl,0) order by id desc limit 1");
    const db::ResultSet rs = MainDb()->select(sql, {});
    if (rs.rows.isEmpty()) return {};
    return {rs.rows[0].value(0).toString(), rs.rows[0].value(1).toString()};
}

// Builds the refusal shown for an open line; receipt picks the purchase or the sale wording, and
// must be the same flag that was passed to openLine.
QString openLineText(bool receipt, const QPair<QString, QString>& line) {
    const QString nl = QStringLiteral("\n\n");
    return (receipt ? QStringLiteral("至少有一种商品没有完成入库，") : QStringLiteral("至少有一种商品没有完成出库，")) + nl +
           QStringLiteral("单据号：") + line.first + QStringLiteral("，商品编号：") + line.second + nl +
           (receipt ? QStringLiteral("不能取消商品入库功能！") : QStringLiteral("不能取消商品出库功能！"));
}

}  // namespace

// ------------------------------------------------------------------ building

TF_Xtcs::TF_Xtcs(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Xtcs"));
    setWindowTitle(QStringLiteral("系统设置"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1, 1);

    // The pages have to be built before the connections and bindings below, which use the controls
    // and the m_switches list created there.
    buildCompanyPage();
    buildSystemPage();
    buildPosPage();

    auto* buttons = new QHBoxLayout;
    btnDefault = shell::MakeButton(this, QStringLiteral("btnDefault"), QStringLiteral("恢复默认系统设置"), 140);
    btnOK = shell::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 96);
    btnCancel = shell::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"), 96);
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Xtcs::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Xtcs::btnCancelClick);
    connect(btnDefault, &QPushButton::clicked, this, &TF_Xtcs::btnDefaultClick);
    connect(btnEmail, &QPushButton::clicked, this, &TF_Xtcs::btnEmailClick);
    // toggled also fires when code changes the box, which is why chkCgyhClick and chkShtcClick
    // return early while m_loading is set.
    connect(chkCgyh, &QCheckBox::toggled, this, [this] { chkCgyhClick(); });
    connect(chkShtc, &QCheckBox::toggled, this, [this] { chkShtcClick(); });
    connect(comLx, &QComboBox::currentIndexChanged, this, [this] { comLxPropertiesChange(); });
    connect(btnMenu, &QToolButton::clicked, this, &TF_Xtcs::btnMenuClick);
    connect(lyxsqmm, &QLabel::linkActivated, this, [this] { lyxsqmmClick(); });
    // One handler serves all the switches: followSwitches goes through the whole list, so it need
    // not know which box was toggled.
    for (const auto& sw : m_switches)
        connect(sw.first, &QCheckBox::toggled, this, [this] { followSwitches(); });

    // Which control keeps which column of which settings table, and how.
    using forms::FieldKind;
    enum class Kind { Bit, IntCheck, Combo, Int, Num, Text, Prefix, Secret };
    auto add = [this](const QString& t, const char* col, QWidget* w, Kind k) {
        const QString column = QString::fromLatin1(col);
        // The kind decides both directions, how a stored value is shown and how the control is
        // read at the save. A kind that does not suit its control would go wrong in the last three
        // cases, where the static_cast trusts the kind given.
        switch (k) {
        case Kind::Bit: m_binding.bind(w, column, FieldKind::Bit, t); break;
        case Kind::Combo: m_binding.bind(w, column, FieldKind::Index, t); break;
        case Kind::Int: m_binding.bind(w, column, FieldKind::Int, t); break;
        case Kind::Num: m_binding.bind(w, column, FieldKind::Number, t); break;
        case Kind::Text: m_binding.bind(w, column, FieldKind::Text, t); break;
        case Kind::IntCheck: {
            // A check box of an int column: ticked only when it reads "1".
            auto* c = static_cast<QCheckBox*>(w);
            // Writes the number 1 or 0. On loading, the value is compared as trimmed text, so " 1"
            // ticks the box while "2" or an empty value leaves it unticked.
            m_binding.bind(w, column, FieldKind::Bit, t).access([c] { return c->isChecked() ? 1 : 0; },
                                                               [c](const QVariant& v) {
                                                                   c->setChecked(db::valueText(v).trimmed() ==
                                                                                 QLatin1String("1"));
                                                               });
            break;
        }
        case Kind::Prefix: {
            // Digits kept as the text of their number ("02" -> "2").
            auto* e = static_cast<QLineEdit*>(w);
            // Loading shows the stored text as it is, but saving goes through a number: "07" is
            // stored as "7", and text that is no number as "0".
            m_binding.bind(w, column, FieldKind::Custom, t)
                .access([e] { return QString::number(int(numberValue(e->text().trimmed()))); },
                        [e](const QVariant& v) { e->setText(db::valueText(v)); });
            break;
        }
        case Kind::Secret: {
            // Stored encrypted, never shown back.
            auto* e = static_cast<forms::SecretEdit*>(w);
            // Goes through the stored form in both directions, so the binding does not handle the
            // plain text. btnEmailClick is where the plain text is asked for.
            m_binding.bind(w, column, FieldKind::Custom, t)
                .access([e] { return e->storedFormToSave(); }, [e](const QVariant& v) { e->setStored(db::valueText(v)); });
            break;
        }
        }
    };
    // The company fields are bound as FieldKind::Name and not through add, whose Text kind is a
    // different one.
    const QString c = QStringLiteral("jxc_company");
    for (const auto& [col, w] : {std::pair{"c_name", tname}, {"c_jc", tjc}, {"c_tele", ttele}, {"c_lxr", tlxr},
                                 {"c_address", taddress}})
        m_binding.bind(w, QString::fromLatin1(col), FieldKind::Name, c);

    // A new setting needs three things to agree: a control made in one of the build methods, its
    // column here, and a kind that fits the column. The column names are passed as they stand in
    // the table, and several of them do not match the name of their control.
    const QString x = QStringLiteral("jxc_xtcs");
    add(x, "cs_cgdj", comCgdj, Kind::Combo);
    add(x, "cs_xsdj", comXsdj, Kind::Combo);
    add(x, "cs_xgdj", chkXgdj, Kind::Bit);
    add(x, "cs_kc", chkKc, Kind::Bit);
    add(x, "cs_ysdh", chkYsdh, Kind::Bit);
    add(x, "cs_spbh", chkSpbh, Kind::Bit);
    add(x, "cs_ct", chkCt, Kind::Bit);
    add(x, "cs_xt", chkXt, Kind::Bit);
    add(x, "cs_cgyh", chkCgyh, Kind::IntCheck);
    add(x, "cs_xsyh", chkXsyh, Kind::IntCheck);
    add(x, "cs_shdj", chkShdj, Kind::Bit);
    add(x, "cs_shtc", chkShtc, Kind::Bit);
    add(x, "cs_xjyh", chkXjyh, Kind::Bit);
    add(x, "cs_cbjs", tCbjs, Kind::Int);
    add(x, "cs_xsws", tXsws, Kind::Int);
    add(x, "cs_zjews", chkZjews, Kind::Bit);
    add(x, "cs_jews", tzjews, Kind::Int);
    add(x, "cs_ts", tappid, Kind::Text);
    add(x, "cs_hbfh", tXshbfh, Kind::Text);
    add(x, "cs_posdj", chkPosdj, Kind::Bit);
    add(x, "cs_tjcyjf", chkTjcyjf, Kind::Bit);
    add(x, "cs_posfkws", tPosfkws, Kind::Int);
    add(x, "cs_poshooktoday", chkPoshooktoday, Kind::Bit);
    add(x, "cs_barcode", chkBarcode, Kind::Bit);
    add(x, "cs_barunique", chkBarunique, Kind::Bit);
    add(x, "cs_zerocost", chkZerocost, Kind::Bit);
    add(x, "cs_possk", chkPossk, Kind::Bit);
    add(x, "cs_xsjgts", comXsjgts, Kind::Combo);
    add(x, "cs_djsh", comDjsh, Kind::Combo);
    add(x, "cs_employ", chkEmploy, Kind::Bit);
    add(x, "cs_employts", chkEmployts, Kind::IntCheck);
    add(x, "cs_wxzf", chkWxzf, Kind::Bit);
    add(x, "cs_mchid", tmchid, Kind::Text);
    add(x, "cs_key", tkey, Kind::Secret);
    add(x, "cs_kp", chkKp, Kind::Bit);
    add(x, "cs_hs", chkHs, Kind::Bit);
    // The bound figure is not always what is stored: saveValue replaces cs_tax, cs_zdzk, cs_jews,
    // cs_cs003, cs_cs005 and cs_cs006 according to their switches.
    add(x, "cs_tax", tTax, Kind::Num);
    add(x, "cs_sms", chkSms, Kind::Bit);
    add(x, "cs_hcj", chkHcj, Kind::Bit);
    add(x, "cs_sprk", chkSprk, Kind::Bit);
    add(x, "cs_spck", chkSpck, Kind::Bit);
    add(x, "cs_lsj", chkLsj, Kind::Bit);
    add(x, "cs_dbdj", comDbdj, Kind::Combo);
    add(x, "cs_jhzk", chkJhzk, Kind::Bit);
    add(x, "cs_zdzk", tzdzk, Kind::Num);
    add(x, "cs_ht", chkHt, Kind::Bit);
    add(x, "cs_kddy", chkKddy, Kind::Bit);
    add(x, "cs_fzdw", chkFzdw, Kind::Bit);
    add(x, "cs_cgje", comCgje, Kind::Combo);
    add(x, "cs_xsje", comXsje, Kind::Combo);
    add(x, "cs_activate", chkActivate, Kind::Bit);
    add(x, "cs_activatets", comActivatets, Kind::Combo);
    add(x, "cs_djrq", comDjrq, Kind::Combo);
    add(x, "cs_dysx", comDysx, Kind::Combo);
    add(x, "cs_cs001", chkKhyfk, Kind::Bit);
    add(x, "cs_cs002", chkXscbj, Kind::Bit);
    add(x, "cs_cs003", chkFzdwsl, Kind::Bit);
    add(x, "cs_cs004", comKxsl, Kind::Combo);
    add(x, "cs_cs005", txsdhs, Kind::Int);
    add(x, "cs_cs006", tcgdhs, Kind::Int);
    add(x, "cs_cs007", chkCgdd, Kind::Bit);
    add(x, "cs_cs008", chkXsdd, Kind::Bit);
    add(x, "cs_cs009", chkGdcbj, Kind::Bit);
    add(x, "cs_cs010", chkXsdgs, Kind::Bit);
    add(x, "cs_cs011", chkCgdgs, Kind::Bit);
    add(x, "cs_cs012", chkHuojia, Kind::Bit);
    add(x, "cs_cs013", chkDjpfj, Kind::Bit);
    add(x, "cs_cs014", chkXstime, Kind::Bit);
    add(x, "cs_cs015", chkXsdhs, Kind::Bit);
    add(x, "cs_cs016", chkDjzddycg, Kind::Bit);
    add(x, "cs_cs017", chkGqspxs, Kind::Bit);
    add(x, "cs_cs019", chkCgdhs, Kind::Bit);
    add(x, "cs_cs020", chkPz, Kind::Bit);
    add(x, "cs_bcqdy", chkBcqdy, Kind::Bit);
    add(x, "cs_djzddy", chkDjzddy, Kind::Bit);
    add(x, "cs_tmzdsc", chkTmzdsc, Kind::Bit);
    add(x, "cs_posrq", chkPosrq, Kind::Bit);

    // These fields are spread over the scale and drawer groups of the POS page, while the other
    // fields of that page are kept in jxc_xtcs or jxc_email.
    const QString p = QStringLiteral("jxc_poscs");
    add(p, "pos_qxjk", comQxjk, Kind::Combo);
    add(p, "pos_jkzl", comQxzl, Kind::Combo);
    add(p, "pos_kxjk", comKxjk, Kind::Combo);
    add(p, "pos_dkqx", chkDkqx, Kind::Bit);
    add(p, "pos_tmlx", comTmlx, Kind::Combo);
    add(p, "pos_jzqz", tjzqz, Kind::Prefix);
    add(p, "pos_jsqz", tjsqz, Kind::Prefix);
    add(p, "pos_jews", tjews, Kind::Int);
    add(p, "pos_djws", tdjws, Kind::Int);
    add(p, "pos_zlws", tzlws, Kind::Int);

    // Only the fields with a control are bound. e_fj9, e_date and e_send have none and are added
    // in saveValue.
    const QString e = QStringLiteral("jxc_email");
    add(e, "e_lx", comLx, Kind::Combo);
    add(e, "e_smtp", tsmtp, Kind::Text);
    add(e, "e_sqpwd", tsqpwd, Kind::Secret);
    add(e, "e_email", temail, Kind::Text);
    add(e, "e_fj1", chkFj1, Kind::Bit);
    add(e, "e_fj2", chkFj2, Kind::Bit);
    add(e, "e_fj3", chkFj3, Kind::Bit);
    add(e, "e_fj4", chkFj4, Kind::Bit);

    // A first size only; showEvent fits the window to its pages the first time it is shown.
    resize(ui::kSmallScreenClient);
}

// Sets the state of every dependent widget from its switch, so it can be called at any time and
// repeated without harm. It works from the current ticks and not from a change, which FormActivate
// needs after a load.
void TF_Xtcs::followSwitches() {
    for (const auto& sw : m_switches)
        for (QWidget* w : sw.second) w->setEnabled(sw.first->isChecked());
}

void TF_Xtcs::buildCompanyPage() {
    QWidget* w = scrollingPage(PageControl1, "tsCompany", QStringLiteral("公司信息"), &tsCompany);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* box = new QGroupBox(QStringLiteral("公司信息"), w);
    auto* f = new QFormLayout(box);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setHorizontalSpacing(10);
    f->setVerticalSpacing(12);
    // Lets the text fields take the full width of the box instead of staying at their size hints.
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    tname = edit(box, "tname", 64);
    tjc = edit(box, "tjc", 32);
    ttele = edit(box, "ttele", 32);
    tlxr = edit(box, "tlxr", 32);
    taddress = edit(box, "taddress", 100);
    f->addRow(QStringLiteral("公司全名："), tname);
    f->addRow(QStringLiteral("公司简名："), tjc);
    f->addRow(QStringLiteral("联系电话："), ttele);
    f->addRow(QStringLiteral("联系人："), tlxr);
    f->addRow(QStringLiteral("联系地址："), taddress);
    box->setMinimumWidth(560);
    box->setMaximumWidth(640);
    outer->addSpacing(12);
    outer->addWidget(box, 0, Qt::AlignHCenter | Qt::AlignTop);
    outer->addStretch();
}

void TF_Xtcs::buildSystemPage() {
    QWidget* w = scrollingPage(PageControl1, "tsSystem", QStringLiteral("系统参数"), &tsSystem);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);

    // Documents and prices.
    auto* gDoc = new QGroupBox(QStringLiteral("单据与价格"), w);
    auto* fDoc = new QFormLayout(gDoc);
    fDoc->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fDoc->setVerticalSpacing(6);
    // The lists are bound by index, so the order of the items is part of the stored data. An item
    // put in the middle would give saved settings another meaning; new ones belong at the end.
    comCgdj = combo(gDoc, "comCgdj", {QStringLiteral("平均进价"), QStringLiteral("最近进价"), QStringLiteral("预设进价")});
    comXsdj = combo(gDoc, "comXsdj", {QStringLiteral("预设售价"), QStringLiteral("该客户上次售价")});
    comDbdj = combo(gDoc, "comDbdj", {QStringLiteral("成本均价"), QStringLiteral("预设售价"), QStringLiteral("预设进价")});
    comCgje = combo(gDoc, "comCgje", {QStringLiteral("应付金额"), QStringLiteral("零")});
    comXsje = combo(gDoc, "comXsje", {QStringLiteral("应收金额"), QStringLiteral("零")});
    comActivatets = combo(gDoc, "comActivatets", {QStringLiteral("实付结算"), QStringLiteral("余额记帐")});
    comDjrq = combo(gDoc, "comDjrq", {QStringLiteral("系统日期"), QStringLiteral("上单日期")});
    comDjsh = combo(gDoc, "comDjsh", {QStringLiteral("收货方支付"), QStringLiteral("发货方支付")});
    comXsjgts = combo(gDoc, "comXsjgts", {QStringLiteral("平摊法"), QStringLiteral("优惠商品")});
    for (QComboBox* c : {comCgdj, comXsdj, comDbdj, comCgje, comXsje, comActivatets, comDjrq, comDjsh})
        c->setMinimumWidth(100);
    tXshbfh = edit(gDoc, "tXshbfh", 3);
    tXshbfh->setFixedWidth(48);
    fDoc->addRow(QStringLiteral("采购进货、采购退货的单价显示为："), comCgdj);
    fDoc->addRow(QStringLiteral("销售时默认销售价格显示为："), comXsdj);
    fDoc->addRow(QStringLiteral("库存调拨单价使用"), comDbdj);
    fDoc->addRow(QStringLiteral("采购进货实付金额默认为"), comCgje);
    fDoc->addRow(QStringLiteral("商品销售实收金额默认为"), comXsje);
    fDoc->addRow(QStringLiteral("支付方式默认为"), comActivatets);
    fDoc->addRow(QStringLiteral("采购、销售单据日期默认为"), comDjrq);
    fDoc->addRow(QStringLiteral("运费、包装费默认由"), comDjsh);
    // The list and the word after it go into one row, so the form layout treats them as a single
    // field beside the label.
    auto* balance = row({comXsjgts, label(gDoc, QStringLiteral("平衡"))});
    fDoc->addRow(QStringLiteral("应收应付与实收实付之间的差额用"), balance);
    fDoc->addRow(QStringLiteral("金额前面货币符号："), tXshbfh);

    // Decimals.
    auto* gDec = new QGroupBox(QStringLiteral("小数位数"), w);
    auto* fDec = new QVBoxLayout(gDec);
    fDec->setSpacing(6);
    // Stored figures keep six places: no more can be asked for.
    tCbjs = whole(gDec, "tCbjs", 6, QStringLiteral("系统数量小数位数"));
    tXsws = whole(gDec, "tXsws", 6, QStringLiteral("系统金额小数位数"));
    chkZjews = chk(gDec, "chkZjews", QStringLiteral("合计金额保留"));
    // Used only while chkZjews is ticked; otherwise saveValue stores 0 in cs_jews. The field and
    // its unit text are therefore both in the m_switches entry of that box.
    tzjews = whole(gDec, "tzjews", 6, QStringLiteral("合计金额小数位数"));
    QLabel* zjewsUnit = label(gDec, QStringLiteral("位小数，单价位数不变"));
    fDec->addLayout(row({label(gDec, QStringLiteral("系统数量小数位数：")), tCbjs}));
    fDec->addLayout(row({label(gDec, QStringLiteral("系统金额小数位数：")), tXsws}));
    fDec->addLayout(row({chkZjews, tzjews, zjewsUnit}));

    // Printing.
    auto* gPrint = new QGroupBox(QStringLiteral("打印"), w);
    auto* fPrint = new QVBoxLayout(gPrint);
    fPrint->setSpacing(5);
    comDysx = combo(gPrint, "comDysx",
                    {QStringLiteral("默认顺序"), QStringLiteral("商品编号顺序"), QStringLiteral("商品名称顺序")});
    chkEmployts = chk(gPrint, "chkEmployts", QStringLiteral("打印销售单商品不同批次商品合并打印"));
    chkXsdgs = chk(gPrint, "chkXsdgs", QStringLiteral("打印销售单时选择打印格式"));
    chkCgdgs = chk(gPrint, "chkCgdgs", QStringLiteral("打印采购单时选择打印格式"));
    chkXsdhs = chk(gPrint, "chkXsdhs", QStringLiteral("销售单使用固定"));
    // Accepts 0 to 99 rows and follows chkXsdhs, as tcgdhs follows chkCgdhs. With the switch off,
    // the stored count is 0.
    txsdhs = whole(gPrint, "txsdhs", 99, QStringLiteral("销售单固定打印行数"));
    chkCgdhs = chk(gPrint, "chkCgdhs", QStringLiteral("采购单使用固定"));
    tcgdhs = whole(gPrint, "tcgdhs", 99, QStringLiteral("采购单固定打印行数"));
    chkDjzddycg = chk(gPrint, "chkDjzddycg", QStringLiteral("采购单保存时自动打印"));
    chkDjzddy = chk(gPrint, "chkDjzddy", QStringLiteral("销售单据保存时自动打印"));
    chkBcqdy = chk(gPrint, "chkBcqdy", QStringLiteral("单据保存之前不能打印"));
    fPrint->addLayout(row({label(gPrint, QStringLiteral("采购单、销售单商品打印顺序")), comDysx}));
    fPrint->addWidget(chkEmployts);
    fPrint->addWidget(chkXsdgs);
    fPrint->addWidget(chkCgdgs);
    QLabel* xsdhsUnit = label(gPrint, QStringLiteral("行打印"));
    QLabel* cgdhsUnit = label(gPrint, QStringLiteral("行打印"));
    fPrint->addLayout(row({chkXsdhs, txsdhs, xsdhsUnit}));
    fPrint->addLayout(row({chkCgdhs, tcgdhs, cgdhsUnit}));
    fPrint->addWidget(chkDjzddycg);
    fPrint->addWidget(chkDjzddy);
    fPrint->addWidget(chkBcqdy);

    // Business rules.
    auto* gRule = new QGroupBox(QStringLiteral("业务规则"), w);
    auto* fRule = new QGridLayout(gRule);
    fRule->setVerticalSpacing(5);
    fRule->setHorizontalSpacing(12);
    chkXgdj = chk(gRule, "chkXgdj", QStringLiteral("销售时允许修改销售单价"));
    chkXscbj = chk(gRule, "chkXscbj", QStringLiteral("销售时允许修改销售成本价"));
    chkKc = chk(gRule, "chkKc", QStringLiteral("库存为零时允许采购退货、销售"));
    chkYsdh = chk(gRule, "chkYsdh", QStringLiteral("采购进货或销售时有原始单号"));
    chkSpbh = chk(gRule, "chkSpbh", QStringLiteral("增加商品基本信息时商品自动编号"));
    chkCt = chk(gRule, "chkCt", QStringLiteral("采购退货时只能退该供货商供应的商品"));
    chkXt = chk(gRule, "chkXt", QStringLiteral("销售退货时只能退向该客户销售过的商品"));
    chkShdj = chk(gRule, "chkShdj", QStringLiteral("单据保存后直接审核(选中后审核权限将被忽略)"));
    chkCgyh = chk(gRule, "chkCgyh", QStringLiteral("操作员与仓库绑定"));
    chkShtc = chk(gRule, "chkShtc", QStringLiteral("操作员、供货商、客户、经办人与仓库绑定"));
    chkXsyh = chk(gRule, "chkXsyh", QStringLiteral("商品销售时业务员与客户绑定"));
    chkKhyfk = chk(gRule, "chkKhyfk", QStringLiteral("客户预付款不足时给出提醒"));
    chkGqspxs = chk(gRule, "chkGqspxs", QStringLiteral("过期商品不能销售"));
    chkXstime = chk(gRule, "chkXstime", QStringLiteral("销售单日期记录到分秒"));
    chkGdcbj = chk(gRule, "chkGdcbj", QStringLiteral("使用固定成本价--成本均价"));
    chkPosrq = chk(gRule, "chkPosrq", QStringLiteral("有效日期到日"));
    chkHcj = chk(gRule, "chkHcj", QStringLiteral("选择商品时，按回车键开始查询"));
    chkTmzdsc = chk(gRule, "chkTmzdsc", QStringLiteral("选择商品时，双击商品可以自动选择"));
    chkEmploy = chk(gRule, "chkEmploy", QStringLiteral("采购时显示当前供货商历史信息"));
    chkActivate = chk(gRule, "chkActivate", QStringLiteral("销售时显示当前客户历史信息"));
    chkBarcode = chk(gRule, "chkBarcode", QStringLiteral("销售处方药时需要登记"));
    // Hidden and left out of the grid, but still bound to cs_barcode, so the stored value is
    // loaded and written back unchanged when the settings are saved.
    chkBarcode->setVisible(false);
    const QList<QCheckBox*> rules{chkXgdj, chkXscbj, chkKc,     chkYsdh,   chkSpbh,     chkCt,     chkXt,
                                  chkShdj, chkCgyh,  chkShtc,   chkXsyh,   chkKhyfk,    chkGqspxs, chkXstime,
                                  chkGdcbj, chkPosrq, chkHcj,   chkTmzdsc, chkEmploy,   chkActivate};
    // Fills the grid column by column, ten rows each: chkXstime at index 13 lands in row 3 of
    // column 1. The order in the list is thus the order on the screen, and a box missing from the
    // list is not placed.
    for (int i = 0; i < rules.size(); ++i) fRule->addWidget(rules[i], i % 10, i / 10);

    // Features.
    auto* gFeat = new QGroupBox(QStringLiteral("功能启用"), w);
    auto* fFeat = new QGridLayout(gFeat);
    fFeat->setVerticalSpacing(5);
    fFeat->setHorizontalSpacing(12);
    chkXjyh = chk(gFeat, "chkXjyh", QStringLiteral("启用现金银行功能"));
    chkBarunique = chk(gFeat, "chkBarunique", QStringLiteral("启用单据付款功能"));
    chkZerocost = chk(gFeat, "chkZerocost", QStringLiteral("启用单据收款功能"));
    chkKp = chk(gFeat, "chkKp", QStringLiteral("启用开票记录功能"));
    chkSms = chk(gFeat, "chkSms", QStringLiteral("会员充值、消费时自动发短信"));
    chkSprk = chk(gFeat, "chkSprk", QStringLiteral("启用商品入库功能"));
    chkSpck = chk(gFeat, "chkSpck", QStringLiteral("启用商品出库功能"));
    chkLsj = chk(gFeat, "chkLsj", QStringLiteral("启用商品销售零售价"));
    chkHt = chk(gFeat, "chkHt", QStringLiteral("启用采购销售合同功能"));
    chkKddy = chk(gFeat, "chkKddy", QStringLiteral("启用快递单打印功能(只打印销售单)"));
    chkCgdd = chk(gFeat, "chkCgdd", QStringLiteral("启用采购计划功能"));
    chkXsdd = chk(gFeat, "chkXsdd", QStringLiteral("启用销售订单功能"));
    chkHuojia = chk(gFeat, "chkHuojia", QStringLiteral("在商品信息中加入库位信息"));
    chkDjpfj = chk(gFeat, "chkDjpfj", QStringLiteral("启用商品等级批发价(1--5级)"));
    chkPz = chk(gFeat, "chkPz", QStringLiteral("启用采购单拍照功能"));
    chkFzdw = chk(gFeat, "chkFzdw", QStringLiteral("启用商品辅助单位、一品多码功能"));
    // Depends on chkFzdw: it is disabled while that box is off, and saveValue then stores 0 for it
    // even if it is still ticked.
    chkFzdwsl = chk(gFeat, "chkFzdwsl", QStringLiteral("商品库存中显示第一个辅助单位的数量"));
    chkHs = chk(gFeat, "chkHs", QStringLiteral("启用商品含税功能(采购、销售类单据)"));
    tTax = rate(gFeat, "tTax", 0, 100, QStringLiteral("默认税率"));
    chkJhzk = chk(gFeat, "chkJhzk", QStringLiteral("启用商品折扣功能"));
    // Values below 0 can be typed, but saveValue stores 0 for them. With the figures of the hint,
    // 0.8 means a lowest price of 80 percent.
    tzdzk = rate(gFeat, "tzdzk", -99, 99, QStringLiteral("最低销售折扣"));
    const QList<QCheckBox*> feats{chkXjyh, chkBarunique, chkZerocost, chkKp,   chkSms,  chkSprk,   chkSpck, chkLsj,
                                  chkHt,   chkKddy,      chkCgdd,     chkXsdd, chkHuojia, chkDjpfj, chkPz};
    // Eight rows to a column, so chkXsdd at index 11 goes to row 3 of column 1. The list uses rows
    // 0 to 7, and the boxes placed by hand start at row 8; a list of more than 16 would need a
    // third column.
    for (int i = 0; i < feats.size(); ++i) fFeat->addWidget(feats[i], i % 8, i / 8);
    fFeat->addWidget(chkFzdw, 8, 0);
    fFeat->addWidget(chkFzdwsl, 8, 1);
    // The indent sets the row below and to the right of chkHs, which controls it. m_switches holds
    // the host widget, so label, field and percent sign go grey together.
    QWidget* taxRow =
        fieldRow(gFeat, {label(gFeat, QStringLiteral("默认税率：")), tTax, label(gFeat, QStringLiteral("%"))}, 22);
    fFeat->addWidget(chkHs, 9, 0);
    fFeat->addWidget(taxRow, 10, 0);
    auto* hint = label(gFeat, QStringLiteral("1为不打折,0.8为打8折"));
    hint->setProperty("role", QStringLiteral("hint"));
    QWidget* zkRow = fieldRow(gFeat, {label(gFeat, QStringLiteral("最低销售折扣：")), tzdzk}, 22);
    // The hint under the field keeps the column narrow.
    auto* zkHint = fieldRow(gFeat, {hint}, 22);
    fFeat->addWidget(chkJhzk, 9, 1);
    fFeat->addWidget(zkRow, 10, 1);
    fFeat->addWidget(zkHint, 11, 1);

    // A value typed while its switch is off would be dropped at save, so the
    // field is only open while its switch is on.
    m_switches = {{chkHs, {taxRow}},
                  {chkJhzk, {zkRow, zkHint}},
                  {chkZjews, {tzjews, zjewsUnit}},
                  {chkXsdhs, {txsdhs, xsdhsUnit}},
                  {chkCgdhs, {tcgdhs, cgdhsUnit}},
                  {chkFzdw, {chkFzdwsl}}};

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(gDoc);
    left->addWidget(gDec);
    left->addWidget(gPrint);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(10);
    right->addWidget(gRule);
    right->addWidget(gFeat);
    right->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);
    // The right column takes the extra width, as it holds the two groups with check boxes side by
    // side.
    grid->setColumnStretch(1, 1);
}

void TF_Xtcs::buildPosPage() {
    QWidget* w = scrollingPage(PageControl1, "tsPos", QStringLiteral("POS参数"), &tsPos);
    auto* grid = new QGridLayout(w);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);

    // Terminal.
    auto* gPos = new QGroupBox(QStringLiteral("POS前端参数"), w);
    auto* fPos = new QVBoxLayout(gPos);
    fPos->setSpacing(6);
    chkPoshooktoday = chk(gPos, "chkPoshooktoday", QStringLiteral("POS前端仅保存当天挂单信息"));
    chkPosdj = chk(gPos, "chkPosdj", QStringLiteral("POS前端允许修改单价和折扣"));
    chkTjcyjf = chk(gPos, "chkTjcyjf", QStringLiteral("特价商品参与积分"));
    chkPossk = chk(gPos, "chkPossk", QStringLiteral("POS前端同一条码的商品合并打印"));
    // Hidden but still bound to cs_possk, so a save keeps the value that was loaded.
    chkPossk->setVisible(false);
    tPosfkws = whole(gPos, "tPosfkws", 9, QStringLiteral("POS端结账小数位数"));
    fPos->addWidget(chkPoshooktoday);
    fPos->addWidget(chkPosdj);
    fPos->addWidget(chkTjcyjf);
    fPos->addWidget(chkPossk);
    fPos->addLayout(row({label(gPos, QStringLiteral("POS端结账小数位数：")), tPosfkws}));

    // Scale barcodes.
    auto* gScale = new QGroupBox(QStringLiteral("条码秤参数"), w);
    auto* fScale = new QFormLayout(gScale);
    fScale->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fScale->setVerticalSpacing(6);
    // Bound by index to pos_tmlx, so the position of each type is what the table holds.
    comTmlx = combo(gScale, "comTmlx",
                    {QStringLiteral("无"), QStringLiteral("数量(13位)"), QStringLiteral("金额(13位)"),
                     QStringLiteral("数量+金额(18位)"), QStringLiteral("数量+单价(18位)"),
                     QStringLiteral("金额+数量(18位)"), QStringLiteral("单价+数量(18位)")});
    tjzqz = edit(gScale, "tjzqz", 2);
    tjsqz = edit(gScale, "tjsqz", 2);
    for (QLineEdit* e : {tjzqz, tjsqz}) {
        // Allows nothing, one digit or two, which keeps signs and letters out. An empty field is
        // accepted here and counts as 0 in saveValue. The field owns its validator.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
        e->setFixedWidth(44);
    }
    // No caption is given because addRow below makes a label for each of these three fields and
    // sets it as the buddy, whose text names the field in a refusal. The box takes up to 9, while
    // saveValue refuses more than 3.
    tjews = whole(gScale, "tjews", 9);
    tdjws = whole(gScale, "tdjws", 9);
    tzlws = whole(gScale, "tzlws", 9);
    fScale->addRow(QStringLiteral("条码类型："), comTmlx);
    fScale->addRow(QStringLiteral("计重商品前缀："), tjzqz);
    fScale->addRow(QStringLiteral("计数商品前缀："), tjsqz);
    fScale->addRow(QStringLiteral("金额小数位数："), tjews);
    fScale->addRow(QStringLiteral("单价小数位数："), tdjws);
    fScale->addRow(QStringLiteral("重量小数位数："), tzlws);

    // Cash drawer and customer display.
    auto* gDrawer = new QGroupBox(QStringLiteral("钱箱参数"), w);
    auto* fDrawer = new QFormLayout(gDrawer);
    fDrawer->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fDrawer->setVerticalSpacing(6);
    comQxjk = combo(gDrawer, "comQxjk", {QStringLiteral("无"), QStringLiteral("接小票机USB"), QStringLiteral("接小票机LPT ")});
    comQxzl = combo(gDrawer, "comQxzl",
                    {QStringLiteral("无"), QStringLiteral("2,77"), QStringLiteral("27,112,0,128,128"), QStringLiteral("7,28")});
    // Not shown and not placed in the form, but bound to pos_jkzl, so its stored index survives a
    // save.
    comQxzl->setVisible(false);
    chkDkqx = chk(gDrawer, "chkDkqx", QStringLiteral("结帐时自动打开钱箱"));
    QStringList ports{QStringLiteral("无")};
    // With the "无" entry at index 0, the index equals the port number: index 3 is COM3.
    for (int i = 1; i <= 8; ++i) ports << QStringLiteral("COM%1").arg(i);
    comKxjk = combo(gDrawer, "comKxjk", ports);
    comKxsl = combo(gDrawer, "comKxsl", {QStringLiteral("2400"), QStringLiteral("9600")});
    fDrawer->addRow(QStringLiteral("钱箱接口："), comQxjk);
    fDrawer->addRow(QString(), chkDkqx);
    fDrawer->addRow(QStringLiteral("客显接口："), comKxjk);
    fDrawer->addRow(QStringLiteral("客显速率："), comKxsl);

    // Mobile payment.
    GroupWxzf = new QGroupBox(QStringLiteral("微信支付宝参数"), w);
    GroupWxzf->setObjectName(QStringLiteral("GroupWxzf"));
    auto* fWx = new QFormLayout(GroupWxzf);
    fWx->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fWx->setVerticalSpacing(6);
    chkWxzf = chk(GroupWxzf, "chkWxzf", QStringLiteral("启用微信支付宝支付功能"));
    tmchid = edit(GroupWxzf, "tmchid", 50);
    // A SecretEdit and not a plain edit, because the binding reads and fills it through
    // storedFormToSave and setStored.
    tkey = new forms::SecretEdit(GroupWxzf);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setMaxLength(50);
    tappid = edit(GroupWxzf, "tappid", 64);
    fWx->addRow(QString(), chkWxzf);
    fWx->addRow(QStringLiteral("商户ID："), tmchid);
    fWx->addRow(QStringLiteral("商户KEY："), tkey);
    fWx->addRow(QStringLiteral("APPID："), tappid);
    fWx->addRow(redNote(GroupWxzf, QStringLiteral("微信支付宝参数只有系统管理员可以使用")));

    // Daily e-mail report.
    GroupEmail = new QGroupBox(kTitleOnlyAdmin, w);
    GroupEmail->setObjectName(QStringLiteral("GroupEmail"));
    auto* fMail = new QGridLayout(GroupEmail);
    fMail->setVerticalSpacing(6);
    fMail->setHorizontalSpacing(8);
    // The index is used in the code: 0 sends nothing, 1 needs a server and password of the user's
    // own, 2 needs only the address. comLxPropertiesChange, checkMailbox, saveValue and
    // btnEmailClick depend on this order.
    comLx = combo(GroupEmail, "comLx",
                  {QStringLiteral("无"), QStringLiteral("我有邮箱授权密码"), QStringLiteral("使用公共邮箱发送")});
    tsmtp = edit(GroupEmail, "tsmtp", 64);
    btnMenu = new QToolButton(GroupEmail);
    btnMenu->setObjectName(QStringLiteral("btnMenu"));
    btnMenu->setText(QStringLiteral("常用…"));
    btnMenu->setToolTip(QStringLiteral("选择常用邮箱的SMTP服务器"));
    // The three entries only fill in tsmtp, so the server can still be edited by hand afterwards.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* a1 = PopupMenu1->addAction(QStringLiteral("163邮箱SMTP(&X)"));
    a1->setObjectName(QStringLiteral("btnT1"));
    QAction* a2 = PopupMenu1->addAction(QStringLiteral("QQ邮箱SMTP(&Y)"));
    a2->setObjectName(QStringLiteral("btnU1"));
    QAction* a3 = PopupMenu1->addAction(QStringLiteral("新浪邮箱SMTP(&Z)"));
    a3->setObjectName(QStringLiteral("btnV1"));
    connect(a1, &QAction::triggered, this, &TF_Xtcs::btnT1Click);
    connect(a2, &QAction::triggered, this, &TF_Xtcs::btnU1Click);
    connect(a3, &QAction::triggered, this, &TF_Xtcs::btnV1Click);
    tsqpwd = new forms::SecretEdit(GroupEmail);
    tsqpwd->setObjectName(QStringLiteral("tsqpwd"));
    tsqpwd->setMaxLength(32);
    temail = edit(GroupEmail, "temail", 64);
    chkFj1 = chk(GroupEmail, "chkFj1", QStringLiteral("商品销售汇总表"));
    chkFj2 = chk(GroupEmail, "chkFj2", QStringLiteral("商品销售分类统计表"));
    chkFj3 = chk(GroupEmail, "chkFj3", QStringLiteral("业务员业绩统计"));
    chkFj4 = chk(GroupEmail, "chkFj4", QStringLiteral("入库日报"));
    // The label does not open the link itself; Qt emits linkActivated instead, and lyxsqmmClick
    // opens the page from the program's folder. The href only has to be there to make the text
    // clickable.
    lyxsqmm = new QLabel(QStringLiteral("<a href=\"readme3.htm\">如何申请邮箱授权密码</a>"), GroupEmail);
    lyxsqmm->setObjectName(QStringLiteral("lyxsqmm"));
    btnEmail = shell::MakeButton(GroupEmail, QStringLiteral("btnEmail"), QStringLiteral("发送测试邮件(仅测试,不含附件)"));
    lblSmtp = new QLabel(QStringLiteral("SMTP邮件服务器："), GroupEmail);
    lblSqpwd = new QLabel(QStringLiteral("邮箱授权密码："), GroupEmail);
    // Returns the label it was given, so it can be aligned and placed in one call.
    auto right = [](QLabel* l) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    fMail->addWidget(right(new QLabel(QStringLiteral("邮箱类型："), GroupEmail)), 0, 0);
    fMail->addWidget(comLx, 0, 1, 1, 2);
    fMail->addWidget(right(lblSmtp), 1, 0);
    fMail->addWidget(tsmtp, 1, 1);
    fMail->addWidget(btnMenu, 1, 2);
    fMail->addWidget(right(lblSqpwd), 2, 0);
    fMail->addWidget(tsqpwd, 2, 1, 1, 2);
    fMail->addWidget(right(new QLabel(QStringLiteral("邮箱完整地址："), GroupEmail)), 3, 0);
    fMail->addWidget(temail, 3, 1, 1, 2);
    // A grid of its own keeps the four report boxes in two even columns, whatever widths the mail
    // fields above them need.
    auto* ticks = new QGridLayout;
    ticks->addWidget(chkFj1, 0, 0);
    ticks->addWidget(chkFj2, 0, 1);
    ticks->addWidget(chkFj3, 1, 0);
    ticks->addWidget(chkFj4, 1, 1);
    fMail->addLayout(ticks, 4, 1, 1, 2);
    fMail->addWidget(lyxsqmm, 5, 1, 1, 2);
    fMail->addWidget(btnEmail, 6, 1, 1, 2, Qt::AlignLeft);
    fMail->addWidget(redNote(GroupEmail, QStringLiteral("每天第一次登录系统后发送前一天") + QLatin1Char('\n') +
                                             QStringLiteral("的数据到指定的邮箱。")),
                     7, 1, 1, 2);
    fMail->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(gPos);
    left->addWidget(gScale);
    left->addWidget(gDrawer);
    left->addStretch();
    auto* rightCol = new QVBoxLayout;
    rightCol->setSpacing(10);
    rightCol->addWidget(GroupWxzf);
    rightCol->addWidget(GroupEmail);
    rightCol->addStretch();
    grid->addLayout(left, 0, 0);
    grid->addLayout(rightCol, 0, 1);
    grid->setColumnStretch(0, 2);
    // The right column gets three fifths of the extra width, for the long text fields of the
    // payment and mail groups.
    grid->setColumnStretch(1, 3);
}

// ------------------------------------------------------------------ activation

void TF_Xtcs::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Going on would reload the tables and throw away what has been typed.
    if (e->spontaneous()) return;
    if (!m_sized) {
        // As large as the pages want, as far as the screen allows.
        m_sized = true;
        QSize pages;
        // Takes the largest width and the largest height over the pages: wishes of 600x400,
        // 900x700 and 850x720 give 900x720. The content widget is asked, because a scroll area
        // limits its own size hint.
        for (QWidget* page : {tsCompany, tsSystem, tsPos})
            if (auto* scroll = page->findChild<QScrollArea*>()) pages = pages.expandedTo(scroll->widget()->sizeHint());
        const QSize chrome = size() - tsSystem->size();
        ui::fitToScreen(this, pages + chrome);
    }
    FormActivate();
}

// Loads the form afresh from the tables and drops unsaved input, so it also serves
// btnDefaultClick. The right is tested before anything is read. Loading fires the same signals as
// the user's clicks, hence m_loading around it.
void TF_Xtcs::FormActivate() {
    if (!shell::HasRight(shell::kRightSettings)) {
        shell::ShowNoRight(QStringLiteral("系统设置！"));
        // Queued, because this runs inside showEvent: the dialog is closed once the event loop is
        // back, not in the middle of being shown.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    m_loading = true;
    const bool admin = CurrentRoleCode == kAdminRoleCode;
    // Only the display changes. The fields of a hidden group stay bound, so they are loaded and
    // saved with the rest.
    GroupWxzf->setVisible(admin);
    GroupEmail->setVisible(admin);
    PageControl1->setCurrentWidget(tsCompany);
    comXsjgts->setEnabled(true);

    // The binding picks by table name which controls to fill, so each row must be loaded under the
    // name its controls were bound with.
    for (const char* t : {"jxc_company", "jxc_xtcs", "jxc_poscs", "jxc_email"}) {
        const QString table = QString::fromLatin1(t);
        const RowValues row = ReadFirstRow(table);
        m_binding.load(row, table);
        // cs_employdate has no control in the dialog, so it is taken from the row directly.
        if (table == QLatin1String("jxc_xtcs")) m_employdate = RowText(row, QStringLiteral("cs_employdate"));
    }
    // Must follow the load: saveValue uses these two flags to tell a switch turned on in this
    // session from one that was on already.
    m_sprkLoaded = chkSprk->isChecked();
    m_spckLoaded = chkSpck->isChecked();
    // Both are called explicitly because Qt sends no change signal when a loaded value equals the
    // one already in the control. A switch that is off at the start and loaded as off would
    // otherwise leave its field open.
    comLxPropertiesChange();
    followSwitches();
    m_loading = false;
}

// ------------------------------------------------------------------ reactions

void TF_Xtcs::chkCgyhClick() {
    if (m_loading) return;
    if (!chkCgyh->isChecked()) chkShtc->setChecked(false);
}

// The other half of the rule: ticking this box also ticks chkCgyh. The mute during a load leaves
// stored values as they are, instead of letting one change the other.
void TF_Xtcs::chkShtcClick() {
    if (m_loading) return;
    if (chkShtc->isChecked()) chkCgyh->setChecked(true);
}

// Hides the server and password fields for index 2, the public mailbox, which needs neither. They
// are hidden and not emptied, so going back to index 1 shows what was there.
void TF_Xtcs::comLxPropertiesChange() {
    const bool own = comLx->currentIndex() != 2;
    for (QWidget* w : std::initializer_list<QWidget*>{lblSmtp, tsmtp, btnMenu, lblSqpwd, tsqpwd}) w->setVisible(own);
}

// QMenu::popup expects screen coordinates, so the point below the button is converted from the
// button's own.
void TF_Xtcs::btnMenuClick() { PopupMenu1->popup(btnMenu->mapToGlobal(QPoint(0, 26))); }
void TF_Xtcs::btnT1Click() { tsmtp->setText(QStringLiteral("smtp.163.com")); }
void TF_Xtcs::btnU1Click() { tsmtp->setText(QStringLiteral("smtp.qq.com")); }
void TF_Xtcs::btnV1Click() { tsmtp->setText(QStringLiteral("smtp.sina.com")); }

// Turns the local path into a file URL, which also takes care of spaces and non-ASCII characters
// in the program's folder.
void TF_Xtcs::lyxsqmmClick() {
    ui::OpenUrl(QUrl::fromLocalFile(os::programPath(QStringLiteral("readme3.htm"))));
}

// ------------------------------------------------------------------ saving

bool TF_Xtcs::checkMailbox() {
    const int kind = comLx->currentIndex();
    // Also covers -1, the index of a combo box without a selection: with no mailbox in use there
    // is nothing to check.
    if (kind <= 0) return true;
    const QString address = temail->text().trimmed();
    if (address.isEmpty()) {
        ui::Info(QStringLiteral("邮箱地址必须输入！"));
        return false;
    }
    // Both characters must be there, so "user@host" is refused for the missing dot.
    if (!address.contains(QLatin1Char('@')) || !address.contains(QLatin1Char('.'))) {
        ui::Info(QStringLiteral("邮箱地址不对，请重新输入！"));
        return false;
    }
    if (kind == 1) {
        const QString server = tsmtp->text().trimmed();
        // A stored password is not shown in the field, so an empty text alone does not mean there
        // is none; keepsStored() is asked first.
        const bool hasPassword = tsqpwd->keepsStored() || !tsqpwd->text().trimmed().isEmpty();
        if (server.isEmpty() || !hasPassword) {
            ui::Info(QStringLiteral("SMTP邮件服务器和邮箱授权密码必须输入！"));
            return false;
        }
        if (!server.contains(QLatin1Char('.'))) {
            ui::Info(QStringLiteral("SMTP邮件服务器不正确，请重新输入！"));
            return false;
        }
    }
    return true;
}

// Handles lines still open when a step is off. If the step was on at loading, or repair is false,
// the user is told of one such line and false is returned. If it was off already and repair is
// true, the open lines are closed and the check goes on. A step that is ticked is not looked at,
// because open lines are normal there.
bool TF_Xtcs::checkOpenLines(bool sprkWasOn, bool spckWasOn, bool repair) {
    if (!chkSprk->isChecked()) {
        const auto line = openLine(true);
        if (!line.first.isEmpty() || !line.second.isEmpty()) {
            if (sprkWasOn || !repair) {
                ui::Info(openLineText(true, line));
                return false;
            }
            // Counts the full quantity as received: a line of 10 with 4 received and 1 cancelled
            // becomes 10 and 0, which openLine no longer finds. The condition is the same as in
            // openLine, so the two must be changed together.
            ExecSQL(QStringLiteral("update jxc_jhsp set jh_rksl=jh_sl, jh_qxsl=0 where coalesce(jh_sl,0) > "
                                   "coalesce(jh_rksl,0) + coalesce(jh_qxsl,0)"));
        }
    }
    if (!chkSpck->isChecked()) {
        const auto line = openLine(false);
        if (!line.first.isEmpty() || !line.second.isEmpty()) {
            if (spckWasOn || !repair) {
                ui::Info(openLineText(false, line));
                return false;
            }
            // The same for sales: the issued quantity is set to the sold one and the cancelled one
            // to 0. The stock itself is not touched by this statement.
            ExecSQL(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl, ls_qxsl=0 where coalesce(ls_sl,0) > "
                                   "coalesce(ls_cksl,0) + coalesce(ls_qxsl,0)"));
        }
    }
    return true;
}

// Checks first, in a fixed order, and writes only when all of them pass; each refusal returns
// false with the dialog still open. The number fields must be read before their value() is used in
// the later checks. On success the dialog is accepted before true is returned.
bool TF_Xtcs::saveValue() {
    if (!shell::HasRight(shell::kRightSettings)) {
        shell::ShowNoRight(QStringLiteral("系统设置！"));
        return false;
    }
    const QString nl = QStringLiteral("\n\n");
    // 1. Company.
    if (tname->text().trimmed().isEmpty() || tjc->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("公司信息必须填写！"));
        PageControl1->setCurrentWidget(tsCompany);
        return false;
    }
    // Figures as typed: the first that is no figure of its field (or lies
    // beyond it) is refused naming the field, shown on its page.
    if (!ui::ReadNumberEdits({tCbjs, tXsws, tzjews, txsdhs, tcgdhs, tTax, tzdzk, tPosfkws, tjews, tdjws, tzlws}))
        return false;
    // 2. Scale barcode decimals.
    if (tjews->value() > 3 || tdjws->value() > 3 || tzlws->value() > 3) {
        // The fields accept up to 9, so a 4 gets past the reading above and is stopped here.
        ui::Info(QStringLiteral("POS金额小数位数、POS单价小数位数、") + nl + QStringLiteral("POS重量小数位数，不能超过3位"));
        PageControl1->setCurrentWidget(tsPos);
        return false;
    }
    // 3. Prefixes.
    const int weighed = int(numberValue(tjzqz->text().trimmed()));
    const int counted = int(numberValue(tjsqz->text().trimmed()));
    // Compared as numbers, the way they are stored: "02" and "2" are the same prefix, and so are
    // two fields left empty, which both count as 0.
    if (weighed == counted) {
        ui::Info(QStringLiteral("计重前缀和计数前缀不能相同！"));
        PageControl1->setCurrentWidget(tsPos);
        return false;
    }
    // 4./5. Switching the goods-receipt or goods-issue step on.
    if (chkSprk->isChecked() && !m_sprkLoaded) {
        // Asked only when the step is being turned on, that is, ticked now and off at loading. A
        // step that was on already is saved without the question.
        if (!ui::Ask(QStringLiteral("正常情况不需要【启用商品入库功能】，只有在仓库独立管理时才可以考虑启用本功能。") + nl +
                     QStringLiteral("启用商品入库功能后，采购进货不会改变库存数量，必须经过【商品入库】操作才会改变库存数量。") + nl +
                     QStringLiteral("不了解本功能工作过程的用户【不要启用商品入库功能】，以免增加您的工作量。") + nl +
                     QStringLiteral("确认启用商品入库功能吗？"))) {
            // Answering no takes the tick back and ends this save. The user can press OK again,
            // and the question does not return while the box stays off.
            chkSprk->setChecked(false);
            return false;
        }
    }
    // Independent of the receipt question: turning on both steps asks twice, and a no to either
    // one stops the save.
    if (chkSpck->isChecked() && !m_spckLoaded) {
        if (!ui::Ask(QStringLiteral("正常情况不需要【启用商品出库功能】，只有在仓库独立管理时才可以考虑启用本功能。") + nl +
                     QStringLiteral("启用商品出库功能后，商品销售不会改变库存数量，必须经过【商品出库】操作才会改变库存数量。") + nl +
                     QStringLiteral("不了解本功能工作过程的用户【不要启用商品出库功能】，以免增加您的工作量。") + nl +
                     QStringLiteral("确认启用商品出库功能吗？"))) {
            chkSpck->setChecked(false);
            return false;
        }
    }
    // 6./7. Open receipt and issue lines.
    if (!checkOpenLines(m_sprkLoaded, m_spckLoaded, true)) return false;
    // 8. Mailbox.
    if (!checkMailbox()) {
        // The mail fields are on the POS page, so it is brought to the front for the correction.
        PageControl1->setCurrentWidget(tsPos);
        return false;
    }

    // Writing: one transaction, every row updated in place.
    ColumnValues xtcs = m_binding.values(QStringLiteral("jxc_xtcs"));
    ColumnValues poscs = m_binding.values(QStringLiteral("jxc_poscs"));
    ColumnValues email = m_binding.values(QStringLiteral("jxc_email"));
    // Replaces a column's value in the list, or appends the column when no control is bound to it.
    // It is used to store 0 for a field whose switch is off: a tax of 13 with chkHs unticked is
    // saved as 0. This matches the pairs in m_switches, so a new pair there usually needs a line
    // below.
    auto set = [](ColumnValues& vals, const QString& col, const QVariant& v) {
        for (auto& p : vals)
            if (p.first == col) {
                p.second = v;
                return;
            }
        vals.push_back({col, v});
    };
    set(xtcs, QStringLiteral("cs_zdzk"), chkJhzk->isChecked() && tzdzk->value() >= 0 ? tzdzk->value() : 0.0);
    set(xtcs, QStringLiteral("cs_cs003"), chkFzdw->isChecked() && chkFzdwsl->isChecked() ? 1 : 0);
    set(xtcs, QStringLiteral("cs_jews"), chkZjews->isChecked() ? qRound(tzjews->value()) : 0);
    set(xtcs, QStringLiteral("cs_tax"), chkHs->isChecked() ? tTax->value() : 0.0);
    set(xtcs, QStringLiteral("cs_cs005"), chkXsdhs->isChecked() ? qRound(txsdhs->value()) : 0);
    set(xtcs, QStringLiteral("cs_cs006"), chkCgdhs->isChecked() ? qRound(tcgdhs->value()) : 0);

    // Turns the -1 of an empty selection into 0, so it counts as no mailbox in the tests below.
    const int kind = std::max(0, comLx->currentIndex());
    const bool anyReport = chkFj1->isChecked() || chkFj2->isChecked() || chkFj3->isChecked() || chkFj4->isChecked();
    for (int i = 1; i <= 4; ++i) {
        // Number i picks both the check box and the column e_fj1 to e_fj4. Without a mailbox type
        // all four are stored as 0, even where the box is ticked.
        const QCheckBox* c = (i == 1 ? chkFj1 : i == 2 ? chkFj2 : i == 3 ? chkFj3 : chkFj4);
        set(email, QStringLiteral("e_fj%1").arg(i), kind != 0 && c->isChecked() ? 1 : 0);
    }
    set(email, QStringLiteral("e_fj9"), 0);
    set(email, QStringLiteral("e_date"), QString());
    const bool hasPassword = tsqpwd->keepsStored() || !tsqpwd->text().trimmed().isEmpty();
    // Needs a mailbox type, an address and at least one ticked report, and for type 1 also a
    // server and a password. Type 2 with an address and one report gives 1; the same without a
    // report gives 0, although checkMailbox accepts it.
    const bool send = kind != 0 && !temail->text().trimmed().isEmpty() &&
                      !(kind == 1 && (tsmtp->text().trimmed().isEmpty() || !hasPassword)) && anyReport;
    set(email, QStringLiteral("e_send"), send ? 1 : 0);

    {
        db::Transaction t(MainDb());
        const QString company = QStringLiteral("jxc_company");
        const ColumnValues companyValues = m_binding.values(company);
        // The other three tables are written with StoreFirstRow directly; the company row may
        // still be missing, and is then inserted with its code c_sn. An existing row keeps its
        // c_sn, since no control is bound to that column.
        if (ReadFirstRow(company).isEmpty())
            InsertRowValues(company, ColumnValues{{QStringLiteral("c_sn"), QStringLiteral("100001")}} + companyValues);
        else
            StoreFirstRow(company, companyValues);
        StoreFirstRow(QStringLiteral("jxc_xtcs"), xtcs);
        StoreFirstRow(QStringLiteral("jxc_poscs"), poscs);
        StoreFirstRow(QStringLiteral("jxc_email"), email);
        // The four tables are committed together, so the settings on the three pages change as
        // one.
        t.commit();
    }
    CheckpointMainDb();  // the mail password and the payment key are among the values
    accept();
    return true;
}

// The order counts: the rows are committed inside saveValue before LoadSystemSettings is called.
void TF_Xtcs::btnOKClick() {
    saveValue();
    LoadSystemSettings();
}

void TF_Xtcs::btnCancelClick() { reject(); }

// ------------------------------------------------------------------ defaults

void TF_Xtcs::btnDefaultClick() {
    if (!shell::HasRight(shell::kRightSettings)) {
        shell::ShowNoRight(QStringLiteral("系统设置！"));
        return;
    }
    // Both kinds of open line are refused here whatever the switches say, without the repair that
    // saveValue can do through checkOpenLines. The test comes before the question, so the user is
    // not asked in vain.
    for (bool receipt : {true, false}) {
        const auto line = openLine(receipt);
        if (!line.first.isEmpty() || !line.second.isEmpty()) {
            ui::Info(openLineText(receipt, line));
            return;
        }
    }
    if (!ui::Ask(QStringLiteral("您的操作要恢复系统默认设置，确认吗？"))) return;
    {
        // The three setting tables and the date below belong to one commit. jxc_company is not
        // among them, so the company details stay.
        db::Transaction t(MainDb());
        CreateTable_jxc_xtcs();
        CreateTable_jxc_poscs();
        CreateTable_jxc_email();
        // The next login runs every dated upgrade step.
        ExecSQL(QStringLiteral("update jxc_xtcs set cs_employdate='1900-01-01'"));
        t.commit();
    }
    // Reloads the controls and the remembered receipt and issue flags, which would otherwise still
    // describe the old settings. It also reads jxc_company, so unsaved typing there is lost. It
    // ends on the company page, hence the switch to the system page after it.
    FormActivate();
    PageControl1->setCurrentWidget(tsSystem);
    LoadSystemSettings();
    ui::Info(QStringLiteral("默认系统设置已恢复！"));
}

// ------------------------------------------------------------------ test mail

void TF_Xtcs::btnEmailClick() {
    const int kind = comLx->currentIndex();
    if (kind <= 0) return;
    if (!checkMailbox()) return;
    // Only type 1 uses the user's own server and password; for type 2 both are passed on empty.
    QString password = kind == 1 ? tsqpwd->secretText() : QString();
    const QString server = kind == 1 ? tsmtp->text().trimmed() : QString();
    // The outcome is read from CallerTag, so an old "ok" has to be removed first. With no hook
    // set, the tag stays empty and the failure message is shown.
    CallerTag.clear();
    QString why;
    if (const auto& send = shell::testMailHook()) send(kind, temail->text().trimmed(), server, password, &why);
    // Overwrites the characters of this string once the call is over, before the message box holds
    // the method open.
    password.fill(QChar(0));
    if (CallerTag == QLatin1String("ok"))
        ui::Info(QStringLiteral("邮件发送成功！"));
    else
        ui::Info(QStringLiteral("邮件发送失败！") + (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
    // Leaves the shared tag empty, so this result is not taken for that of a later operation.
    CallerTag.clear();
}

#include "moc_xtcs.cpp"
