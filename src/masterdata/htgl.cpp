/*
 * Lists, edits, shows and deletes the contracts of jxc_htgl, and edits the FTP settings. Two
 * codings of the contract type meet here: the windows pass "0" or "1", the table holds "ghs" or
 * "kh", and kindOfType and typeWord translate between them through PartyKind. The list gives the
 * editor its type before opening it. In the editor onActivate empties the fields, onLoaded then
 * fills them for a stored or a new contract, and okPressed hands the result to SaveContract. The
 * viewer needs only a contract's code and finds the type from the stored row.
 */
#include "masterdata/htgl.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/os/clock.h"
#include "platform/ui/desktop.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/masterdata/contracts.h"
#include "services/core/rowstore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QIntValidator>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QUrl>

// The pointers start null, so the handlers below call ui::ensureForm before they use another
// window.
TF_Htgl* F_Htgl = nullptr;
TF_Htgl_Sele* F_Htgl_Sele = nullptr;
TF_Htgl_Chakan* F_Htgl_Chakan = nullptr;
TF_Htgl_Ftp* F_Htgl_Ftp = nullptr;
REGISTER_FORM(TF_Htgl, F_Htgl);
REGISTER_FORM(TF_Htgl_Sele, F_Htgl_Sele);
REGISTER_FORM(TF_Htgl_Chakan, F_Htgl_Chakan);
REGISTER_FORM(TF_Htgl_Ftp, F_Htgl_Ftp);

namespace {

// Turns the windows' type code into a party kind: only "1" means customer, and anything else, an
// empty string included, falls to supplier.
PartyKind kindOfType(const QString& dialogType) {
    return dialogType == QLatin1String("1") ? PartyKind::Customer : PartyKind::Supplier;
}

// A contract with its handler's and party's names; contracts of a handler
// or party deleted since are kept (outer joins).
QString contractStatement(PartyKind kind) {
    // Table and column names cannot be bound as parameters, so they are put into the text from
    // PartyTablesOf. The one ? left takes typeWord(kind); a caller that appends conditions after
    // the where must bind that word first and its own values after it.
    const PartyTables& t = PartyTablesOf(kind);
    // The aliases dwname and dwjm give the supplier and customer tables the same column names, so
    // the grid, the search and the viewer work for both kinds.
    return QStringLiteral("select h.*, u.u_name, p.%1 as dwname, p.%2 as dwjm from jxc_htgl h "
                          "left join jxc_user u on u.u_sn = h.u_sn left join %3 p on p.%4 = h.ghs_sn "
                          "where h.ht_type = ?")
        .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.quickCode), QString::fromUtf8(t.table),
             QString::fromUtf8(t.code));
}

// The word stored in ht_type. It has to come from the same kind as the joined table: "ghs" with
// the customer table would look up supplier codes among the customers.
QString typeWord(PartyKind kind) { return kind == PartyKind::Customer ? QStringLiteral("kh") : QStringLiteral("ghs"); }

}  // namespace

// ------------------------------------------------------------------ the list

