/*
 * Builds the batch number, expiry and production date editors and converts between them and stored
 * text. addTo must run first, since the methods that show or read values use the editors it
 * creates. The expiry editor's display format doubles as the month or day setting, which withDay
 * reads back.
 */
#include "forms/batchfields.h"

#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"
#include "services/documents/purchaseline.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace forms {

namespace {
const QString kMonth = QStringLiteral("yyyy-MM");
const QString kDay = QStringLiteral("yyyy-MM-dd");
}  // namespace

void BatchFields::addTo(QFormLayout* form, QWidget* parent, int batchLength) {
    tph = MakeLineEdit(parent, QStringLiteral("tph"), batchLength);
    form->addRow(QStringLiteral("产品批号："), tph);
    auto* expiry = new QHBoxLayout;
    tyxq = new QDateEdit(parent);
    tyxq->setObjectName(QStringLiteral("tyxq"));
    tyxq->setCalendarPopup(true);
    chkYxq = new QCheckBox(QStringLiteral("空"), parent);
    chkYxq->setObjectName(QStringLiteral("chkYxq"));
    expiry->addWidget(tyxq, 1);
    expiry->addWidget(chkYxq);
    form->addRow(QStringLiteral("有效期至："), expiry);
    tdate1 = new QDateEdit(parent);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    ui::SetupDateEdit(tdate1);
    form->addRow(QStringLiteral("生产日期："), tdate1);
    // Ticking only disables the editor; its date stays and is usable again after unticking.
    QObject::connect(chkYxq, &QCheckBox::toggled, tyxq, &QWidget::setDisabled);
    setExpiryFormat(settingWithDay());
}

bool BatchFields::settingWithDay() { return IsTrue(cs_posrq); }

void BatchFields::setExpiryFormat(bool day) { tyxq->setDisplayFormat(day ? kDay : kMonth); }

bool BatchFields::withDay() const { return tyxq->displayFormat() == kDay; }

void BatchFields::showStoredExpiry(const QString& stored) {
    const QString t = stored.trimmed();
    const QDate today = os::Clock::today();
    const bool none = t.isEmpty() || t == QLatin1String("0000-00");
    chkYxq->setChecked(none);
    // A date editor cannot be empty, so today fills it while the ticked box marks that there is no
    // expiry.
    tyxq->setDate(none ? today : ExpiryDateOf(t, today));
}

QString BatchFields::expiryText() const { return ExpiryText(tyxq->date(), withDay(), chkYxq->isChecked()); }

QString BatchFields::productionText() const { return tdate1->date().toString(kDay); }

void BatchFields::showStoredProduction(const QString& stored) {
    // The first ten characters drop a time part: "2024-03-05 00:00:00" gives 2024-03-05. Empty or
    // unreadable text falls back to today.
    const QDate made = QDate::fromString(stored.trimmed().left(10), kDay);
    tdate1->setDate(made.isValid() ? made : os::Clock::today());
}

void BatchFields::setProduction(const QDate& made, int shelfLifeMonths) {
    // Keeps the expiryFollowsProduction handler from also computing an expiry with its own shelf
    // life.
    const QSignalBlocker quiet(tdate1);
    tdate1->setDate(made);
    tyxq->setDate(DefaultExpiry(made, shelfLifeMonths, withDay()));
}

// shelfLife is asked at each date change, so it can follow the current product.
// showStoredProduction also triggers this, so show the stored expiry after it. This object must
// outlive the connection.
void BatchFields::expiryFollowsProduction(QWidget* owner, std::function<int()> shelfLife) {
    QObject::connect(tdate1, &QDateEdit::dateChanged, owner, [this, life = std::move(shelfLife)](const QDate& d) {
        tyxq->setDate(DefaultExpiry(d, life(), withDay()));
    });
}

}  // namespace forms
