/*
 * Runs a small modal form in which a document's date is changed and the number it would then get
 * is previewed. The static Ask seeds the shared F_ModiDate form, shows it and reads the date back;
 * while it is open, dateCgChange reacts to each new date and relabels gldjh. The previewed number
 * is display only, since Ask returns nothing but the date.
 */
#include "documents/modidate.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/codes.h"
#include "services/docsave.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_ModiDate* F_ModiDate = nullptr;
REGISTER_FORM(TF_ModiDate, F_ModiDate);

TF_ModiDate::TF_ModiDate(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_ModiDate"));
    setWindowTitle(QStringLiteral("修改开单日期"));
    resize(360, 160);
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    f->addRow(QStringLiteral("单据编号："), gldjh);
    f->addRow(QStringLiteral("开单日期："), dateCg);
    v->addLayout(f);
    v->addStretch();
    forms::AddDialogButtons(this, v, btnSave, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(dateCg, &QDateEdit::dateChanged, this, &TF_ModiDate::dateCgChange);
}

void TF_ModiDate::dateCgChange() {
    // Ask and the refusal branch below set the date themselves, and setDate emits dateChanged; the
    // flag keeps those changes from raising the question or drawing a number.
    if (m_setting) return;
    const QString d = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Comparing text is enough because zero-padded yyyy-MM-dd sorts by date: "2024-10-01" >
    // "2024-09-30".
    if (d > os::Clock::todayText() &&
        !ui::Ask(QStringLiteral("您选择的日期：") + d + QStringLiteral("，\r\n\r\n大于计算机的当前日期：") +
                 os::Clock::todayText() + QStringLiteral("，\r\n\r\n确认继续吗？"))) {
        m_setting = true;
        dateCg->setDate(QDate::fromString(m_date, QStringLiteral("yyyy-MM-dd")));
        m_setting = false;
        gldjh->setText(m_no);
        return;
    }
    if (d == m_date) return gldjh->setText(m_no);
    // The first two characters of the old number select the kind. For an unknown kind the label
    // stays as it was.
    const DocKindTables* t = DocKindTablesOf(m_no.left(2));
    if (!t) return;
    gldjh->setText(NextDocNoOverBoth(QLatin1String(t->header), QLatin1String(t->lines), QLatin1String(t->number),
                                     QLatin1String(t->code), d));
}

bool TF_ModiDate::Ask(const QString& no, const QString& date, QString* newDate) {
    TF_ModiDate* d = ui::ensureForm(F_ModiDate);
    d->m_no = no;
    d->m_date = date;
    d->m_setting = true;
    d->gldjh->setText(no);
    d->dateCg->setDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
    d->m_setting = false;
    if (ui::showModal(d) != QDialog::Accepted) return false;
    *newDate = d->dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Saving an unchanged date answers false, just like cancelling, but *newDate has then been
    // written; on cancel it is left untouched.
    return *newDate != date;
}