TF_Htgl::TF_Htgl(QWidget* parent) : ListFormBase(parent, QStringLiteral("F_Htgl"), QStringLiteral("合同管理"), {1000, 600}) {
    // The period applies to the signing date ht_rq and starts as the current month, so older
    // contracts appear only when the dates are widened.
    const Period period = makePeriod(QStringLiteral("tdate11"), QStringLiteral("tdate12"), ui::PeriodPreset::ThisMonth,
                                     QStringLiteral("ht_rq"));
    tdate11 = period.from;
    tdate12 = period.to;
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { btnSearchClick(); });
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    // The order is fixed by contractType(), which reads index 1 as customer.
    comType->addItems({QStringLiteral("供货商合同"), QStringLiteral("客户合同")});
    comType->setMinimumWidth(120);
    // activated comes only from the user's own choice and not from setCurrentIndex, so the reset
    // in onActivate does not start a search through this connection.
    connect(comType, &QComboBox::activated, this, [this] { btnSearchClick(); });
    btnSearch = makeTool({"btnSearch", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearchClick(); }});
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(4);
    top->addWidget(new QLabel(QStringLiteral("签订日期："), this), 0, 0, 1, 4);
    top->addWidget(tdate11, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("至"), this), 1, 1);
    top->addWidget(tdate12, 1, 2);
    top->addWidget(period.presets, 1, 3);
    top->setColumnMinimumWidth(4, 12);
    top->addWidget(new QLabel(QStringLiteral("供货商/客户/合同名称或简码："), this), 0, 5);
    top->addWidget(tkey, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("合同类型："), this), 0, 6);
    top->addWidget(comType, 1, 6);
    top->addWidget(btnSearch, 1, 7);
    top->setColumnStretch(5, 1);
    rootLayout()->addLayout(top);
    addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                {"btnView", QStringLiteral("查看"), &btnView, [this] { btnViewClick(); }},
                {"btnExport", QStringLiteral("导出"), &btnExport, [this] { exportList(QStringLiteral("合同管理")); }},
                {"btnFtp", QStringLiteral("FTP参数"), &btnFtp, [] { ui::ensureForm(F_Htgl_Ftp)->edit(); }},
                exitTool(&btnExit),
                stretch()});
    // Deleting and viewing read ht_sn from the current row to name the contract, so this column
    // has to stay in the grid and in the statement.
    addGrid({{QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 80},
             {QStringLiteral("ht_name"), QStringLiteral("合同名称"), 160},
             {QStringLiteral("dwname"), QStringLiteral("合同单位"), 160},
             {QStringLiteral("ht_rq"), QStringLiteral("签订日期"), 90},
             {QStringLiteral("u_name"), QStringLiteral("经办人"), 80},
             {QStringLiteral("ht_fjname"), QStringLiteral("附件名称"), 140},
             {QStringLiteral("ht_path"), QStringLiteral("文档路径"), 180},
             {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120}},
            QStringLiteral("ht_sn"));
    setColumnsReadOnly();
    setListTable(QStringLiteral("jxc_htgl"));
    // dwname and dwjm are aliases made by contractStatement, not columns of jxc_htgl; renaming
    // them there would break this search.
    setSearch(tkey, {QStringLiteral("ht_name"), QStringLiteral("ht_jm"), QStringLiteral("dwname"),
                     QStringLiteral("dwjm"), QStringLiteral("ghs_sn")});
    setF2Action([this] { btnSearchClick(); });
    setRowAction([this] { btnViewClick(); });
    setLayoutName(QStringLiteral("F_Htgl"));
}

