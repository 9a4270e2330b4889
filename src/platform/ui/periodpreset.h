// The period presets that the list and report forms share: a button opening
// a popup of preset periods (today, yesterday, ..., all time); an entry fills
// the form's pair of date pickers and runs the search that belongs to them.
// Forms with several pages, each with its own pair and search, give the
// button a resolver that answers the active page's pair, so a preset only
// touches that page.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QMenu>
#include <QString>
#include <QToolButton>
#include <QVector>
#include <functional>

namespace ui {

enum class PeriodPreset {
    Today,               // 今天(&T)      today .. today
    Yesterday,           // 昨天(&U)      today-1 .. today-1
    DayBeforeYesterday,  // 前天(&V)      today-2 .. today-2
    LastSevenDays,       // 最近七天(&W)  today-7 .. today (eight calendar days)
    LastMonth,           // 最近一月(&X)  first of the previous month .. today
    ThisMonth,           // 本月(&Y)      first of this month .. today
    PreviousMonth,       // 上月(&Z)      first .. last of the previous month
    AllTime,             // 所有时间(&A)  2000-01-01 .. 9999-12-31
    // Offered only where a form asks for them (PeriodPresetButton::addMonthPresets):
    LastSixMonths,       // 最近6个月(&6)   first of the month six months back .. today
    LastTwelveMonths,    // 最近12个月(&1)  first of the month twelve months back .. today
};

struct DateRange {
    QDate from;
    QDate to;
};

// Every preset of the usual popup, in its order.
const QVector<PeriodPreset>& AllPeriodPresets();
// The popup with the six- and twelve-month entries before "所有时间(&A)".
const QVector<PeriodPreset>& PeriodPresetsWithMonths();
// The dates a preset sets, counted from `today`.
DateRange PeriodRange(PeriodPreset p, const QDate& today);
// The dates counted from the clock service's today.
DateRange PeriodRange(PeriodPreset p);
// The popup caption ("今天(&T)") and the object name of its entry ("btnT1").
QString PeriodCaption(PeriodPreset p);
QString PeriodObjectName(PeriodPreset p);

// The first day of the current month up to today: the period most query
// forms start with.
DateRange CurrentMonthToDate();

// Text bounds of a period for comparing against stored "yyyy-MM-dd" or
// "yyyy-MM-dd HH:mm:ss" texts: from = "yyyy-MM-dd", to = "yyyy-MM-dd 23:59:59".
QString PeriodFromText(const QDate& from);
QString PeriodToText(const QDate& to);

// Makes a picker show "yyyy-MM-dd" with a calendar drop-down.
void SetupDateEdit(QDateEdit* edit);
// The same for the date of a document, a box a scanner's code may land in
// when the focus is there: digits typed never reach its year (the year
// moves by the arrow keys, the wheel and the calendar only), more digits in
// a row than its month and day hold (four) are a scanner's code, which
// gives the box back the date it held and is dropped with its Enter, and
// the date is taken when typing ends (Enter, leaving the box), not at every
// digit.
void SetupDocumentDateEdit(QDateEdit* edit);

// Builds the popup (entries in order, separators after "前天" and after
// "最近一月"); `chosen` runs for the entry picked. `withMonths`: with the
// six- and twelve-month entries.
QMenu* CreatePeriodMenu(QWidget* parent, const std::function<void(PeriodPreset)>& chosen, bool withMonths = false);

// What a preset fills: a pair of pickers and the search that belongs to them.
struct PeriodTarget {
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    std::function<void()> search;
};

class PeriodPresetButton : public QToolButton {
    Q_OBJECT
public:
    explicit PeriodPresetButton(QWidget* parent = nullptr);

    // A form with one pair of pickers.
    void setTarget(QDateEdit* from, QDateEdit* to, std::function<void()> search);
    // A form with pages: asked at every preset for the active page's pair.
    void setTargetResolver(std::function<PeriodTarget()> resolver);

    // Offers "最近6个月(&6)" and "最近12个月(&1)" as well.
    void addMonthPresets();
    // Sets the pickers of the current target and runs its search.
    void apply(PeriodPreset p);
    QMenu* menu() const { return m_menu; }
    // Opens the popup with its top-left corner at the button's left edge,
    // 26 pixels below its top.
    void openPopup();
    // The point (in global coordinates) the popup opens at.
    QPoint popupPosition() const;

signals:
    void presetApplied(ui::PeriodPreset p);

private:
    QMenu* m_menu = nullptr;
    PeriodTarget m_target;
    std::function<PeriodTarget()> m_resolver;
};

}  // namespace ui
