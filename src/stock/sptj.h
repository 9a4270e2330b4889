// Price adjustment ("商品调价"): the goods in use with their selling terms,
// what each customer class pays for the current one, the adjustment of one
// goods item ("调价管理", TF_Spxxgl_Tj) and the log of adjustments.
#pragma once

#include "forms/queryform.h"
#include "platform/ui/basedialog.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimeEdit;

class GoodsClassTree;

namespace ui {
class NumberEdit;
}

class TF_Sptj : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Sptj(QWidget* parent = nullptr);
    QTabWidget* PageControl1 = nullptr;
    GoodsClassTree* tree = nullptr;
    QLineEdit* tClass = nullptr;
    QLineEdit* tKey = nullptr;
    QPushButton* btnTj = nullptr;
    QAction* actLog = nullptr;
    QAction* actSpecial = nullptr;
    QAction* actDisabled = nullptr;
    forms::QueryView* goods = nullptr;
    forms::QueryView* prices = nullptr;
    // "调价查询"
    Period period;
    QLineEdit* tName = nullptr;
    QPushButton *btnSearch1 = nullptr, *btnPrin = nullptr, *btnExport = nullptr;
    forms::QueryView* log = nullptr;

    void btnTjClick();
    void btnSearch1Click();
    void setGridMx();

protected:
    void onActivate() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void reopenGoods(const QString& keep = {});
    QString m_class;
    bool m_fromMenu = false;
};

class TF_Spxxgl_Tj : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Tj(QWidget* parent = nullptr);
    QLineEdit *tsn = nullptr, *tname = nullptr;
    ui::NumberEdit *tjj = nullptr, *tsj = nullptr, *tdzl = nullptr, *ttj = nullptr, *thyj = nullptr;
    QCheckBox* chkJy = nullptr;
    QGroupBox* grpTj = nullptr;
    QCheckBox* chkQx = nullptr;
    QDateEdit *dKs = nullptr, *dJs = nullptr;
    QTimeEdit *tKs = nullptr, *tJs = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

    // Shows the goods item's terms; true when saved.
    static bool Edit(QWidget* parent, const QString& goods);
    bool load(const QString& goods);
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }

private:
    QString m_goods;
};

extern TF_Sptj* F_Sptj;
extern TF_Spxxgl_Tj* F_Spxxgl_Tj;
