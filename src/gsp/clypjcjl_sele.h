// The line editors of the two check books ("库存药品检查记录" for CL,
// "近效期药品跟踪记录" for JX): one batch of the record's warehouse shown with
// its goods and stock, and the quantity, quality state and handling the
// user gives, for a batch being picked, a staged batch or a saved line.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/gsp/checkbooks.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberEdit;
}

class CheckLineEditor : public ui::BaseDialog {
    Q_OBJECT
public:
    // What the editor is opened on: a batch being picked (a new staging
    // row), a staged row, a saved line of the record.
    enum class Target { NewStaged, Staged, SavedLine };

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *colorname = nullptr,
           *gbz = nullptr, *gsccs = nullptr, *tkcsl = nullptr, *tph = nullptr, *tyxq = nullptr, *tscrq = nullptr;
    ui::NumberEdit* tsl = nullptr;  // 养护数量
    QLineEdit* tzlzk = nullptr;     // 质量状况
    QLineEdit* tclqk = nullptr;     // 处理情况
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the batch `b` of `warehouse`, and for Staged and SavedLine the
    // row `id`; true when it is there to edit.
    bool load(Target what, const QString& warehouse, const gsp::CheckedBatch& b, qint64 id);
    // Opens the editor; true when something was written.
    bool edit(Target what, const QString& warehouse, const gsp::CheckedBatch& b, qint64 id);
    void btnOKClick();

protected:
    CheckLineEditor(QWidget* parent, const gsp::CheckBook& book, const QString& title, const QString& objectName);
    void okPressed() override { btnOKClick(); }

private:
    const gsp::CheckBook& m_book;
    Target m_what = Target::NewStaged;
    gsp::CheckedBatch m_batch;
    qint64 m_id = 0;
};

class TF_Clypjcjl_Sele : public CheckLineEditor {
    Q_OBJECT
public:
    explicit TF_Clypjcjl_Sele(QWidget* parent = nullptr);
};

class TF_Jxqjcjl_Sele : public CheckLineEditor {
    Q_OBJECT
public:
    explicit TF_Jxqjcjl_Sele(QWidget* parent = nullptr);
};

// The line editor of a book.
CheckLineEditor* CheckLineEditorOf(const gsp::CheckBook& book);

extern TF_Clypjcjl_Sele* F_Clypjcjl_Sele;
extern TF_Jxqjcjl_Sele* F_Jxqjcjl_Sele;
