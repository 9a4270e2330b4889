/*
 * Reads figures typed into line edits and refuses bad ones with a message that leads the user back
 * to the field. Plain line edits are read by ReadNumberField under the caller's rule; a NumberEdit
 * carries its own decimals, range and last readable value. Typing is not corrected as it happens,
 * so a NumberEdit may show text that its value does not match. ReadNumberEdits is the check that
 * finds such fields before their values are used.
 */
#include "platform/ui/numberfield.h"

#include "platform/ui/msgbox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <cmath>

namespace ui {

namespace {
// Decimals are checked only in text the user has edited; setText clears the modified flag, so a
// figure put there by code may have more places.
numbers::FigureRule typedRule(const QLineEdit* e, numbers::FigureRule rule) {
    rule.checkDecimals = rule.checkDecimals && e->isModified();
    return rule;
}

// Brings a field into view: the page of every tab widget it lies on, the
// part of every scroll area that holds it.
void showField(QWidget* e) {
    for (QWidget* w = e->parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // The pages are asked because a page's parent is the tab widget's inner stack, not the
            // tab widget.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(e)) tabs->setCurrentIndex(i);
        } else if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(e);
        }
    }
}

// Tells a refusal and puts the user back on the field, its text selected.
bool refuseField(QLineEdit* e, const QString& refusal) {
    // The field is shown first so that it can be seen behind the message; focus is set after the
    // box, which takes it while open.
    showField(e);
    Info(refusal);
    e->setFocus();
    e->selectAll();
    return false;
}

// Swallows the minus key of the field it watches.
class MinusKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            // The text is tested too, for keys that type a minus under another key code. Pasted
            // text does not pass here.
            if (k->key() == Qt::Key_Minus || k->text() == QLatin1String("-")) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

// `out` is written only on success and must not be null.
bool ReadNumberField(QLineEdit* e, const QString& caption, const numbers::FigureRule& rule, double* out) {
    double v = 0;
    const numbers::FigureFault fault = numbers::ReadFigure(e->text(), typedRule(e, rule), &v);
    if (fault != numbers::FigureFault::None) return refuseField(e, numbers::FigureRefusal(fault, caption, rule.decimals));
    *out = v;
    return true;
}

bool ReadNumberField(QLineEdit* e, const QString& caption, int decimals, bool negative, double* out) {
    return ReadNumberField(e, caption, numbers::FigureRule{decimals, negative, false, true}, out);
}

// The silent reading: no message, and no value when the rule refuses the text.
std::optional<double> FieldFigure(const QLineEdit* e, const numbers::FigureRule& rule) {
    double v = 0;
    if (numbers::ReadFigure(e->text(), typedRule(e, rule), &v) != numbers::FigureFault::None) return std::nullopt;
    return v;
}

// Only a label that has the field as its buddy and ends in a colon, full-width or plain, gives the
// caption; otherwise it is empty.
QString FieldCaption(const QWidget* field) {
    if (!field || !field->parentWidget()) return {};
    for (const QLabel* l : field->parentWidget()->findChildren<QLabel*>()) {
        if (l->buddy() != field) continue;
        const QString t = l->text().trimmed();
        if (!t.endsWith(QChar(0xFF1A)) && !t.endsWith(QLatin1Char(':'))) continue;
        return numbers::FigureCaption(t);
    }
    return {};
}

// The filter is the field's child and is deleted with it.
void IgnoreMinusKey(QLineEdit* e) { e->installEventFilter(new MinusKeyFilter(e)); }

// ------------------------------------------------------------ NumberEdit

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::textTyped);
    setValue(0);
}

void NumberEdit::setDecimals(int decimals) {
    m_decimals = qBound(0, decimals, 6);
    // Text the user has edited is left alone. Otherwise the figure is rewritten and the rounding
    // stays: 1.26 at one decimal becomes 1.3, and at two again 1.30.
    if (!isModified()) setValue(m_value);
}

void NumberEdit::setRange(double minimum, double maximum) {
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, since qBound needs ordered limits: (5, 2)
    // allows only 5.
    m_maximum = qMax(minimum, maximum);
    if (!isModified()) setValue(m_value);
}

void NumberEdit::setValue(double v) {
    // NaN and both infinities become the minimum.
    const double held = std::isfinite(v) ? qBound(m_minimum, v, m_maximum) : m_minimum;
    setText(QString::number(held, 'f', m_decimals));  // taken as the window's own figure
    // The value is read back from the text so that both agree: 2.347 at two decimals is held as
    // 2.35.
    hold(text().toDouble());
}

// Text that does not read as a figure leaves the last value standing. The range is not checked
// here but in refusal().
void NumberEdit::textTyped(const QString& text) {
    double v = 0;
    if (numbers::ReadFigure(text, {m_decimals, true, true, false}, &v) == numbers::FigureFault::None) hold(v);
}

void NumberEdit::hold(double v) {
    // setValue arrives here twice, through textChanged and directly; this test keeps valueChanged
    // to one signal.
    if (v == m_value) return;
    m_value = v;
    emit valueChanged(v);
}

void NumberEdit::setPrefix(const QString& prefix) {
    m_prefix = prefix;
    // Keeps the typed text clear of the prefix, which paintEvent draws in this margin.
    setTextMargins(prefix.isEmpty() ? 0 : fontMetrics().horizontalAdvance(prefix) + 4, 0, 0, 0);
    update();
}

QString NumberEdit::caption() const { return m_caption.isEmpty() ? FieldCaption(this) : m_caption; }

// An empty result means the figure is accepted; only then is `out` written, and it may be null.
QString NumberEdit::refusal(double* out) const {
    // A sign where the field takes none is named as such, figure or not.
    if (m_minimum >= 0 && text().trimmed().startsWith(QLatin1Char('-'))) return caption() + QStringLiteral("不能为负数！");
    double v = 0;
    const numbers::FigureFault fault = numbers::ReadFigure(text(), typedRule(this, {m_decimals, true, true, true}), &v);
    if (fault != numbers::FigureFault::None) return numbers::FigureRefusal(fault, caption(), m_decimals);
    if (v < m_minimum || v > m_maximum)
        return numbers::FigureRefusal(numbers::FigureFault::OutOfRange, caption(), m_decimals);
    if (out) *out = v;
    return {};
}

void NumberEdit::paintEvent(QPaintEvent* e) {
    // The base class paints first, or its background would cover the prefix.
    QLineEdit::paintEvent(e);
    if (m_prefix.isEmpty()) return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(QRect(contents.left() + 2, contents.top(), textMargins().left(), contents.height()),
               Qt::AlignLeft | Qt::AlignVCenter, m_prefix);
}

// Stops at the first refused field, so the user sees one message at a time; null and disabled
// fields are passed over.
bool ReadNumberEdits(std::initializer_list<NumberEdit*> fields) {
    for (NumberEdit* e : fields) {
        if (!e || !e->isEnabled()) continue;
        if (const QString why = e->refusal(); !why.isEmpty()) return refuseField(e, why);
    }
    return true;
}

}  // namespace ui

#include "moc_numberfield.cpp"
