/*
 * Lists the temperature and humidity readings of a period and warehouse and edits one reading at a
 * time in a dialog. The list builds its statement from the period and the combo at each reopen,
 * and hands the dialog pointer to openEditor() for both adding and changing. The dialog binds its
 * fields to the columns of jxc_ckwsd, but its save gathers them by hand into a gsp::Reading for
 * gsp::SaveReading(). Whatever five of its fields held when it closed is kept in members and
 * offered to the next new reading.
 */
#include "gsp/ckwsdgl.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "forms/queryform.h"
#include "platform/os/clock.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberfield.h"
#include "services/gsp/climate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

TF_Ckwsdgl* F_Ckwsdgl = nullptr;
// Not registered like the list: the dialog is reached through openEditor(), which gets this
// pointer from the list's handlers.
TF_Ckwsdgl_Sele* F_Ckwsdgl_Sele = nullptr;
REGISTER_FORM(TF_Ckwsdgl, F_Ckwsdgl);

// ===================================================================== list

TF_Ckwsdgl::TF_Ckwsdgl(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("TF_Ckwsdgl"), QStringLiteral("仓库温湿度管理"), {980, 600}) {
    // Opens on the first of the month up to today, as its sister lists do.
    period = makePeriod(QStringLiteral("tdate11"), QStringLiteral("tdate12"));
    // Left empty here; onActivate() fills it with the warehouses.
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(140);
    // The slot for an out pointer is null because the button is taken from the return value and
    // placed in the period row, not in the toolbar.
    btnSearch1 = makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { reopen(); }});
    QHBoxLayout* top = makePeriodRow(QStringLiteral("检查日期："));
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("仓库名称："), this));
    top->addWidget(comCk);
    top->addWidget(btnSearch1);
    top->addStretch();
    rootLayout()->addLayout(top);
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { btn_AddClick(); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { btn_ModiClick(); }},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { btn_DeleClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { exportList(windowTitle()); }},
                stretch(),
                exitTool(&btn_Exit)});
    // Temperature and humidity are shown with two decimals, so 5 reads 5.00. The two columns for
    // after a measure get no pattern, since the dialog accepts free text for them.
    ui::DataGrid* g = addGrid({{QStringLiteral("cw_rq"), QStringLiteral("日期"), 84},
                               {QStringLiteral("cw_time"), QStringLiteral("时间"), 50},
                               {QStringLiteral("cw_wd"), QStringLiteral("温度"), 60, QStringLiteral("0.00")},
                               {QStringLiteral("cw_sd"), QStringLiteral("湿度"), 60, QStringLiteral("0.00")},
                               {QStringLiteral("ck_name"), QStringLiteral("所在仓库"), 90},
                               {QStringLiteral("cw_wd2"), QStringLiteral("措施后温度"), 76},
                               {QStringLiteral("cw_sd2"), QStringLiteral("措施后湿度"), 76},
                               {QStringLiteral("cw_cs"), QStringLiteral("采取的措施"), 140},
                               {QStringLiteral("cw_note"), QStringLiteral("备注"), 120},
                               {QStringLiteral("cw_jly"), QStringLiteral("记录员"), 70},
                               {QStringLiteral("a_name"), QStringLiteral("操作员"), 70}},
                              QStringLiteral("cw_rq"));
    setColumnsReadOnly();
    g->setEditable(false);
    setListTable(QStringLiteral("jxc_ckwsd"));
    setF2Action([this] { reopen(); });
}

// A list may span all warehouses, hence the extra first choice; the dialog asks for NoAll because
// a reading belongs to one warehouse.
void TF_Ckwsdgl::onActivate() { forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst); }

// Reads the controls at the moment of the call. The warehouse combo has no signal connected here,
// so a changed choice shows only after the next reopen(), from F2, the button or a deletion.
void TF_Ckwsdgl::reopenList() {
    const gsp::Statement s = gsp::ReadingListStatement(period.from->date(), period.to->date(), CurrentComboCode(comCk, QString()));
    OpenQuery(listQuery(), s.sql, s.params);
}

void TF_Ckwsdgl::btn_AddClick() { openEditor(F_Ckwsdgl_Sele, EditFormBase::Mode::Add); }

