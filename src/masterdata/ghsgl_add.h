// The supplier dialogs: TF_Ghsgl_Add ("供货商设置") adds a supplier or
// modifies one with every field, the pharmacy licences and their expiry
// dates included; TF_Ghsgl_Modi ("修改供货商") is the short modify dialog of
// the basic fields. The opening payable is not entered when a supplier is
// created; once the supplier's newest payable row is an opening entry, the
// modify dialogs may change that amount (with the payable right).
#pragma once

#include "masterdata/partyeditor.h"

#include <QVector>

class QDateEdit;

class SupplierEditor : public PartyEditor {
    Q_OBJECT
protected:
    SupplierEditor(QWidget* parent, const QString& objectName, const QString& addTitle, const QString& modiTitle);
    void fillTypes() override;
    void bindType() override;
    void openTypeList() override;
};

class TF_Ghsgl_Add : public SupplierEditor {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Add(QWidget* parent = nullptr);
    QLineEdit* tfr = nullptr;
    QLineEdit* tfrno = nullptr;
    QLineEdit* tkhh = nullptr;
    QLineEdit* tyhzh = nullptr;
    QLineEdit* tzczj = nullptr;
    QLineEdit* thttp = nullptr;
    QLineEdit* twtr = nullptr;
    QLineEdit* twtrno = nullptr;
    QDateEdit* dwtrrq1 = nullptr;
    QDateEdit* dwtrrq2 = nullptr;
    // The licence numbers and their expiry pickers, in the dialog's order.
    struct Licence {
        QLineEdit* number;
        QDateEdit* expiry;
    };
    QVector<Licence> licences;

protected:
    QString duplicateQuestion() const override;
    bool addressAsName() const override { return true; }
    int quickCodeLength() const override { return 32; }
    void onLoaded() override;
};

class TF_Ghsgl_Modi : public SupplierEditor {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Modi(QWidget* parent = nullptr);

protected:
    QString duplicateQuestion() const override;
};

extern TF_Ghsgl_Add* F_Ghsgl_Add;
extern TF_Ghsgl_Modi* F_Ghsgl_Modi;
