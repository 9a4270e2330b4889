/*
 * Builds the two supplier dialogs on the party editor: a full one that adds or modifies, and a
 * short one with the basic fields. Both let buildSharedFields() lay out the common rows, put their
 * own rows at nextRow(), hand the row count back with setNextRow() and close with the button row.
 * The controls are bound to the supplier's columns by name. SupplierEditor fills, binds and
 * chooses the supplier type in the same way for both.
 */
#include "masterdata/ghsgl_add.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "masterdata/ghsgl_type.h"
#include "masterdata/partyforms.h"
#include "platform/os/clock.h"
#include "platform/ui/periodpreset.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>

TF_Ghsgl_Add* F_Ghsgl_Add = nullptr;
TF_Ghsgl_Modi* F_Ghsgl_Modi = nullptr;
REGISTER_FORM(TF_Ghsgl_Add, F_Ghsgl_Add);
REGISTER_FORM(TF_Ghsgl_Modi, F_Ghsgl_Modi);

namespace {

const QString kNote = QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\n可以在往来帐款的应付款功能中输入期初金额.)");

QDateEdit* makeDate(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    ui::SetupDateEdit(d);
    return d;
}

}  // namespace

SupplierEditor::SupplierEditor(QWidget* parent, const QString& objectName, const QString& addTitle,
                               const QString& modiTitle)
    : PartyEditor(parent, PartyKind::Supplier, objectName, addTitle, modiTitle) {}

// Refilling can lose the selection, so the shown text is remembered and looked up again. When that
// type is gone, findText() gives -1 and qMax turns it into 0, the first entry.
void SupplierEditor::fillTypes() {
    const QString current = comType->currentText();
    FillComboFromTable(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"),
                       QStringLiteral("1"));
    comType->setCurrentIndex(qMax(0, comType->findText(current)));
}

void SupplierEditor::bindType() { binding().bind(comType, QStringLiteral("gt_name"), forms::FieldKind::ComboText); }

void SupplierEditor::openTypeList() {
    const QString chosen = ChooseSupplierType();
    // Refilled even when nothing was chosen, because types may have been added, renamed or deleted
    // while the list was open. Without a choice, the selection that fillTypes() restored stands.
    fillTypes();
    if (!chosen.isEmpty()) comType->setCurrentIndex(qMax(0, comType->findText(chosen)));
}

// ----------------------------------------------------------- TF_Ghsgl_Add

