/*
 * Runs lookup tables from a LookupSpec: one select for the list, a grid with its buttons, and a
 * dialog that adds or renames entries. The list's class must hand over the dialog with setAddForm,
 * and for a table of several kinds setKind must come before the list is shown, since the kind is
 * bound into the select and written into new rows. Choosing fills m_chosen, which is cleared
 * before an opening and read back by the opener. Saving checks the fields first, then draws the
 * code, writes the row and calls the rename callback in one transaction.
 */
#include "forms/lookuplist.h"

#include "data/dbo.h"
#include "forms/binding.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/msgbox.h"
#include "services/core/codes.h"
#include "services/core/lookups.h"
#include "services/core/rowstore.h"
#include "services/core/sqlident.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString orderOf(const LookupSpec& s) { return s.newestFirst ? QStringLiteral("id desc") : QStringLiteral("id"); }

// The list's rows: id, code (when the table has codes) and name, of the
// kind when the table holds several (one value bound: the kind).
QString listSql(const LookupSpec& s) {
    // Table and column names can't be bound as parameters, so each goes through its check before
    // it enters the text. For table "jxc_yjlx" with code "lx_sn" and name "g_yjlx" the result is
    // "select id, lx_sn, g_yjlx from jxc_yjlx order by id". The id is selected although the grid
    // doesn't show it, because deleting needs it.
    const QString t = CheckTableName(s.table);
    QString cols = QStringLiteral("id, ");
    if (!s.codeColumn.isEmpty()) cols += CheckColumnName(t, s.codeColumn) + QStringLiteral(", ");
    cols += CheckColumnName(t, s.nameColumn);
    if (!s.noteColumn.isEmpty()) cols += QStringLiteral(", ") + CheckColumnName(t, s.noteColumn);
    const QString where =
        s.kindColumn.isEmpty() ? QString() : QStringLiteral(" where %1 = ?").arg(CheckColumnName(t, s.kindColumn));
    return QStringLiteral("select %1 from %2%3 order by %4").arg(cols, t, where, orderOf(s));
}

// The field an entry is known by: its code, or its id in a table without codes.
QString keyColumnOf(const LookupSpec& s) { return s.codeColumn.isEmpty() ? QStringLiteral("id") : s.codeColumn; }

}  // namespace

QStringList LookupNames(const LookupSpec& spec, const QString& kind) {
    if (spec.kindColumn.isEmpty()) return TableColumnValues(spec.table, spec.nameColumn, orderOf(spec));
    QStringList names;
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select %1 from %2 where %3 = ? order by %4")
            .arg(CheckColumnName(spec.table, spec.nameColumn), CheckTableName(spec.table),
                 CheckColumnName(spec.table, spec.kindColumn), orderOf(spec)),
        {kind});
    for (const db::Row& r : rs.rows) names << r.value(0).toString();
    return names;
}

void FillLookupBox(QComboBox* box, const LookupSpec& spec, const QString& select, const QString& kind) {
    QStringList items;
    if (!spec.placeholder.isEmpty()) items << spec.placeholder;
    items << LookupNames(spec, kind);
    // The opener's change handlers stay silent while the box is emptied and refilled, until this
    // function returns.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    // An empty select never lands on an item, not even the placeholder: an editable box is left
    // blank and a fixed one has no selection.
    const int at = select.isEmpty() ? -1 : box->findText(select);
    if (at >= 0)
        box->setCurrentIndex(at);
    else if (box->isEditable())
        box->setCurrentText(select);
    else
        box->setCurrentIndex(-1);
}

// ------------------------------------------------------------------ the list

