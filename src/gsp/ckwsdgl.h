// The warehouses' temperature and humidity readings: the list
// TF_Ckwsdgl ("仓库温湿度管理") of a period and warehouse, and the dialog
// TF_Ckwsdgl_Sele ("仓库温湿度设置") adding and changing one reading
// (services/gsp/climate.h).
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;

class TF_Ckwsdgl : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Ckwsdgl(QWidget* parent = nullptr);

    Period period;                      // 检查日期 (tdate11, tdate12)
    QComboBox* comCk = nullptr;         // 仓库名称
    QPushButton* btnSearch1 = nullptr;  // 查询(F2)
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();

protected:
    void onActivate() override;
    void reopenList() override;
};

class TF_Ckwsdgl_Sele : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Ckwsdgl_Sele(QWidget* parent = nullptr);

    QComboBox* comCk = nullptr;    // 仓库名称
    QDateEdit* dateCg = nullptr;   // 日期
    QTimeEdit* ttime = nullptr;    // 时间
    QLineEdit* twd = nullptr;      // 温度
    QLineEdit* tsd = nullptr;      // 湿度
    QLineEdit* twd2 = nullptr;     // 措施后温度
    QLineEdit* tsd2 = nullptr;     // 措施后湿度
    QPlainTextEdit* tcs = nullptr; // 采取的措施
    QPlainTextEdit* tnote = nullptr;
    QLineEdit* tjly = nullptr;     // 记录员

    void btnOKClick();

protected:
    void onActivate() override;
    void onLoaded() override;
    void okPressed() override { btnOKClick(); }
    void done(int r) override;

private:
    // What a new reading starts with: what the dialog showed last.
    QString m_lastWd, m_lastSd, m_lastWd2, m_lastSd2, m_lastJly;
};

extern TF_Ckwsdgl* F_Ckwsdgl;
extern TF_Ckwsdgl_Sele* F_Ckwsdgl_Sele;