// With nothing selected the index is -1, which also gives "0".
QString TF_Htgl::contractType() const { return comType->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0"); }

// Returns the list to supplier contracts with an empty search text, whatever was chosen the last
// time.
void TF_Htgl::onActivate() {
    comType->setCurrentIndex(0);
    tkey->clear();
    // cs_ht is read at each activation, so a changed setting shows or hides the column without
    // building the grid again.
    if (auto* c = grid()->column(QStringLiteral("gl_djh"))) c->setVisible(IsTrue(cs_ht));
}

// The kind is worked out once and used for both the join and the bound word, so the two cannot
// disagree. The highest id, normally the newest contract, comes first.
ListFormBase::ListSource TF_Htgl::listSource() const {
    const PartyKind kind = kindOfType(contractType());
    return {contractStatement(kind) + QStringLiteral(" order by h.id desc"), {typeWord(kind)}};
}

void TF_Htgl::btnAddClick() {
    if (denied()) return;
    // The type must be set before the dialog opens, because its onActivate uses it to choose
    // between the supplier and customer pickers.
    ui::ensureForm(F_Htgl_Sele)->setContractType(contractType());
    openEditor(F_Htgl_Sele, EditFormBase::Mode::Add);
}

void TF_Htgl::btnModiClick() {
    if (!listHasRows()) return;
    // The list holds one type at a time and is read again when the combo changes, so the combo's
    // type is also that of the selected row.
    ui::ensureForm(F_Htgl_Sele)->setContractType(contractType());
    openEditor(F_Htgl_Sele, EditFormBase::Mode::Modify);
}

// Deletes the current row's contract after a question; on an empty list it does nothing.
void TF_Htgl::btnDelClick() {
    if (!listHasRows()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除该合同信息吗！"))) return;
    const Outcome o = DeleteContractRecord(currentValue(QStringLiteral("ht_sn")));
    if (!o.ok()) ShowOutcome(o);
    // The list is read again after a failure too, so it shows what the table holds now.
    reopen();
}

void TF_Htgl::btnViewClick() {
    if (listHasRows()) ui::ensureForm(F_Htgl_Chakan)->view(currentValue(QStringLiteral("ht_sn")));
}

// ------------------------------------------------------------- the dialog

TF_Htgl_Sele::TF_Htgl_Sele(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Htgl_Sele"), QStringLiteral("合同设置"), QStringLiteral("合同设置"),
                   QStringLiteral("jxc_htgl")) {
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    rootLayout()->addLayout(g);
    tghsname = forms::MakeLineEdit(this, QStringLiteral("tghsname"), 128);
    // The name can only come from the picker or a preset, which keeps it in step with m_partyCode,
    // the value that is saved.
    tghsname->setReadOnly(true);
    btnGhs = forms::MakeButton(this, QStringLiteral("btnGhs"), QStringLiteral("..."), 28);
    btnGhs->setMaximumWidth(32);
    auto* partyRow = new QHBoxLayout;
    partyRow->addWidget(tghsname, 1);
    partyRow->addWidget(btnGhs);
    addField(g, 0, 0, QStringLiteral("合同单位："), tghsname, partyRow, 3);
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), 50);
    addField(g, 1, 0, QStringLiteral("合同名称："), tname, nullptr, 3);
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    addField(g, 2, 0, QStringLiteral("经  办  人："), comUser);
    tdate = new QDateEdit(this);
    tdate->setObjectName(QStringLiteral("tdate"));
    tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate->setCalendarPopup(true);
    addField(g, 2, 2, QStringLiteral("签订日期："), tdate);
    tpath = forms::MakeLineEdit(this, QStringLiteral("tpath"), 1024);
    tpath->setReadOnly(true);
    btnPath = forms::MakeButton(this, QStringLiteral("btnPath"), QStringLiteral("..."), 28);
    btnPath->setMaximumWidth(32);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tpath, 1);
    pathRow->addWidget(btnPath);
    addField(g, 3, 0, QStringLiteral("合同附件："), tpath, pathRow, 3);
    LFujian = new QLabel(this);
    LFujian->setObjectName(QStringLiteral("LFujian"));
    LFujian->setWordWrap(true);
    g->addWidget(LFujian, 4, 1, 1, 3);
    tnote = new QTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    // Pasted text loses its formatting at once, matching okPressed, which saves the note as plain
    // text.
    tnote->setAcceptRichText(false);
    auto* noteCaption = new QLabel(QStringLiteral("合同内容："), this);
    noteCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    g->addWidget(noteCaption, 5, 0);
    g->addWidget(tnote, 5, 1, 1, 3);
    addOkCancelRow();
    btnCancel->setText(QStringLiteral("退出(Esc)"));

    // The supplier kind is only a start value; onActivate sets the real one at each opening.
    partyPicker = new masterdata::PartyPicker(this, PartyKind::Supplier);
    connect(partyPicker, &forms::PickerPanel::picked, this,
            [this](const QString& code, const QString& name) { choseParty(code, name); });
    connect(btnGhs, &QPushButton::clicked, this, [this] { partyPicker->popup(); });
    connect(btnPath, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("选择合同附件"));
        // A cancelled file dialog returns an empty name, and the path chosen before is then kept.
        if (!f.isEmpty()) tpath->setText(QDir::toNativeSeparators(f));
    });

    forms::Binding& b = binding();
    // The value bound here is the party's code, not the name on screen, and it has no column. The
    // setter is empty because onLoaded sets code and name itself, and the check tests the code, so
    // a name without a code does not pass.
    b.bind(tghsname, QString(), forms::FieldKind::Custom)
        .access([this] { return QVariant(m_partyCode); }, [](const QVariant&) {})
        .check([this] { return !m_partyCode.isEmpty(); }, QStringLiteral("必须选择合同单位！"));
    b.bind(tname, QStringLiteral("ht_name"), forms::FieldKind::Name).required(QStringLiteral("合同名称必须填写！"));
    b.bind(comUser, QStringLiteral("u_sn"), forms::FieldKind::Code).required(QStringLiteral("请选择经办人！"));
    b.bind(tdate, QStringLiteral("ht_rq"), forms::FieldKind::Date);
    b.bind(tnote, QStringLiteral("ht_note"), forms::FieldKind::Text);
    // Tracked without a column: the box holds only a newly picked local file, while the attachment
    // already stored is shown in LFujian.
    b.track(tpath, [this] { return QVariant(tpath->text()); });
    resize(600, 480);
}