LookupListForm::LookupListForm(QWidget* parent, const LookupSpec& spec)
    : ListFormBase(parent, spec.formName, spec.title, spec.size), m_spec(spec) {
    // btnModi, btnExport and tkey stay null when the spec doesn't ask for them, so code that uses
    // these members must test them.
    QHBoxLayout* bar = addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }}});
    m_bar = bar;
    if (spec.modify) addTools(bar, {{"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }}});
    addTools(bar, {{"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }}});
    if (spec.exportList)
        addTools(bar, {{"btnExport", QStringLiteral("导出"), &btnExport, [this] { exportList(m_spec.title); }}});
    addTools(bar, {stretch(), {"btnOK", QStringLiteral("确定"), &btnOK, [this] { btnOKClick(); }}, exitTool(&btnExit)});
    if (!spec.searchCaption.isEmpty()) {
        tkey = makeSearchField(QStringLiteral("tkey"), 32, {});
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(new QLabel(spec.searchCaption, this));
        box->addWidget(tkey);
        rootLayout()->addLayout(box);
        setSearch(tkey, spec.codeColumn.isEmpty() ? QStringList{spec.nameColumn}
                                                  : QStringList{spec.nameColumn, spec.codeColumn});
        connect(tkey, &QLineEdit::textChanged, this, [this] { reopen(); });
    }
    // The note gets a grid column only in a table without codes; beside a code column it is
    // selected but not shown.
    if (spec.codeColumn.isEmpty() && !spec.noteColumn.isEmpty())
        addGrid({{spec.nameColumn, spec.nameCaption, 160}, {spec.noteColumn, spec.noteCaption, 200}},
                spec.countFooter ? spec.nameColumn : QString());
    else if (spec.codeColumn.isEmpty())
        addGrid({{spec.nameColumn, spec.nameCaption, 360}}, spec.countFooter ? spec.nameColumn : QString());
    else
        addGrid({{spec.codeColumn, spec.codeCaption, 90}, {spec.nameColumn, spec.nameCaption, 200}},
                spec.countFooter ? spec.codeColumn : QString());
    setColumnsReadOnly();
    // The select has a placeholder exactly when there is a kind column, so the value list must
    // follow the same test. setKind replaces this source once the kind is known.
    setListSource(listSql(spec), spec.kindColumn.isEmpty() ? QVariantList() : QVariantList{m_kind});
    setListTable(spec.table);
    setRowAction([this] { btnOKClick(); }, true);
    setF2Action([this] { btnAddClick(); });
}

void LookupListForm::setKind(const QString& kind) {
    m_kind = kind;
    if (m_spec.kindColumn.isEmpty()) return;
    setListSource(listSql(m_spec), {kind});
    if (m_add) m_add->setKind(kind);
}

QPushButton* LookupListForm::addListTool(const char* name, const QString& caption, std::function<void()> handler) {
    QPushButton* b = nullptr;
    const Tool t{name, caption, &b, std::move(handler)};
    m_bar->insertWidget(m_bar->indexOf(btnExit), makeTool(t));
    return b;
}

std::optional<LookupListForm::Choice> LookupListForm::choose() {
    // Leaving by "退出" sets nothing, so an earlier choice would otherwise be returned again.
    m_chosen.reset();
    ui::showModal(this);
    return m_chosen;
}

void LookupListForm::btnAddClick() {
    if (denied() || !m_add) return;
    m_add->setKind(m_kind);
    openEditor(static_cast<EditFormBase*>(m_add), EditFormBase::Mode::Add);
}

void LookupListForm::btnModiClick() {
    if (listHasRows() && m_add) openEditor(static_cast<EditFormBase*>(m_add), EditFormBase::Mode::Modify);
}

void LookupListForm::btnDelClick() {
    if (!listHasRows()) return;
    // Refusals come before the question, so the user is asked only about an entry that passed
    // them. An empty code never matches the protected one, and a protected name is refused in
    // tables with or without codes.
    const QString code = m_spec.codeColumn.isEmpty() ? QString() : currentValue(m_spec.codeColumn);
    if ((!m_spec.protectedCode.isEmpty() && !code.isEmpty() && code == m_spec.protectedCode) ||
        m_spec.protectedNames.contains(currentValue(m_spec.nameColumn))) {
        ui::Info(m_spec.protectedMessage);
        return;
    }
    if (!m_spec.inUseSql.isEmpty() &&
        !MainDb()->select(m_spec.inUseSql, {currentValue(keyColumnOf(m_spec))}).rows.isEmpty()) {
        ui::Info(m_spec.inUseMessage);
        return;
    }
    if (!(m_spec.deleteDefaultNo ? ui::AskDefaultNo(m_spec.deleteQuestion) : ui::Ask(m_spec.deleteQuestion))) return;
    // Deleting goes by id even where entries are known by code, so another row with the same code
    // stays.
    ExecSQL(QStringLiteral("delete from %1 where id = ?").arg(CheckTableName(m_spec.table)),
            {currentValue(QStringLiteral("id"))});
    reopen();
}

void LookupListForm::btnOKClick() {
    // On an empty list the dialog still closes as accepted, but m_chosen stays empty and the
    // opener gets no entry.
    if (listHasRows())
        m_chosen = Choice{currentValue(keyColumnOf(m_spec)), currentValue(m_spec.nameColumn)};
    accept();
}

// ------------------------------------------------------------------ the add dialog

LookupAddForm::LookupAddForm(QWidget* parent, const LookupSpec& spec)
    : EditFormBase(parent, spec.addFormName.isEmpty() ? spec.formName + QStringLiteral("_Add") : spec.addFormName,
                   spec.addTitle,
                   spec.modiTitle.isEmpty() ? spec.addTitle : spec.modiTitle, spec.table),
      m_spec(spec) {
    auto* g = new QGridLayout;
    tname = forms::MakeLineEdit(this, QStringLiteral("tname"), spec.nameLength);
    tname->setMinimumWidth(220);
    addField(g, 0, 0, spec.addCaption, tname);
    if (!spec.noteColumn.isEmpty()) {
        tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), spec.noteLength);
        forms::RefuseSearchKeyChars(tnote);
        addField(g, 1, 0, spec.noteCaption + QStringLiteral("："), tnote);
    }
    rootLayout()->addLayout(g);
    addOkCancelRow();
    btnSave = btnOK;
    btnExit = btnCancel;
    btnSave->setText(QStringLiteral("保存(F5)"));
    btnExit->setText(QStringLiteral("退出(Esc)"));

    forms::Field& f = binding().bind(tname, spec.nameColumn, forms::FieldKind::Custom);
    m_name = &f;
    // The getter returns the cleaned text, so the required and duplicate checks see what will be
    // stored, with blanks at the ends already trimmed.
    f.access([this] { return QVariant(cleaned()); }, [this](const QVariant& v) { tname->setText(v.toString()); });
    f.required(spec.emptyMessage);
    if (tnote)
        binding().bind(tnote, spec.noteColumn, forms::FieldKind::Custom)
            .access([this] { return QVariant(SanitizeInput(tnote->text().trimmed())); },
                    [this](const QVariant& v) { tnote->setText(v.toString()); });
    if (!spec.duplicateMessage.isEmpty()) f.unique(spec.duplicateMessage);
    tname->setMaxLength(spec.nameLength);
}

QString LookupAddForm::cleaned() const {
    const QString t = tname->text().trimmed();
    return m_spec.cleanAsName ? SanitizeName(t) : SanitizeInput(t);
}

void LookupAddForm::onLoaded() {
    // One dialog serves both modes, so the duplicate message is set anew at each load; otherwise a
    // modify's wording would remain for the next add.
    if (!m_spec.duplicateMessage.isEmpty())
        m_name->unique(isModi() && !m_spec.duplicateModifyMessage.isEmpty() ? m_spec.duplicateModifyMessage
                                                                              : m_spec.duplicateMessage);
    if (!isModi()) tname->setText(m_spec.keepLastName ? m_lastName : QString());
    if (!isModi() && tnote) tnote->clear();
    tname->setFocus();
}

void LookupAddForm::okPressed() {
    if (m_spec.silentWhenEmpty && cleaned().isEmpty()) return;
    // An unchanged protected name passes, so the note beside it can still be edited. The
    // comparison uses the cleaned name, so added blanks at the ends don't count as a rename.
    if (isModi() && m_spec.protectedNames.contains(loadedRow().value(m_spec.nameColumn).toString()) &&
        cleaned() != loadedRow().value(m_spec.nameColumn).toString()) {
        check(false, tname, m_spec.protectedRenameMessage);
        return;
    }
    if (!checkBinding()) return;
    m_lastName = tname->text();
    db::Transaction t(MainDb());
    ColumnValues onInsert;
    // Code and kind go only into an insert; a modify leaves both as they are. The new code is
    // drawn inside the transaction that stores it.
    if (!m_spec.codeColumn.isEmpty()) onInsert.push_back({m_spec.codeColumn, NextCode(m_spec.table, m_spec.codeColumn)});
    if (!m_spec.kindColumn.isEmpty()) onInsert.push_back({m_spec.kindColumn, m_kind});
    const QVariant id = isModi() ? storeBinding() : storeBinding(onInsert);
    if (isModi() && m_spec.renamed) {
        // The row is stored already, so this relies on loadedRow still holding the name from
        // before the edit. Otherwise before and after would match and the callback would not run.
        const QString before = loadedRow().value(m_spec.nameColumn).toString();
        const QString after = cleaned();
        if (before != after)
            m_spec.renamed(loadedRow().value(keyColumnOf(m_spec)).toString(), before, after);
    }
    t.commit();
    finishSave(id);
}

#include "moc_lookuplist.cpp"
