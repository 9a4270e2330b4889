// The dialogs of a visit's drug lines and of a patient's record.
//
// DrugLineDialog is one drug line as the clinic enters it: the goods with
// its stock in the default warehouse, price, quantity, single dose, usage
// and frequency (each with the button of its parameter list) and a note.
// TF_Mzzd_Sele ("药品信息(门诊诊断)") is it for a visit's prescription; the
// walk-in sale's line dialog is it with its own save.
//
// TF_Mzzd_HzModi ("患者信息") edits a patient, opened with the patient's
// code; it answers "ok" when it saved.
#pragma once

#include "clinic/clinicparts.h"
#include "services/clinic/diagnosis.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ui {
class NumberEdit;
}

class DrugLineDialog : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    clinic_ui::InfoPanel* goods = nullptr;
    ui::NumberEdit* tdj = nullptr;
    ui::NumberEdit* tsl = nullptr;
    QLineEdit* tdcyl = nullptr;
    QComboBox* comYf = nullptr;
    QComboBox* comPl = nullptr;
    QPushButton* btnYf = nullptr;
    QPushButton* btnPl = nullptr;
    QLineEdit* tbz = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // A new line of `goods` for the document `number`; "ok" when it was saved.
    QString addLine(const QString& number, const QString& goodsCode);
    // Changes the line with this id; "ok" when it was saved.
    QString changeLine(qint64 lineId);

    void FormActivate() override;
    void btnOKClick();

protected:
    DrugLineDialog(QWidget* parent, const QString& objectName, const QString& title);
    // Writes the line (the services' save of the document kind).
    virtual Outcome save(const clinic::DrugLineInput& line, qint64* id) = 0;
    void okPressed() override { btnOKClick(); }
    const clinic::DrugLineInput& line() const { return m_line; }

private:
    clinic::DrugLineInput m_line;
};

class TF_Mzzd_Sele : public DrugLineDialog {
    Q_OBJECT
public:
    explicit TF_Mzzd_Sele(QWidget* parent = nullptr);

protected:
    Outcome save(const clinic::DrugLineInput& line, qint64* id) override;
};

class TF_Mzzd_HzModi : public clinic_ui::ClinicDialog {
    Q_OBJECT
public:
    explicit TF_Mzzd_HzModi(QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QLineEdit* tcard = nullptr;
    QDateEdit* tbirthday = nullptr;
    QLineEdit* ttele = nullptr;
    QComboBox* comSex = nullptr;
    ui::NumberEdit* tsg = nullptr;
    ui::NumberEdit* ttz = nullptr;
    QLineEdit* tjg = nullptr;
    QComboBox* comHf = nullptr;
    QComboBox* comSy = nullptr;
    QLineEdit* tlxr = nullptr;
    QLineEdit* tlxtele = nullptr;
    QComboBox* comGx = nullptr;
    QLineEdit* tshr = nullptr;
    QLineEdit* tshtele = nullptr;
    QLineEdit* taddress = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

    void FormActivate() override;
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }
};

extern TF_Mzzd_Sele* F_Mzzd_Sele;
extern TF_Mzzd_HzModi* F_Mzzd_HzModi;