TF_Ghsgl_Add::TF_Ghsgl_Add(QWidget* parent)
    : SupplierEditor(parent, QStringLiteral("F_Ghsgl_Add"), QStringLiteral("供货商设置"), QStringLiteral("供货商设置")) {
    QGridLayout* g = buildSharedFields(QStringLiteral("供货商类型："), QStringLiteral("期初应付："), kNote);
    int r = nextRow();
    // The column name becomes the control's object name, and the bindings below read it back from
    // there; changing it here changes the bound column.
    auto edit = [this](const char* column, int maxLength) {
        return forms::MakeLineEdit(this, QString::fromLatin1(column), maxLength);
    };
    // The firm, its licences and its agent on pages of their own, so the
    // dialog fits a small screen.
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    auto page = [tabs](const QString& caption) {
        auto* w = new QWidget(tabs);
        auto* pg = new QGridLayout(w);
        pg->setHorizontalSpacing(6);
        pg->setVerticalSpacing(6);
        pg->setColumnStretch(1, 1);
        pg->setColumnStretch(3, 1);
        tabs->addTab(w, caption);
        return pg;
    };
    // Puts a caption at col and its field at col + 1, so col is 0 or 2 on these pages. Both start
    // with the dialog as parent; adding them to the page's layout moves them onto the page.
    auto caption = [this](QGridLayout* pg, int row, int col, const QString& text, QWidget* field) {
        auto* cap = new QLabel(text, this);
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pg->addWidget(cap, row, col);
        pg->addWidget(field, row, col + 1);
    };
    QGridLayout* firm = page(QStringLiteral("企业信息"));
    tfr = edit("ghs_fr", 32);
    tfrno = edit("ghs_frno", 32);
    caption(firm, 0, 0, QStringLiteral("法人："), tfr);
    caption(firm, 0, 2, QStringLiteral("法人身份证号："), tfrno);
    tkhh = edit("ghs_khh", 32);
    tyhzh = edit("ghs_yhzh", 32);
    caption(firm, 1, 0, QStringLiteral("开户行："), tkhh);
    caption(firm, 1, 2, QStringLiteral("银行账号："), tyhzh);
    tzczj = edit("ghs_zczj", 8);
    thttp = edit("ghs_http", 64);
    caption(firm, 2, 0, QStringLiteral("注册资金："), tzczj);
    caption(firm, 2, 2, QStringLiteral("企业网址："), thttp);
    firm->setRowStretch(3, 1);

    // The licences: number and expiry, two to a row.
    QGridLayout* lg = page(QStringLiteral("证照信息"));
    // A licence takes four columns, so two fill columns 0 to 7. The number fields in 1 and 5
    // stretch; column 3, which page() set to stretch, holds an expiry picker here and is set back.
    lg->setColumnStretch(3, 0);
    lg->setColumnStretch(5, 1);
    struct L {
        const char* caption;
        const char* number;
        const char* expiry;
        int length;
    };
    // The order matters: onLoaded() treats the first entry as the business licence.
    const L list[] = {
        {"营业执照号：", "ghs_yyzzh", "ghs_yyrq", 32},       {"质量认证证书号：", "ghs_zlrzqk", "ghs_zlrzrq", 32},
        {"质量保证协议号：", "ghs_zlbzxy", "ghs_zlrq", 32},  {"许可证号：", "ghs_xkzh", "ghs_xkrq", 32},
        {"GSP证书编号：", "ghs_gsp", "ghs_gsprq", 32},       {"GMP证书编号：", "ghs_gmp", "ghs_gmprq", 32},
        {"委托书号：", "ghs_wtsh", "ghs_wtrq", 32},          {"药品经营许可证：", "ghs_ypjyxkz", "ghs_ypjyxkzrq", 64},
        {"食品经营许可证：", "ghs_spjyxkz", "ghs_spjyxkzrq", 64}, {"医疗器械许可证：", "ghs_ylqxxkz", "ghs_ylqxxkzrq", 64},
        {"二类备案凭证：", "ghs_elbapz", "ghs_elbapzrq", 64},
    };
    int i = 0;
    for (const L& l : list) {
        Licence lic{edit(l.number, l.length), makeDate(this, QString::fromLatin1(l.expiry))};
        // Entry 5, for example, goes to row 5 / 2 = 2 and column (5 % 2) * 4 = 4: its caption in
        // 4, number in 5, expiry label in 6 and picker in 7.
        const int row = i / 2, col = (i % 2) * 4;
        auto* cap = new QLabel(QString::fromUtf8(l.caption), this);
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lg->addWidget(cap, row, col);
        lg->addWidget(lic.number, row, col + 1);
        lg->addWidget(new QLabel(QStringLiteral("有效期："), this), row, col + 2);
        lg->addWidget(lic.expiry, row, col + 3);
        licences << lic;
        ++i;
    }

    QGridLayout* agent = page(QStringLiteral("委托人信息"));
    twtr = edit("ghs_wtr", 16);
    twtrno = edit("ghs_wtrno", 32);
    caption(agent, 0, 0, QStringLiteral("委托人姓名："), twtr);
    caption(agent, 0, 2, QStringLiteral("身份证号："), twtrno);
    dwtrrq1 = makeDate(this, QStringLiteral("ghs_wtrrq1"));
    dwtrrq2 = makeDate(this, QStringLiteral("ghs_wtrrq2"));
    caption(agent, 1, 0, QStringLiteral("委托起始时间："), dwtrrq1);
    caption(agent, 1, 2, QStringLiteral("委托结束时间："), dwtrrq2);
    agent->setRowStretch(2, 1);
    // Lck and comCk share one row, so r moves on with the second of them. The tabs span four
    // columns, and the row count is handed back before the button row is added, so that it lands
    // beneath them.
    g->addWidget(Lck, r, 0);
    g->addWidget(comCk, r++, 1);
    g->addWidget(tabs, r++, 0, 1, 4);
    setNextRow(r);
    addOkCancelRow();

    bindType();
    forms::Binding& b = binding();
    for (QLineEdit* e : {tfr, tfrno, tkhh, tyhzh, tzczj, thttp, twtr, twtrno})
        b.bind(e, e->objectName(), forms::FieldKind::Name);
    for (const Licence& l : licences) {
        b.bind(l.number, l.number->objectName(), forms::FieldKind::Name);
        b.bind(l.expiry, l.expiry->objectName(), forms::FieldKind::Date);
    }
    b.bind(dwtrrq1, QStringLiteral("ghs_wtrrq1"), forms::FieldKind::Date);
    // Equal dates pass, so an authorisation may start and end on one day; an end of 30 April
    // against a start of 1 May is refused with the message.
    b.bind(dwtrrq2, QStringLiteral("ghs_wtrrq2"), forms::FieldKind::Date)
        .check([this] { return dwtrrq2->date() >= dwtrrq1->date(); }, QStringLiteral("委托结束时间不能早于委托起始时间！"));
    resize(900, 600);
}

void TF_Ghsgl_Add::onLoaded() {
    // In modify mode the pickers are left alone here, so these defaults don't replace an existing
    // supplier's dates.
    if (!isModi()) {
        // A new supplier's papers run five years, its business licence
        // twenty, the authorisation from today.
        const QDate today = os::Clock::today();
        // addMonths() keeps to the end of a short month: 29 February 2024 plus 60 months gives 28
        // February 2029.
        for (const Licence& l : licences) l.expiry->setDate(today.addMonths(60));
        // Set after the loop, which has just given this picker five years too.
        licences.front().expiry->setDate(today.addMonths(240));
        dwtrrq1->setDate(today);
        dwtrrq2->setDate(today.addMonths(60));
    }
    SupplierEditor::onLoaded();
}

QString TF_Ghsgl_Add::duplicateQuestion() const {
    return isModi() ? QStringLiteral("供货商名称已经存在，确认重复吗？") : QStringLiteral("供货商名称已经存在，确认重复添加吗？");
}

// ---------------------------------------------------------- TF_Ghsgl_Modi

TF_Ghsgl_Modi::TF_Ghsgl_Modi(QWidget* parent)
    : SupplierEditor(parent, QStringLiteral("F_Ghsgl_Modi"), QStringLiteral("修改供货商"), QStringLiteral("修改供货商")) {
    QGridLayout* g = buildSharedFields(QStringLiteral("供货商类型："), QStringLiteral("期初应付："), kNote);
    int r = nextRow();
    g->addWidget(Lck, r, 0);
    g->addWidget(comCk, r++, 1);
    setNextRow(r);
    addOkCancelRow();
    bindType();
    tnote->setMaxLength(64);  // the short dialog keeps the first 64 characters of a remark
    resize(620, 330);
}

QString TF_Ghsgl_Modi::duplicateQuestion() const { return QStringLiteral("供货商名称已经存在，确认可以重复吗？"); }

#include "moc_ghsgl_add.cpp"
