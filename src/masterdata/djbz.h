// The remark phrases of the documents: TF_Djbz ("单据备注信息设置") is the
// lookup list of the phrases (forms/lookuplist.h) with a second page, the
// oldest ten remarks typed on purchase receipts; TF_Djbz_Add is its add and
// modify dialog. "确定" hands the chosen text back to the opener, which puts
// it into its own remark box.
#pragma once

#include "forms/lookuplist.h"

#include <optional>

class QTabWidget;

class TF_Djbz_Add;

class TF_Djbz : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Djbz(QWidget* parent = nullptr);
    QTabWidget* PageControl1 = nullptr;
    ui::DataGrid* cxGridLs = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the list modally; the text chosen with "确定" (the current
    // phrase, or the current remark of the history page; "" when the page
    // is empty), nothing when it was left otherwise.
    std::optional<QString> chooseText();
    std::optional<QString> chosenText() const { return m_text; }
    db::Query* historyQuery() const { return &m_history; }

    void btnOKClick() override;

protected:
    void onActivate() override;
    void done(int r) override;

private:
    std::optional<QString> m_text;
    mutable db::Query m_history;
};

class TF_Djbz_Add : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Djbz_Add(QWidget* parent = nullptr);
};

extern TF_Djbz* F_Djbz;
// The phrase list's description.
const LookupSpec& RemarkPhraseSpec();
