/*
 * Lets the user pick a stock remark, or one typed earlier, and hands the text to the caller.
 * chooseText() clears the last choice and runs the form modally; onActivate() opens the history
 * query, and btnOKClick() reads the text from whichever page is in front. done() closes that query
 * as the form ends, so the text must be taken before then. The phrase page is the inherited lookup
 * list, described by RemarkPhraseSpec(), which the add dialog shares.
 */
#include "masterdata/djbz.h"

#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Djbz* F_Djbz = nullptr;
REGISTER_FORM(TF_Djbz, F_Djbz);

// The lambda fills the spec on the first call; later calls return the same static object, so the
// reference stays valid for both forms.
const LookupSpec& RemarkPhraseSpec() {
    static const LookupSpec spec = [] {
        LookupSpec s;
        s.formName = QStringLiteral("F_Djbz");
        s.title = QStringLiteral("单据备注信息设置");
        s.table = QStringLiteral("jxc_djbz");
        s.codeColumn = QStringLiteral("dj_sn");
        s.nameColumn = QStringLiteral("dj_name");
        s.nameCaption = QStringLiteral("内容");
        s.addTitle = QStringLiteral("增加常用备注信息");
        s.modiTitle = QStringLiteral("修改常用备注信息");
        s.addCaption = QStringLiteral("内容：");
        s.nameLength = 32;
        s.emptyMessage = QStringLiteral("备注信息必须填写！");
        s.duplicateMessage = QStringLiteral("备注信息不能重复！");
        s.deleteQuestion = QStringLiteral("您确定要删除当前备注信息吗！");
        s.modify = true;
        s.size = QSize(520, 460);
        return s;
    }();
    return spec;
}

TF_Djbz::TF_Djbz(QWidget* parent) : LookupListForm(parent, RemarkPhraseSpec()) {
    setAddForm(new TF_Djbz_Add(this));
    btnAdd->setText(QStringLiteral("新增"));
    btnCancel = btnExit;
    btnCancel->setText(QStringLiteral("取消"));
    // The phrases and the history each on a page of their own.
    ui::DataGrid* phrases = grid();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The grid leaves the root layout before the tab widget takes it over, so it is managed in one
    // place.
    rootLayout()->removeWidget(phrases);
    PageControl1->addTab(phrases, QStringLiteral("单据常用备注信息"));
    cxGridLs = new ui::DataGrid(PageControl1);
    cxGridLs->setObjectName(QStringLiteral("cxGridLs"));
    // The running number has no caption of its own (an empty caption would
    // fall back to the field name).
    ui::GridColumn* number = cxGridLs->addColumn(QStringLiteral("xh"), QString(), 40);
    number->setReadOnly(true);
    number->setCaption(QString());
    cxGridLs->addColumn(QStringLiteral("j_note"), QStringLiteral("内容"), 360)->setReadOnly(true);
    cxGridLs->setColumnAutoWidth(true);
    PageControl1->addTab(cxGridLs, QStringLiteral("单据备注录入历史"));
    rootLayout()->addWidget(PageControl1, 1);
    connect(cxGridLs, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnOKClick(); });
}

std::optional<QString> TF_Djbz::chooseText() {
    m_text.reset();
    ui::showModal(this);
    return m_text;
}

void TF_Djbz::onActivate() {
    LookupListForm::onActivate();
    m_text.reset();
    PageControl1->setCurrentIndex(0);
    // The oldest ten remarks typed on purchase receipts.
    m_history.setConnection(MainDb());
    // The inner select drops null and empty remarks before it takes ten, and the outer one numbers
    // what is left: ids 3, 5 and 9 with 5 empty give 3 as row 1 and 9 as row 2.
    m_history.open(QStringLiteral("select row_number() over (order by id) as xh, j_note from "
                                  "(select id, j_note from jxc_jhd where coalesce(j_note, '') <> '' order by id limit 10) "
                                  "order by id"));
    cxGridLs->setQuery(&m_history);
}

void TF_Djbz::done(int r) {
    m_history.close();
    LookupListForm::done(r);
}

// An empty page yields an empty string, not an unset value, so the caller of chooseText() can tell
// it from leaving without a choice.
void TF_Djbz::btnOKClick() {
    if (PageControl1->currentIndex() == 0)
        m_text = listHasRows() ? currentValue(QStringLiteral("dj_name")) : QString();
    else
        m_text = m_history.isEmpty() ? QString() : m_history.field(QStringLiteral("j_note")).asString();
    LookupListForm::btnOKClick();
}

TF_Djbz_Add::TF_Djbz_Add(QWidget* parent) : LookupAddForm(parent, RemarkPhraseSpec()) {
    forms::RefuseSearchKeyChars(tname);
}

#include "moc_djbz.cpp"