// Reduces the input to "0" or "1", so m_type never holds another value.
void TF_Htgl_Sele::setContractType(const QString& dialogType) {
    m_type = dialogType == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
}

// Keeps the values only until the next onLoaded, which uses them for a new contract and clears
// them in either mode. Call it just before opening.
void TF_Htgl_Sele::presetParty(const QString& code, const QString& name, const QString& handlerName) {
    m_presetCode = code;
    m_presetName = name;
    m_presetHandler = handlerName;
}

// Prepares the dialog when a document opens it through the registry. For "modi" both the type and
// the row id are looked up from the contract's code; the other modes start a new contract.
void TF_Htgl_Sele::setFormArgs(const forms::FormArgs& args) {
    // formResult() returns this code, so it is emptied first; otherwise a cancelled dialog would
    // report the contract saved the time before.
    m_savedCode.clear();
    if (args.mode == QLatin1String("modi")) {
        const QString type = ExecScalar(QStringLiteral("select ht_type from jxc_htgl where ht_sn=? order by id limit 1"),
                                        {args.key.toString()});
        // Translates the stored word back to the windows' code: "kh" becomes "1", anything else
        // "0".
        setContractType(type == QLatin1String("kh") ? QStringLiteral("1") : QStringLiteral("0"));
        setMode(Mode::Modify,
                ExecScalar(QStringLiteral("select id from jxc_htgl where ht_sn=? order by id limit 1"), {args.key.toString()})
                    .toLongLong());
        return;
    }
    // Only "spddadd" gives a customer contract; "cgddadd" and any other mode give a supplier
    // contract.
    setContractType(args.mode == QLatin1String("spddadd") ? QStringLiteral("1") : QStringLiteral("0"));
    setMode(Mode::Add);
}

// The one place where code and name are set together, used by the picker and by the preset.
void TF_Htgl_Sele::choseParty(const QString& code, const QString& name) {
    m_partyCode = code;
    tghsname->setText(name);
}

// Clears what the dialog's last use left behind, since the same window serves again. It has to run
// before onLoaded, which fills these fields.
void TF_Htgl_Sele::onActivate() {
    m_partyCode.clear();
    tghsname->clear();
    tpath->clear();
    LFujian->clear();
    partyPicker->setKind(kindOfType(m_type));
    // Filled anew at each opening, and only with users whose u_jy is 0.
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"), SqlWhere{{QStringLiteral("u_jy"), QStringLiteral("="), 0}});
    // An earlier opening with a preset party disabled these two, so they are enabled again here.
    tghsname->setEnabled(true);
    btnGhs->setEnabled(true);
    btnOK->setEnabled(true);
}

// Completes what the binding cannot load: the party, the attachment line and the start values of a
// new contract.
void TF_Htgl_Sele::onLoaded() {
    if (isModi()) {
        const PartyTables& t = PartyTablesOf(kindOfType(m_type));
        m_partyCode = RowText(loadedRow(), QStringLiteral("ghs_sn"));
        // The contract stores only the party's code, so the name is read from the supplier or
        // customer table that m_type points to.
        tghsname->setText(ExecScalar(QStringLiteral("select %1 from %2 where %3=? order by id limit 1")
                                         .arg(QString::fromUtf8(t.name), QString::fromUtf8(t.table),
                                              QString::fromUtf8(t.code)),
                                     {m_partyCode}));
        const QString stored = RowText(loadedRow(), QStringLiteral("ht_fjname"));
        // Shows name and path together: a file a.pdf stored under ht gives "当前附件：a.pdf（ht）".
        LFujian->setText(stored.isEmpty() ? QString()
                                          : QStringLiteral("当前附件：") + stored + QStringLiteral("（") +
                                                RowText(loadedRow(), QStringLiteral("ht_path")) + QStringLiteral("）"));
    } else {
        tdate->setDate(os::Clock::today());
        // Index -1 means no selection, so with no users to choose from the required check on the
        // handler still has something to refuse.
        comUser->setCurrentIndex(comUser->count() ? 0 : -1);
        if (!m_presetCode.isEmpty()) {
            // A document's own contract: its party, fixed, and its handler.
            choseParty(m_presetCode, m_presetName);
            // A document's contract must stay with the document's party, so neither the name nor
            // the picker button can be used.
            tghsname->setEnabled(false);
            btnGhs->setEnabled(false);
            // The handler is matched by name. If the name is not in the list, findText gives -1
            // and the first user stays selected.
            const int i = comUser->findText(m_presetHandler);
            if (i >= 0) comUser->setCurrentIndex(i);
        }
    }
    // Cleared in both modes, so a preset meant for one opening cannot reach the next.
    m_presetCode.clear();
    m_presetName.clear();
    m_presetHandler.clear();
    // Comes after all values set by code, so that these do not count as changes made by the user.
    binding().markClean();
    tname->setFocus();
}

