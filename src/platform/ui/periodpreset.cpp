/*
 * Turns a chosen period into dates and hands them to a form's pickers. A picked menu entry ends in
 * PeriodPresetButton::apply, which gets its target from the resolver or from the stored pair, sets
 * both pickers from PeriodRange, emits presetApplied and then runs the search. CreatePeriodMenu
 * draws on a preset list, PeriodCaption and PeriodObjectName, so a new preset needs a place in a
 * list and in the three switches. The picker setup at the end of that chain fixes format and
 * limits, and for document dates adds a key filter that counts digits.
 */
#include "platform/ui/periodpreset.h"

#include "platform/os/clock.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>

namespace ui {

namespace {

// What a document's date box takes of the keys typed into it.
class DocumentDateKeys : public QObject {
public:
    explicit DocumentDateKeys(QDateEdit* edit) : QObject(edit), m_edit(edit) {}

    // Returning true swallows the key before the date box sees it. The count restarts on focus and
    // on a key press that is not a plain digit, so 12, an arrow key and 25 make two runs of two
    // digits, not one of four.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != m_edit) return false;
        if (e->type() == QEvent::FocusIn) m_digits = 0;
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString text = k->text();
        const bool digit = text.size() == 1 && text.at(0).isDigit() && !(k->modifiers() & Qt::ControlModifier);
        if (!digit) {
            // The Enter that ends a scanner's code goes with it.
            const bool scanned = m_digits > kDigitsOfMonthAndDay;
            m_digits = 0;
            return scanned && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter);
        }
        // The fifth digit in a row marks the run as a code. With keyboard tracking off, the four
        // digits before it are still pending text, so writing date() back puts the held date on
        // show again.
        if (++m_digits > kDigitsOfMonthAndDay) {
            // A scanner's code: what it typed so far goes, the rest is dropped.
            if (m_digits == kDigitsOfMonthAndDay + 1) m_edit->setDate(m_edit->date());
            return true;
        }
        // The digit was counted above before this test, so digits dropped in the year section
        // still add up towards a scanner's code.
        return m_edit->currentSection() == QDateTimeEdit::YearSection;
    }

private:
    static constexpr int kDigitsOfMonthAndDay = 4;
    QDateEdit* m_edit;
    int m_digits = 0;  // digits typed in a row
};

}  // namespace

const QVector<PeriodPreset>& AllPeriodPresets() {
    static const QVector<PeriodPreset> all{PeriodPreset::Today,         PeriodPreset::Yesterday,
                                           PeriodPreset::DayBeforeYesterday, PeriodPreset::LastSevenDays,
                                           PeriodPreset::LastMonth,     PeriodPreset::ThisMonth,
                                           PeriodPreset::PreviousMonth, PeriodPreset::AllTime};
    return all;
}

const QVector<PeriodPreset>& PeriodPresetsWithMonths() {
    static const QVector<PeriodPreset> all = [] {
        QVector<PeriodPreset> v = AllPeriodPresets();
        // Both inserts use the same index, so the one made last stands first: with AllTime at 7,
        // twelve months goes to 7 and is then pushed to 8 by six months.
        const qsizetype at = v.indexOf(PeriodPreset::AllTime);
        v.insert(at, PeriodPreset::LastTwelveMonths);
        v.insert(at, PeriodPreset::LastSixMonths);
        return v;
    }();
    return all;
}

DateRange PeriodRange(PeriodPreset p, const QDate& today) {
    // Months are counted from the first day because addMonths shortens a day the target month
    // lacks. For 2024-03-15 the anchors are 2024-03-01 and 2024-02-01, PreviousMonth ends on
    // 2024-02-29, and LastSixMonths starts on 2023-09-01.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const QDate firstOfPrevious = firstOfMonth.addMonths(-1);
    switch (p) {
    case PeriodPreset::Today: return {today, today};
    case PeriodPreset::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case PeriodPreset::DayBeforeYesterday: return {today.addDays(-2), today.addDays(-2)};
    case PeriodPreset::LastSevenDays: return {today.addDays(-7), today};
    case PeriodPreset::LastMonth: return {firstOfPrevious, today};
    case PeriodPreset::ThisMonth: return {firstOfMonth, today};
    case PeriodPreset::PreviousMonth: return {firstOfPrevious, firstOfMonth.addDays(-1)};
    case PeriodPreset::AllTime: return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
    case PeriodPreset::LastSixMonths: return {firstOfMonth.addMonths(-6), today};
    case PeriodPreset::LastTwelveMonths: return {firstOfMonth.addMonths(-12), today};
    }
    // Reached for a value outside the enum; it gives a single day.
    return {today, today};
}

DateRange PeriodRange(PeriodPreset p) { return PeriodRange(p, os::Clock::today()); }

QString PeriodCaption(PeriodPreset p) {
    switch (p) {
    case PeriodPreset::Today: return QStringLiteral("今天(&T)");
    case PeriodPreset::Yesterday: return QStringLiteral("昨天(&U)");
    case PeriodPreset::DayBeforeYesterday: return QStringLiteral("前天(&V)");
    case PeriodPreset::LastSevenDays: return QStringLiteral("最近七天(&W)");
    case PeriodPreset::LastMonth: return QStringLiteral("最近一月(&X)");
    case PeriodPreset::ThisMonth: return QStringLiteral("本月(&Y)");
    case PeriodPreset::PreviousMonth: return QStringLiteral("上月(&Z)");
    case PeriodPreset::AllTime: return QStringLiteral("所有时间(&A)");
    case PeriodPreset::LastSixMonths: return QStringLiteral("最近6个月(&6)");
    case PeriodPreset::LastTwelveMonths: return QStringLiteral("最近12个月(&1)");
    }
    return {};
}