void TF_Ckwsdgl::btn_ModiClick() {
    if (!listHasRows()) return;
    openEditor(F_Ckwsdgl_Sele, EditFormBase::Mode::Modify);
}

// The id comes from the list's current row. The list is reopened whatever the outcome, so after a
// refused deletion it also shows the data as it is now.
void TF_Ckwsdgl::btn_DeleClick() {
    if (!listHasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除选中的信息吗！"))) return;
    ShowOutcome(gsp::DeleteReading(currentValue(QStringLiteral("id")).toLongLong()));
    reopen();
}

// =================================================================== dialog

TF_Ckwsdgl_Sele::TF_Ckwsdgl_Sele(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("TF_Ckwsdgl_Sele"), QStringLiteral("仓库温湿度设置"),
                   QStringLiteral("仓库温湿度设置"), QStringLiteral("jxc_ckwsd"), QMargins(18, 16, 18, 12)) {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(8);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    ui::SetupDateEdit(dateCg);
    ttime = new QTimeEdit(this);
    ttime->setObjectName(QStringLiteral("ttime"));
    ttime->setDisplayFormat(QStringLiteral("HH:mm"));
    // A reading: a sign, digits and two decimals, six characters at most.
    static const QRegularExpression reading(QStringLiteral("^-?\\d*\\.?\\d{0,2}$"));
    // The pattern takes "-12.55", which just fills the six characters, and refuses the third
    // decimal of "12.555". It also matches an empty field and a lone "-" or ".", so it does not
    // guarantee a number; btnOKClick() deals with a reading refused at the save. The validator is
    // owned by its edit.
    auto readingEdit = [this](const char* name) {
        QLineEdit* e = forms::MakeLineEdit(this, QLatin1String(name), 6);
        e->setValidator(new QRegularExpressionValidator(reading, e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    };
    twd = readingEdit("twd");
    tsd = readingEdit("tsd");
    // What the columns hold: eight characters after the measure, 32 for the recorder.
    twd2 = forms::MakeLineEdit(this, QStringLiteral("twd2"), 8);
    tsd2 = forms::MakeLineEdit(this, QStringLiteral("tsd2"), 8);
    tjly = forms::MakeLineEdit(this, QStringLiteral("tjly"), 32);
    tcs = new QPlainTextEdit(this);
    tcs->setObjectName(QStringLiteral("tcs"));
    tcs->setFixedHeight(64);
    tnote = new QPlainTextEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setFixedHeight(64);
    // Multi-line fields never take Enter away from moving on; their columns hold 255.
    for (QPlainTextEdit* t : {tcs, tnote}) {
        t->setTabChangesFocus(true);
        // A text of 260 characters is cut to its first 255. setPlainText() emits textChanged
        // again, and that nested call returns at once because the length now fits. It also puts
        // the cursor back to the start, so the cursor is moved to the end to let typing go on
        // there.
        connect(t, &QPlainTextEdit::textChanged, this, [t] {
            if (t->toPlainText().size() <= 255) return;
            QTextCursor c = t->textCursor();
            t->setPlainText(t->toPlainText().left(255));
            c.movePosition(QTextCursor::End);
            t->setTextCursor(c);
        });
    }
    // Captions stand in columns 0 and 2 and fields in 1 and 3; a closing 3 lets a field span
    // columns 1 to 3.
    addField(g, 0, 0, QStringLiteral("仓库名称："), comCk, nullptr, 3);
    addField(g, 1, 0, QStringLiteral("日期："), dateCg);
    addField(g, 1, 2, QStringLiteral("时间："), ttime);
    addField(g, 2, 0, QStringLiteral("温度："), twd);
    addField(g, 2, 2, QStringLiteral("湿度："), tsd);
    addField(g, 3, 0, QStringLiteral("措施后温度："), twd2);
    addField(g, 3, 2, QStringLiteral("措施后湿度："), tsd2);
    addField(g, 4, 0, QStringLiteral("采取的措施："), tcs, nullptr, 3);
    addField(g, 5, 0, QStringLiteral("备注："), tnote, nullptr, 3);
    addField(g, 6, 0, QStringLiteral("记录员："), tjly);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    rootLayout()->addLayout(g);
    addOkCancelRow();
    btnCancel->setText(QStringLiteral("退出(Esc)"));

    using forms::FieldKind;
    binding().bind(comCk, QStringLiteral("ck_sn"), FieldKind::Code);
    binding().bind(dateCg, QStringLiteral("cw_rq"), FieldKind::Date);
    binding()
        .bind(ttime, QStringLiteral("cw_time"), FieldKind::Custom)
        .access([this] { return ttime->time().toString(QStringLiteral("HH:mm")); },
                [this](const QVariant& v) {
                    // Only the first five characters count, so a stored "08:30:00" is read as
                    // 08:30. A blank or unreadable value leaves the edit at the time it had.
                    const QTime t = QTime::fromString(db::valueText(v).left(5), QStringLiteral("HH:mm"));
                    if (t.isValid()) ttime->setTime(t);
                });
    // Readings are shown as they are stored, whole ones without decimals.
    binding().bind(twd, QStringLiteral("cw_wd"), FieldKind::Text);
    binding().bind(tsd, QStringLiteral("cw_sd"), FieldKind::Text);
    // Free text in both directions: without a validator an entry such as "18℃" is possible, up to
    // eight characters.
    binding().bind(twd2, QStringLiteral("cw_wd2"), FieldKind::Custom)
        .access([this] { return twd2->text(); }, [this](const QVariant& v) { twd2->setText(db::valueText(v)); });
    binding().bind(tsd2, QStringLiteral("cw_sd2"), FieldKind::Custom)
        .access([this] { return tsd2->text(); }, [this](const QVariant& v) { tsd2->setText(db::valueText(v)); });
    binding().bind(tcs, QStringLiteral("cw_cs"), FieldKind::Text);
    binding().bind(tnote, QStringLiteral("cw_note"), FieldKind::Text);
    binding().bind(tjly, QStringLiteral("cw_jly"), FieldKind::Text);
}

void TF_Ckwsdgl_Sele::onActivate() { forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::NoAll); }

// A reading being changed keeps its loaded values; the rest is for new ones. The combo has to be
// filled by onActivate() before this, or no warehouse gets selected. The members are blank until
// the dialog has closed once, and measures and note are not among the values kept.
void TF_Ckwsdgl_Sele::onLoaded() {
    if (isModi()) return;
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    dateCg->setDate(os::Clock::today());
    ttime->setTime(os::Clock::now().time());
    twd->setText(m_lastWd);
    tsd->setText(m_lastSd);
    twd2->setText(m_lastWd2);
    tsd2->setText(m_lastSd2);
    tjly->setText(m_lastJly);
}

void TF_Ckwsdgl_Sele::btnOKClick() {
    gsp::Reading r;
    r.warehouse = CurrentComboCode(comCk, QString());
    r.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    r.time = ttime->time().toString(QStringLiteral("HH:mm"));
    r.temperature = twd->text();
    r.humidity = tsd->text();
    r.temperatureAfter = twd2->text();
    r.humidityAfter = tsd2->text();
    r.measures = tcs->toPlainText();
    r.note = tnote->toPlainText();
    r.recorder = tjly->text();
    qint64 id = 0;
    // The key 0 stands for a new reading; the id written back is what finishSave() receives. On a
    // refusal the method returns before finishSave(), with the entries still in the fields.
    const Outcome o = gsp::SaveReading(isModi() ? key().toLongLong() : 0, r, &id);
    if (!o.ok()) {
        ShowOutcome(o);
        // The focus to the reading refused: the temperature while it is no figure, else the humidity.
        const bool temperatureRead = ui::FieldFigure(twd, {6, true, false, false}).has_value();
        // A message without 湿度 leaves the focus where it is. One that has it may concern either
        // field, so twd is tested first: if it holds 21.5, the focus goes to tsd.
        if (o.text().contains(QStringLiteral("湿度"))) (temperatureRead ? tsd : twd)->setFocus();
        return;
    }
    finishSave(id);
}

// Both accepting and rejecting a dialog pass through here, so the values are remembered even when
// nothing was saved, and also after changing an existing reading.
void TF_Ckwsdgl_Sele::done(int r) {
    m_lastWd = twd->text();
    m_lastSd = tsd->text();
    m_lastWd2 = twd2->text();
    m_lastSd2 = tsd2->text();
    m_lastJly = tjly->text();
    EditFormBase::done(r);
}

#include "moc_ckwsdgl.cpp"
