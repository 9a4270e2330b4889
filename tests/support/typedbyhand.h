// Figures typed by hand into a window's number field, each with what the
// user must meet when he confirms: a refusal naming the field (in the
// reading's own words, or in any words that name it), the
// question before a quantity of a million or more (No the default, so the
// Enter pressed out of habit keeps the dialog and writes nothing), or
// nothing at all (the figure taken). The rows are worked out from the
// field's caption, places and length; the window tests give the field, the
// key that confirms and the table. Header only.
#pragma once

#include "platform/ui/askdefault.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QVector>
#include <QWidget>
#include <gtest/gtest.h>

namespace testing_support {

struct TypedByHand {
    enum Meets { Refused, RefusedNaming, Asked, Taken };
    QString typed;
    Meets meets = Refused;
    QString box;  // Refused: the whole text; RefusedNaming: the field's caption; Asked: words the question holds
};

inline QString NotAFigureRefusal(const QString& caption) {
    return QStringLiteral("“%1”必须是数字，请重新输入！").arg(caption);
}
inline QString ThirdPlaceRefusal(const QString& caption) {
    return QStringLiteral("“%1”最多只能有2位小数，请重新输入！").arg(caption);
}
// What a question about the quantity `figure` names of it.
inline QString HugeQuantityNamed(const QString& figure) {
    return QStringLiteral("“%1”超过一百万").arg(figure);
}
inline QString TenThousandNines() { return QString(10000, QLatin1Char('9')); }

// The texts no field of two places takes, refused naming `caption`; the
// paste of ten thousand nines meets `nines` (the field's length decides).
inline QVector<TypedByHand> NoFiguresByHand(const QString& caption, const TypedByHand::Meets nines,
                                            const QString& ninesBox) {
    QVector<TypedByHand> rows;
    for (const char* t : {"inf", "nan", "1e1", "0x10", "2,5", "1,000"})
        rows.push_back({QString::fromLatin1(t), TypedByHand::Refused, NotAFigureRefusal(caption)});
    rows.push_back({QStringLiteral("１２"), TypedByHand::Refused, NotAFigureRefusal(caption)});
    rows.push_back({QStringLiteral("1.234"), TypedByHand::Refused, ThirdPlaceRefusal(caption)});
    rows.push_back({TenThousandNines(), nines, ninesBox});
    return rows;
}

// The texts a whole-number field refuses, naming `caption`: what a spin box
// turned into another figure ("2,5" into 25, "1,000" into 1000, "1e1" into
// 11), a place, and with `unsigned_` a minus ("-3", once taken as 3).
inline QVector<TypedByHand> WholeNumbersByHand(const QString& caption, bool unsigned_ = true) {
    QVector<TypedByHand> rows;
    for (const char* t : {"2,5", "1,000", "1e1", "0x10", "inf"})
        rows.push_back({QString::fromLatin1(t), TypedByHand::Refused, NotAFigureRefusal(caption)});
    rows.push_back({QStringLiteral("１２"), TypedByHand::Refused, NotAFigureRefusal(caption)});
    rows.push_back({QStringLiteral("2.5"), TypedByHand::Refused, QStringLiteral("“%1”必须是整数，请重新输入！").arg(caption)});
    if (unsigned_) rows.push_back({QStringLiteral("-3"), TypedByHand::Refused, caption + QStringLiteral("不能为负数！")});
    return rows;
}

inline std::string TraceOfTyped(const QString& typed) {
    return typed.size() > 20 ? std::to_string(typed.size()) + " digits" : typed.toStdString();
}

// Whether the boxes shown after one confirmation are what the row says:
// one refusal with OK alone (the whole text, or one naming the field); one Yes/No question naming the figure with No
// the default (the script answers it No, as Enter would); none.
inline void ExpectMet(const TypedByHand& row, const QVector<ui::MessageRecord>& shown) {
    SCOPED_TRACE(TraceOfTyped(row.typed));
    switch (row.meets) {
    case TypedByHand::Refused:
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.front().text, row.box);
        EXPECT_EQ(shown.front().flags & 0x0F, ui::MB_OK);
        break;
    case TypedByHand::RefusedNaming:
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().text.contains(row.box)) << shown.front().text.toStdString();
        EXPECT_EQ(shown.front().flags & 0x0F, ui::MB_OK);
        break;
    case TypedByHand::Asked:
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().text.contains(row.box)) << shown.front().text.toStdString();
        EXPECT_EQ(shown.front().flags & 0x0F, ui::MB_YESNO);
        EXPECT_TRUE(shown.front().flags & ui::MB_DEFBUTTON2) << "Yes is the default";
        EXPECT_EQ(shown.front().answer, ui::IDNO);
        break;
    case TypedByHand::Taken: {
        QStringList texts;
        for (const auto& m : shown) texts << m.text;
        EXPECT_TRUE(shown.isEmpty()) << texts.join(QStringLiteral(" | ")).toStdString();
        break;
    }
    }
}

// For each row: `field` focused, emptied and the text typed (pasted when a
// hand would not type it), `ok` pressed on the focused widget, the boxes
// checked. Rows that the dialog takes close it; put them last.
inline void ExpectTypedMet(QWidget* field, const QVector<TypedByHand>& rows, ScriptedMessages& msgs,
                           Qt::Key ok = Qt::Key_F5) {
    for (const TypedByHand& row : rows) {
        field->setFocus();
        RetypeFocused(row.typed);
        msgs.clear();
        PressKey(ok);
        ExpectMet(row, msgs.shown());
    }
}

// Scripts the next showing of the dialog of class `dialog`: shown in front,
// the rows typed into its field named `field` and confirmed (ExpectTypedMet),
// then left by Esc. `*stayed` tells whether it was still open after them.
inline void TypeIntoDialog(ScriptedModals& modals, const QString& dialog, const QString& field,
                           const QVector<TypedByHand>& rows, ScriptedMessages& msgs, bool* stayed) {
    *stayed = false;
    modals.on(dialog, [=, &msgs](QDialog* d) {
        ShowActive(d);
        auto* e = d->findChild<QLineEdit*>(field);
        if (!e) {
            ADD_FAILURE() << "no field " << field.toStdString();
            return int(QDialog::Rejected);
        }
        ExpectTypedMet(e, rows, msgs);
        *stayed = d->isVisible();
        PressKey(Qt::Key_Escape);
        return d->result();
    });
}

// Types `text` over what `field` holds, as a user does.
inline void RetypeInto(QWidget* field, const QString& text) {
    field->setFocus();
    RetypeFocused(text);
}

// A million typed into `field` of the dialog `d` and meant: F5 meets the
// one question, answered Yes, and the dialog closes with the figure taken.
// Returns the dialog's result, for the script that opened it.
inline int ConfirmAMillion(QDialog* d, QWidget* field, ScriptedMessages& msgs) {
    ShowActive(d);
    RetypeInto(field, QStringLiteral("1000000"));
    msgs.clear();
    msgs.answer(ui::IDYES);
    PressKey(Qt::Key_F5);
    EXPECT_EQ(msgs.shown().size(), 1) << msgs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(d->isVisible());
    return d->result();
}

}  // namespace testing_support