QString PeriodObjectName(PeriodPreset p) {
    switch (p) {
    case PeriodPreset::Today: return QStringLiteral("btnT1");
    case PeriodPreset::Yesterday: return QStringLiteral("btnU1");
    case PeriodPreset::DayBeforeYesterday: return QStringLiteral("btnV1");
    case PeriodPreset::LastSevenDays: return QStringLiteral("btnW1");
    case PeriodPreset::LastMonth: return QStringLiteral("btnX1");
    case PeriodPreset::ThisMonth: return QStringLiteral("btnY1");
    case PeriodPreset::PreviousMonth: return QStringLiteral("btnZ1");
    case PeriodPreset::AllTime: return QStringLiteral("btnAllTime");
    case PeriodPreset::LastSixMonths: return QStringLiteral("btn61");
    case PeriodPreset::LastTwelveMonths: return QStringLiteral("btn121");
    }
    return {};
}

DateRange CurrentMonthToDate() { return PeriodRange(PeriodPreset::ThisMonth); }

QString PeriodFromText(const QDate& from) { return from.toString(QStringLiteral("yyyy-MM-dd")); }
// The bounds work by plain text order: "2024-03-15 10:20:00" and the bare "2024-03-15" both sort
// before "2024-03-15 23:59:59", so the last day counts whole in either stored form.
QString PeriodToText(const QDate& to) { return to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

void SetupDateEdit(QDateEdit* edit) {
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    // The limits must take in both ends of AllTime, 2000-01-01 and 9999-12-31, or that preset
    // could not be shown in the picker.
    edit->setMinimumDate(QDate(1900, 1, 1));
    edit->setMaximumDate(QDate(9999, 12, 31));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
}

void SetupDocumentDateEdit(QDateEdit* edit) {
    SetupDateEdit(edit);
    // The key filter needs this: it restores the box from date(), which must not have followed the
    // typed digits.
    edit->setKeyboardTracking(false);
    // The filter is a child of the box and is deleted with it.
    edit->installEventFilter(new DocumentDateKeys(edit));
}

QMenu* CreatePeriodMenu(QWidget* parent, const std::function<void(PeriodPreset)>& chosen, bool withMonths) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenu_Date"));
    for (PeriodPreset p : withMonths ? PeriodPresetsWithMonths() : AllPeriodPresets()) {
        QAction* a = menu->addAction(PeriodCaption(p));
        a->setObjectName(PeriodObjectName(p));
        // The entry keeps its own copies of `chosen` and `p`, so the caller's function object may
        // go once the menu is built. An empty `chosen` makes the entry do nothing.
        QObject::connect(a, &QAction::triggered, menu, [chosen, p] {
            if (chosen) chosen(p);
        });
        if (p == PeriodPreset::DayBeforeYesterday || p == PeriodPreset::LastMonth) menu->addSeparator();
    }
    return menu;
}

PeriodPresetButton::PeriodPresetButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("btnMenu1"));
    setText(QStringLiteral("时间段 ▾"));
    setToolTip(QStringLiteral("选择时间段"));
    setAutoRaise(false);
    m_menu = CreatePeriodMenu(this, [this](PeriodPreset p) { apply(p); });
    connect(this, &QToolButton::clicked, this, &PeriodPresetButton::openPopup);
}

// The old menu goes with its actions, so pointers taken earlier from menu() or to its entries must
// not be used after this call.
void PeriodPresetButton::addMonthPresets() {
    delete m_menu;
    m_menu = CreatePeriodMenu(this, [this](PeriodPreset p) { apply(p); }, true);
}

void PeriodPresetButton::setTarget(QDateEdit* from, QDateEdit* to, std::function<void()> search) {
    m_target = PeriodTarget{from, to, std::move(search)};
    // Without this an earlier resolver would still win in apply(). The pickers are held as plain
    // pointers and must outlive their use here.
    m_resolver = nullptr;
}

void PeriodPresetButton::setTargetResolver(std::function<PeriodTarget()> resolver) { m_resolver = std::move(resolver); }

void PeriodPresetButton::apply(PeriodPreset p) {
    // Asked anew at each preset, so a change of page between two picks is followed.
    const PeriodTarget t = m_resolver ? m_resolver() : m_target;
    const DateRange r = PeriodRange(p);
    // Both dates are set before the signal and the search, which therefore see the new pair. A
    // slot on the first picker's dateChanged still finds the old end date.
    if (t.from) t.from->setDate(r.from);
    if (t.to) t.to->setDate(r.to);
    emit presetApplied(p);
    if (t.search) t.search();
}

QPoint PeriodPresetButton::popupPosition() const { return mapToGlobal(QPoint(0, 26)); }

void PeriodPresetButton::openPopup() { m_menu->popup(popupPosition()); }

}  // namespace ui

#include "moc_periodpreset.cpp"
