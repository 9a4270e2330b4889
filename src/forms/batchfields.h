// The batch of a goods item as the stock dialogs take it: "产品批号：", the
// expiry "有效期至：" with its "空" box (no expiry) and "生产日期：". The
// expiry shows months, or days when the settings keep days (cs_posrq); a
// change of the production date can move the expiry by the goods' shelf
// life.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace forms {

struct BatchFields {
    QLineEdit* tph = nullptr;
    QDateEdit* tyxq = nullptr;
    QCheckBox* chkYxq = nullptr;
    QDateEdit* tdate1 = nullptr;

    // Makes the three rows under `parent` and adds them to `form`; the batch
    // number takes at most `batchLength` characters.
    void addTo(QFormLayout* form, QWidget* parent, int batchLength);
    // Whether the expiry shows days: the setting's, or `withDay`.
    static bool settingWithDay();
    void setExpiryFormat(bool withDay);
    bool withDay() const;
    // A stored expiry shown: "空" ticked for "" and "0000-00", else the date
    // ("-01" added to a month), today when it does not read.
    void showStoredExpiry(const QString& stored);
    // The expiry as stored: "yyyy-MM" or "yyyy-MM-dd" by the format, "" when
    // "空" is ticked.
    QString expiryText() const;
    // The production date as stored, "yyyy-MM-dd"; a stored one shown (today
    // when it does not read).
    QString productionText() const;
    void showStoredProduction(const QString& stored);
    // The production date and the expiry `shelfLifeMonths` after it (a day
    // less with days shown).
    void setProduction(const QDate& made, int shelfLifeMonths);
    // From now on a change of the production date moves the expiry by the
    // shelf life `shelfLife` gives at that moment.
    void expiryFollowsProduction(QWidget* owner, std::function<int()> shelfLife);
};

}  // namespace forms
