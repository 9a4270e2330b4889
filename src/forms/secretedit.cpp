/*
 * Keeps a stored secret behind a mask: setStored() shows it, the first edit that changes it clears
 * m_mask, and from then on saving and reading use the typed text.
 */
#include "forms/secretedit.h"

#include "services/core/secrets.h"

#include <QFocusEvent>
#include <QTimer>

namespace forms {

SecretEdit::SecretEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    // Typing after the mask replaces it rather than adding to it.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_mask.isEmpty() || t == m_mask) return;
        if (t.startsWith(m_mask)) {
            const QString typed = t.mid(m_mask.size());
            m_mask.clear();
            // setText() does not emit textEdited, so this handler is not entered again. With a
            // mask of "****", "****x" becomes "x".
            setText(typed);
        } else {
            m_mask.clear();
        }
    });
}

void SecretEdit::setStored(const QString& stored) {
    m_stored = stored;
    m_mask = secrets::maskedSecret(stored);
    setText(m_mask);
    setPlaceholderText(QString());
}

bool SecretEdit::keepsStored() const { return !m_mask.isEmpty() && text() == m_mask; }

QString SecretEdit::storedFormToSave() const {
    if (keepsStored()) return secrets::isEncrypted(m_stored) ? m_stored : secrets::encryptSecret(m_stored);
    return secrets::encryptSecret(text().trimmed());
}

QString SecretEdit::secretText() const {
    if (keepsStored()) return secrets::decryptSecret(m_stored);
    return text().trimmed();
}

void SecretEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Deferred to the event loop, because a mouse press that gives the focus places the cursor
    // afterwards and would drop the selection.
    if (keepsStored()) QTimer::singleShot(0, this, [this] { selectAll(); });
}

}  // namespace forms

#include "moc_secretedit.cpp"