// Collects the fields into a ContractSave and leaves the writing to SaveContract. On failure the
// dialog stays open with the entries as typed.
void TF_Htgl_Sele::okPressed() {
    if (!checkBinding()) return;
    ContractSave cs;
    // An empty code marks a new contract; SaveContract gives the final code back through its
    // second argument.
    cs.code = isModi() ? RowText(loadedRow(), QStringLiteral("ht_sn")) : QString();
    cs.type = typeWord(kindOfType(m_type));
    cs.name = tname->text();
    cs.date = tdate->date().toString(QStringLiteral("yyyy-MM-dd"));
    cs.handlerCode = GetComboItemCode(comUser, comUser->currentIndex());
    cs.partyCode = m_partyCode;
    cs.note = tnote->toPlainText();
    // Empty when no new file was picked, also when the contract already has an attachment.
    cs.sourceFile = tpath->text().trimmed();
    // Disabled during the save so that a second press cannot start another one, and enabled again
    // before the outcome is looked at, so a failed save can be repeated.
    btnOK->setEnabled(false);
    QString code;
    const Outcome o = SaveContract(cs, &code);
    btnOK->setEnabled(true);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // Set only after success; until then formResult() does not report this contract.
    m_savedCode = code;
    // finishSave takes the row id while the service returns the contract's code, so the id is
    // looked up.
    finishSave(ExecScalar(QStringLiteral("select id from jxc_htgl where ht_sn=? order by id limit 1"), {code}).toLongLong());
}

// ------------------------------------------------------------- the viewer

