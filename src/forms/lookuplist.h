// The small lookup lists of the code tables (units, dosage forms, generic
// names, storage locations, GSP drug types and the like): a grid of code and
// name, "增加" through a one-field add dialog, optionally "修改", "删除"
// with its question and a protected built-in entry, optionally a search
// box, an export and a count footer, and "确定" (or a double click) that
// hands the chosen entry back to the opener. The opener refills its own box
// from the table (FillLookupBox) and selects what came back; the list never
// writes into another form's controls.
//
// A list is a description (LookupSpec) and, for each table, a class that
// passes it to LookupListForm, so every list keeps its own form name. A
// table may hold entries of several kinds (a kind column): the list then
// shows the entries of one kind, given when it is opened, and writes that
// kind into the entries it adds. A table without a code column (phrases
// kept by their id alone) lists the names only.
#pragma once

#include "forms/editform.h"
#include "forms/formregistry.h"
#include "forms/listform.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;

struct LookupSpec {
    QString formName;     // the list's object name, "F_Yjlx"
    QString title;        // "药剂类型"
    QString table;        // "jxc_yjlx"
    QString codeColumn;   // "lx_sn"; "" for a table without codes
    QString nameColumn;   // "g_yjlx"
    // The column of a table shared by several kinds ("mz_flag"): the list
    // shows and adds the entries of the kind it is opened with.
    QString kindColumn;
    bool newestFirst = false;  // by id descending; else by id
    QString codeCaption = QStringLiteral("编号");
    QString nameCaption;  // "药剂类型"
    // Put first into the opener's box when it is refilled ("增加新剂型...").
    QString placeholder;

    // The add dialog: its title, caption and longest name; a modify title
    // when the list also modifies.
    QString addTitle;
    QString addCaption;
    int nameLength = 32;
    QString modiTitle;
    QString emptyMessage;  // the name is required
    // Names are cleaned before they are stored: like free text (the
    // default) or like a name (SanitizeName).
    bool cleanAsName = false;
    // With a message, a name whose cleaned form another entry holds is
    // refused (names are compared as they are stored); without, repeats are allowed.
    QString duplicateMessage;
    // A modify's own message for a name another entry holds ("": as above).
    QString duplicateModifyMessage;
    // The add dialog shows the name of its previous use instead of an empty field.
    bool keepLastName = false;
    // An empty name is ignored without a message (the dialog stays open).
    bool silentWhenEmpty = false;
    // A second, free-text column beside the name ("附加说明"): its caption in
    // the list and in the add dialog, and its longest text.
    QString noteColumn;
    QString noteCaption;
    int noteLength = 100;

    // The add dialog's object name ("": the list's name and "_Add").
    QString addFormName;

    // Deleting: the question (its default answer "No" when asked), and a
    // built-in code that is refused.
    QString deleteQuestion;
    bool deleteDefaultNo = false;
    QString protectedCode;
    QString protectedMessage;
    // Built-in entries known by their name: not deleted (protectedMessage)
    // and not renamed (protectedRenameMessage).
    QStringList protectedNames;
    QString protectedRenameMessage;
    // With a statement, an entry whose code it finds (one parameter: the
    // code, or the id in a table without codes) is in use elsewhere and
    // refused with the message.
    QString inUseSql;
    QString inUseMessage;
    // Called inside the save's transaction when a modify changed the name,
    // for tables that keep a copy of it.
    std::function<void(const QString& code, const QString& before, const QString& after)> renamed;

    // What else the list offers.
    bool modify = false;
    bool exportList = false;
    bool countFooter = false;
    QString searchCaption;  // non-empty: a search box over code and name
    QSize size = QSize(420, 460);
};

// The entries of the table (of the kind, for a table of several kinds) in
// the list's order.
QStringList LookupNames(const LookupSpec& spec, const QString& kind = {});
// Refills a box of the opener: the placeholder (when the spec has one) and
// the names in the list's order; `select` is selected when the box holds it,
// otherwise an editable box keeps it as its text.
void FillLookupBox(QComboBox* box, const LookupSpec& spec, const QString& select, const QString& kind = {});

class LookupAddForm;

class LookupListForm : public ListFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    QPushButton* btnAdd = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    QLineEdit* tkey = nullptr;

    const LookupSpec& spec() const { return m_spec; }
    LookupAddForm* addForm() const { return m_add; }

    // Opens the list modally; the entry chosen with "确定", nothing when it
    // was left otherwise.
    struct Choice {
        QString code;  // the entry's code (its id in a table without codes)
        QString name;
    };
    std::optional<Choice> choose();
    std::optional<Choice> chosen() const { return m_chosen; }
    // The kind the list shows and adds (a table of several kinds); set
    // before it is opened.
    void setKind(const QString& kind);
    QString kind() const { return m_kind; }

    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    // Hands the current entry back and closes; a list with pages of its own
    // picks from them.
    virtual void btnOKClick();

    // FormWithArgs: opened through the registry (the mode is the kind of a
    // table of several kinds); the result is the name chosen with "确定"
    // this time, nothing when the list was left otherwise.
    void setFormArgs(const forms::FormArgs& args) override {
        if (!m_spec.kindColumn.isEmpty()) setKind(args.mode);
    }
    QVariant formResult() const override {
        return m_chosen && result() == QDialog::Accepted ? QVariant(m_chosen->name) : QVariant();
    }

protected:
    LookupListForm(QWidget* parent, const LookupSpec& spec);
    // The list's add dialog (made by the list's class, so it keeps its own
    // class name); the list owns it.
    void setAddForm(LookupAddForm* form) { m_add = form; }
    // A button of the list's own, placed before "退出".
    QPushButton* addListTool(const char* name, const QString& caption, std::function<void()> handler);
    void onActivate() override { m_chosen.reset(); }

private:
    LookupSpec m_spec;
    LookupAddForm* m_add = nullptr;
    std::optional<Choice> m_chosen;
    QString m_kind;
    QHBoxLayout* m_bar = nullptr;
};

// The add (and modify) dialog of a lookup list: one name field.
class LookupAddForm : public EditFormBase {
    Q_OBJECT
public:
    LookupAddForm(QWidget* parent, const LookupSpec& spec);
    QLineEdit* tname = nullptr;
    QLineEdit* tnote = nullptr;  // the second column, when the list has one
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    // The kind a new entry is written with (a table of several kinds).
    void setKind(const QString& kind) { m_kind = kind; }

protected:
    void onLoaded() override;
    void okPressed() override;

private:
    QString cleaned() const;
    LookupSpec m_spec;
    QString m_lastName;
    QString m_kind;
    forms::Field* m_name = nullptr;
};
