// The edit of a stored secret (mailbox password, merchant key): it never
// holds the secret itself. When something is stored it shows a fixed mask;
// leaving the mask untouched keeps the stored value, typing replaces it,
// emptying the edit removes it.
#pragma once

#include <QLineEdit>

namespace forms {

class SecretEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SecretEdit(QWidget* parent = nullptr);

    // Shows the mask when `stored` (the stored form) is not empty.
    void setStored(const QString& stored);
    QString stored() const { return m_stored; }
    // True while the mask stands for the stored value.
    bool keepsStored() const;
    // The stored form to write on save: the stored value as it is (clear
    // texts of earlier versions encrypted) when kept, else the typed secret
    // encrypted; "" when the edit is empty.
    QString storedFormToSave() const;
    // The secret in clear, for sending it on (test mail).
    QString secretText() const;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    QString m_stored;
    QString m_mask;
};

}  // namespace forms