TF_Htgl_Chakan::TF_Htgl_Chakan(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Htgl_Chakan"));
    setWindowTitle(QStringLiteral("合同查看"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    root->addLayout(g);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromUtf8(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lParty = label("lParty");
    lUser = label("lUser");
    lDate = label("lDate");
    lName = label("lName");
    lFujian = new QLabel(this);
    lFujian->setObjectName(QStringLiteral("lFujian"));
    // Rich text is needed for load() to show the file name as a link.
    lFujian->setTextFormat(Qt::RichText);
    lFujian->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link's target is a mere "#" and is ignored; openAttachment finds the file through
    // m_code.
    connect(lFujian, &QLabel::linkActivated, this, [this] { openAttachment(); });
    const QPair<QString, QLabel*> rows[] = {{QStringLiteral("合同单位："), lParty},
                                            {QStringLiteral("经  办  人："), lUser},
                                            {QStringLiteral("签订日期："), lDate},
                                            {QStringLiteral("合同名称："), lName},
                                            {QStringLiteral("合同附件："), lFujian}};
    int r = 0;
    for (const auto& row : rows) {
        auto* c = new QLabel(row.first, this);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(c, r, 0);
        // r is raised only here, after the caption has used it, so caption and value share a row.
        g->addWidget(row.second, r++, 1);
    }
    tnote = new QTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setReadOnly(true);
    root->addWidget(tnote, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    resize(560, 420);
}

void TF_Htgl_Chakan::view(const QString& code) {
    load(code);
    ui::showModal(this);
}

// Fills the viewer without showing it, so that the registry's setFormArgs can use it as well as
// view().
void TF_Htgl_Chakan::load(const QString& code) {
    m_code = code;
    // The type is read first because it decides which party table the second query joins.
    const QString type = ExecScalar(QStringLiteral("select ht_type from jxc_htgl where ht_sn=? order by id limit 1"), {code});
    const PartyKind kind = type == QLatin1String("kh") ? PartyKind::Customer : PartyKind::Supplier;
    const db::ResultSet rs = MainDb()->select(
        contractStatement(kind) + QStringLiteral(" and h.ht_sn=? order by h.id limit 1"), {typeWord(kind), code});
    RowValues row;
    // Pairs each field name with the value at the same position in the first row. With no row
    // found the loop does not run and row stays empty.
    for (int i = 0; !rs.rows.isEmpty() && i < rs.fields.size(); ++i) row.insert(rs.fields[i], rs.rows[0].value(i));
    lParty->setText(RowText(row, QStringLiteral("dwname")));
    lUser->setText(RowText(row, QStringLiteral("u_name")));
    lDate->setText(RowText(row, QStringLiteral("ht_rq")));
    lName->setText(RowText(row, QStringLiteral("ht_name")));
    const QString file = RowText(row, QStringLiteral("ht_fjname"));
    // The name is escaped because it goes into rich text: A&B.pdf has to appear as written and not
    // be read as markup.
    lFujian->setText(file.isEmpty() ? QStringLiteral("（无附件）")
                                    : QStringLiteral("<a href=\"#\">%1</a>").arg(file.toHtmlEscaped()));
    tnote->setPlainText(RowText(row, QStringLiteral("ht_note")));
}

// Works on the contract that load() showed last. The file is fetched before the question, since
// the question names the fetched file.
void TF_Htgl_Chakan::openAttachment() {
    QString path;
    const Outcome o = FetchAttachment(m_code, &path);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    // The attachment is handed to the desktop's viewer, never run.
    if (!ui::Ask(QStringLiteral("确定要打开附件“%1”吗？").arg(QFileInfo(path).fileName()))) return;
    // False means that the desktop could not open the file, and the user is told so.
    if (!ui::OpenUrl(QUrl::fromLocalFile(path)))
        ui::Info(QStringLiteral("没有可以打开该附件的程序！"));
}

// ------------------------------------------------------- the FTP settings

TF_Htgl_Ftp::TF_Htgl_Ftp(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("F_Htgl_Ftp"), QStringLiteral("FTP参数"), QStringLiteral("确定(F5)"),
                            QStringLiteral("退出(Esc)")) {
    tip = addText(QStringLiteral("IP地址："), QStringLiteral("tip"), 32);
    tuser = addText(QStringLiteral("用户名："), QStringLiteral("tuser"), 32);
    tpwd = addText(QStringLiteral("密码："), QStringLiteral("tpwd"), 16);
    tpwd->setEchoMode(QLineEdit::Password);
    tport = addText(QStringLiteral("端口号："), QStringLiteral("tport"), 5);
    // Limits typing to the range of TCP ports; the validator belongs to the box and goes with it.
    tport->setValidator(new QIntValidator(1, 65535, tport));
    tfolder = addText(QStringLiteral("文件夹名："), QStringLiteral("tfolder"), 32);
    tfolder->setPlaceholderText(QStringLiteral("用于存放文件的文件夹名称"));
    tfolder->setToolTip(QStringLiteral("用于存放文件的文件夹名称"));
    addNote(QStringLiteral("FTP功能需要一台FTP服务器，用于局域网内多台电脑或远程使用本系统时存放合同附件；"
                           "单机使用时不需要设置。"));
}

// Reads the settings anew each time, so values typed and then cancelled do not come back.
void TF_Htgl_Ftp::edit() {
    const FtpSettings s = LoadFtpSettings();
    tip->setText(s.host);
    tuser->setText(s.user);
    tpwd->setText(s.password);
    // 21 is the standard FTP port. It is only put in the box here and is stored when the user
    // confirms.
    tport->setText(s.port.trimmed().isEmpty() ? QStringLiteral("21") : s.port);
    tfolder->setText(s.folder);
    tip->setFocus();
    run();
}

void TF_Htgl_Ftp::okPressed() {
    // The values go by position, as host, user, password, port and folder, so their order must
    // match the settings type. On failure the dialog stays open.
    const Outcome o = SaveFtpSettings({tip->text().trimmed(), tuser->text().trimmed(), tpwd->text().trimmed(),
                                       tport->text().trimmed(), tfolder->text().trimmed()});
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    accept();
}

#include "moc_htgl.cpp"
