// A picker that lives inside its form: a hidden panel with a grid over the
// panel's own query, filtered as the user types (the query's contains-search
// in SQL, so large tables are never read whole), shown over the form and
// hidden again once a row is chosen.
//
// The typing happens in the form's own edit (attachEdit: typing opens the
// panel; Up, Down, Page Up and Page Down move in its grid) or in a search
// box of the panel itself (addSearchBox). While the panel is shown it takes
// the keys of its buttons (F5 picks, Esc hides, others as added) and Enter
// picks; a double-click on a row picks it. The form learns the choice from
// `picked` and gives the statement, the columns and the searched fields.
#pragma once

#include "platform/db/db.h"

#include <QFrame>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ui {
class DataGrid;
}

namespace forms {

class PickerPanel : public QFrame {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        int width = 100;
    };

    // A panel over `host` (the form), hidden until shown.
    PickerPanel(QWidget* host, const QString& objectName);
    ~PickerPanel() override;

    // ---- description
    void setColumns(std::initializer_list<Column> columns);
    // The statement the grid shows (values bound); the key and name fields
    // of a row; the fields the typed text is searched in.
    void setStatement(const QString& sql, const QVariantList& params = {});
    void setKeyFields(const QString& keyField, const QString& nameField);
    void setSearchFields(const QStringList& fields);
    // A field unique in the list (its row id): the searched fields are then
    // held in memory and every keystroke is matched there (Query::setSearchIndex).
    void setSearchIndexKey(const QString& uniqueField) { m_indexKey = uniqueField; }
    // The text typed in `edit` opens the panel and filters it. Several
    // boxes may share the panel: the last attached, or the one typed in
    // (or set as current), opens it and gets the name picked.
    void attachEdit(QLineEdit* edit);
    void setCurrentEdit(QLineEdit* edit) { m_edit = edit; }
    // A search box on the panel itself, with its caption; F2 puts the
    // cursor in it.
    QLineEdit* addSearchBox(const QString& caption, const QString& objectName, int maxLength = 32);
    // A control beside the search box (an order choice); after addSearchBox.
    void addToSearchRow(QWidget* w);
    // A button of the panel's row; `key` (0 for none) acts the same while
    // the panel is shown. The "确定(F5)" and "退出(Esc)" buttons are there
    // from the start.
    QPushButton* addButton(const QString& objectName, const QString& caption, int key, std::function<void()> action);
    // A check box at the start of the button row; `action` runs when it is
    // clicked.
    QCheckBox* addCheck(const QString& objectName, const QString& caption, std::function<void()> action);
    // A note at the start of the button row (how to choose).
    QLabel* addNote(const QString& text);
    // Several rows may be chosen at once (Shift and Ctrl with the mouse or
    // the arrows); `picked` still names the current row, selectedKeys()
    // gives them all.
    void setMultiSelect(bool on);
    // Size and place: under `anchor` (the attached edit by default), kept
    // inside the form.
    void setPanelSize(const QSize& size) { m_size = size; }

    // ---- use
    // Opens the query again (a row was added or changed elsewhere) and
    // shows the rows matching `text`.
    void popup(const QString& text = QString());
    void hidePanel();
    bool isShown() const { return isVisible(); }
    // Reopens the statement keeping the filter (after an add or a modify),
    // and puts the cursor on the row whose key is `key` when given.
    void refresh(const QString& key = {});
    // The key and name of the current row; "" when there is none.
    QString currentKey() const;
    QString currentName() const;
    // The keys of the selected rows in the order shown (multi-select).
    QStringList selectedKeys() const;
    // Picks the current row: hides the panel and emits picked (nothing when
    // the grid is empty).
    void pickCurrent();

    ui::DataGrid* grid() const { return m_grid; }
    db::Query* query() const { return m_query; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* exitButton() const { return m_exit; }

signals:
    void picked(const QString& key, const QString& name);
    void hiddenWithoutPick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void filter(const QString& text);
    void useQuery();
    void placeUnder(QWidget* anchor);
    bool handleKey(int key);
    void moveCursor(int key);

    QWidget* m_host;
    db::Query* m_query;
    ui::DataGrid* m_grid;
    QVBoxLayout* m_layout;
    QHBoxLayout* m_buttons;
    QLineEdit* m_edit = nullptr;
    QLineEdit* m_search = nullptr;
    QHBoxLayout* m_searchRow = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_exit = nullptr;
    QHash<int, std::function<void()>> m_keys;
    QString m_sql;
    QVariantList m_params;
    QString m_keyField;
    QString m_indexKey;
    QString m_nameField;
    QStringList m_searchFields;
    QSize m_size{640, 280};
    bool m_opened = false;
};

}  // namespace forms
