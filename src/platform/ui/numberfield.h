// Number fields of every window read through the one reading of typed
// figures (platform/format/typednumber.h): what the user typed is checked
// before anything uses it, and a refusal names the field.
#pragma once

#include "platform/format/typednumber.h"

#include <QLineEdit>

#include <initializer_list>
#include <optional>

namespace ui {

// The figure in `e` by `rule`. A refusal is shown ("系统提示") naming the
// field by `caption`, the field gets the focus with its text selected, and
// the answer is false; `*out` is set only on true. Decimal places are
// counted in what the user typed (a modified field); a figure the window
// wrote itself (a total it recomputed) is taken with its places.
bool ReadNumberField(QLineEdit* e, const QString& caption, const numbers::FigureRule& rule, double* out);
// The same with the common rule: `decimals` places, a minus where
// `negative`, an empty field no figure.
bool ReadNumberField(QLineEdit* e, const QString& caption, int decimals, bool negative, double* out);

// The figure in `e` without a word: what a window recomputes from while
// the user types (nothing while the field holds no figure).
std::optional<double> FieldFigure(const QLineEdit* e, const numbers::FigureRule& rule);

// The caption of a field: the text of the label that has it as its buddy
// and ends in a colon, without blanks and the colon ("预设进价：" ->
// "预设进价", "单        价：" -> "单价"); empty when there is none.
QString FieldCaption(const QWidget* field);

// The minus key does nothing in `e`: a field whose figure never goes below
// zero (a quantity bought or taken in) shows no sign to be refused later.
void IgnoreMinusKey(QLineEdit* e);

// A number field with a range and places: every key the user types stays
// as typed (none is dropped or turned into another figure, as a spin box
// does), and the figure is read through the common reading at the save
// (ReadNumberEdits), refused naming the field's caption. While the user
// types, value() is the last text that read as a figure, for what the
// window recomputes.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // A minimum below 0 lets the field take a minus; a figure beyond the
    // range is refused at the save.
    void setMinimum(double v) { setRange(v, qMax(v, m_maximum)); }
    void setMaximum(double v) { setRange(qMin(v, m_minimum), v); }
    void setRange(double minimum, double maximum);

    double value() const { return m_value; }
    // Shows `v`, held within the range, with the field's places ("12.50"):
    // a figure the window wrote, its places not counted at the save.
    void setValue(double v);

    // Text shown in front of the figure (a currency symbol), not part of it.
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString& prefix);
    // The name a refusal gives the field; by default its buddy's caption.
    void setCaption(const QString& caption) { m_caption = caption; }
    QString caption() const;

    // The refusal of what the field holds ("“金额”必须是数字，请重新输入！",
    // "单价不能为负数！", "…超出允许的范围…"); empty when it is a figure of the
    // field, its value then in `*out` when given.
    QString refusal(double* out = nullptr) const;

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void textTyped(const QString& text);
    void hold(double v);

    int m_decimals = 2;
    double m_minimum = 0;
    double m_maximum = 99.99;
    double m_value = 0;
    QString m_prefix;
    QString m_caption;
};

// Reads `fields` in turn (null and disabled ones left out: the user cannot
// mend them); the first refused is told ("系统提示") and gets the focus with
// its text selected, and the answer is false.
bool ReadNumberEdits(std::initializer_list<NumberEdit*> fields);

}  // namespace ui
