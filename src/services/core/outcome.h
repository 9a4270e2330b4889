// What a service answers when it may say no. Services never open a box: a
// refusal carries the text for the user and the icon its box shows, and the
// form that called the service shows it (forms/outcomebox.h).
//
// The questions an operation asks come before it, from a checks step the form
// runs and shows (Checks); the operation itself then runs in one write
// transaction without waiting for anyone.
#pragma once

#include <QString>
#include <QStringList>

class Outcome {
public:
    enum class Kind {
        Done,
        Refused,  // a rule of the system says no; nothing was written
        Changed,  // someone else changed the document first; nothing was written
        Failed,   // the database or the engine failed; everything was rolled back
        Uncertain,  // the disk failed while the work was committed: it may have been saved or not
    };
    enum class Icon { Information, Warning, Error };

    Outcome() = default;
    static Outcome done() { return {}; }
    static Outcome refused(const QString& text, Icon icon = Icon::Warning) { return {Kind::Refused, text, icon}; }
    static Outcome changed(const QString& text) { return {Kind::Changed, text, Icon::Warning}; }
    static Outcome failed(const QString& text) { return {Kind::Failed, text, Icon::Error}; }
    static Outcome uncertain(const QString& text) { return {Kind::Uncertain, text, Icon::Error}; }

    bool ok() const { return m_kind == Kind::Done; }
    explicit operator bool() const { return ok(); }
    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    Icon icon() const { return m_icon; }

private:
    Outcome(Kind k, const QString& text, Icon icon) : m_kind(k), m_text(text), m_icon(icon) {}
    Kind m_kind = Kind::Done;
    QString m_text;
    Icon m_icon = Icon::Information;
};

// What a form asks before it calls an operation: a refusal ends it at once;
// otherwise each question is asked in order and a "No" ends it. A question
// whose Yes loses money (selling below the purchase price or the cost) is
// asked with No as its default, so an Enter out of habit answers No.
struct Checks {
    Outcome refusal;
    QStringList questions;
    QStringList cautious;  // those of `questions` asked with No the default
    static Checks refuse(const Outcome& o) { return {o, {}, {}}; }
    bool refused() const { return !refusal.ok(); }
    void askCautiously(const QString& question) {
        questions << question;
        cautious << question;
    }
};
