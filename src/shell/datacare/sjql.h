// System initialisation TF_Sjql (clearing the database after an optional
// checked backup, or handing over to the guide) and the start-up guide
// TF_Guide (way of use, company data, clearing, master data, opening stock
// or first purchase). The clearing itself is services/admin/settlement.h's.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>
#include <QVector>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TF_Sjql : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget* parent = nullptr);

    QStackedWidget* pages;
    QRadioButton* rbManual;
    QRadioButton* rbGuide;
    QRadioButton* rbKeep;
    QRadioButton* rbAll;
    QPushButton* btnOk;
    QPushButton* btnOK2;

    void FormActivate();
    void btnOkClick();
    void btnOK2Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOkClick(); }
};

class TF_Guide : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Guide(QWidget* parent = nullptr);

    QStackedWidget* pages;
    QVector<QLabel*> steps;  // the left column's five step names
    // Panel 1
    QRadioButton* rbSample;
    QRadioButton* rbReal;
    QPushButton* btnNext1;
    // Panel 2
    QLineEdit* tName;
    QLineEdit* tShort;
    QLineEdit* tTele;
    QLineEdit* tAddress;
    // Panel 3
    QRadioButton* rbClearAll;
    QRadioButton* rbKeepGoods;
    QRadioButton* rbKeepPartners;
    QRadioButton* rbSkip;
    QLabel* lBackupLink;
    // Panel 5
    QRadioButton* rbOpening;
    QRadioButton* rbPurchase;

    void FormActivate();
    void showPanel(int index);
    void next1Click();
    void next2Click();
    void next3Click();
    void finishClick();
    // The seven forms of panel 4, in button order: (form key, caption).
    static const QVector<std::pair<QString, QString>>& MasterDataForms();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override {}
};

extern TF_Sjql* F_Sjql;
extern TF_Guide* F_Guide;
