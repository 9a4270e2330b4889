// The goods register's bulk tools: change the class of the selected goods,
// delete them, set their lowest stock, define wholesale prices from another
// price, change a quick code, and move a class in the tree. The register
// opens each with what it works on and reads back what happened.
#pragma once

#include "masterdata/goodsstore.h"
#include "platform/ui/basedialog.h"

#include <QString>
#include <QVector>

class GoodsClassTree;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class NumberEdit;
}

// A small tool dialog: a column of rows and a button row at the bottom
// right; F5 runs the confirming button, Esc closes.
class GoodsToolDialog : public ui::BaseDialog {
    Q_OBJECT
protected:
    GoodsToolDialog(QWidget* parent, const QString& objectName, const QString& title);
    // A caption and a value label in a row; returns the value label.
    QLabel* addInfoRow(const QString& caption, const QString& objectName);
    // The button row: the confirming button (caption with "(F5)") and "退出(Esc)".
    void addButtons(const QString& okCaption);
    void okPressed() override { confirm(); }
    virtual void confirm() = 0;
    class QVBoxLayout* m_rows = nullptr;

public:
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
};

// "修改商品类别": the class for the selected goods.
class TF_Spxxgl_Class : public GoodsToolDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Class(QWidget* parent = nullptr);
    QLabel* lblCount = nullptr;
    QLabel* lblClass = nullptr;
    GoodsClassTree* tree = nullptr;
    void prepare(int selectedCount);
    // The chosen class code; "" when cancelled.
    QString chosenCode() const { return m_chosen; }
    void confirm() override;

private:
    QString m_code;
    QString m_chosen;
};

// "批量删除商品": deletes the selected goods that no document names.
class TF_Spxxgl_Dele : public GoodsToolDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dele(QWidget* parent = nullptr);
    QLabel* lblCount = nullptr;
    QPlainTextEdit* memResult = nullptr;
    void prepare(const QVector<goods::GoodsRef>& goods);
    int deleted() const { return m_deleted; }
    void confirm() override;

private:
    QVector<goods::GoodsRef> m_goods;
    int m_deleted = 0;
};

// "批量设置库存下限".
class TF_Spxxgl_Zdkc : public GoodsToolDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Zdkc(QWidget* parent = nullptr);
    QLabel* lblCount = nullptr;
    ui::NumberEdit* tzdkc = nullptr;
    void prepare(const QVector<int>& ids);
    void confirm() override;

private:
    QVector<int> m_ids;
};

// "批量定义批发价": one price column from another times a factor.
class TF_Spxxgl_Pfj : public GoodsToolDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(QWidget* parent = nullptr);
    QLabel* lblClass = nullptr;
    QComboBox* comJb = nullptr;
    QComboBox* comJs = nullptr;
    ui::NumberEdit* tjgbl = nullptr;
    QComboBox* comFw = nullptr;
    // The focused goods' class.
    void prepare(const QString& className, const QString& classCode);
    void confirm() override;

private:
    QString m_classCode;
};

// "简码修改": the quick code of one goods.
class TF_Spxxgl_JmModi : public GoodsToolDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(QWidget* parent = nullptr);
    QLabel* lblName = nullptr;
    QLineEdit* tjm = nullptr;
    void prepare(int goodsId, const QString& name, const QString& quickCode);
    void confirm() override;

private:
    int m_id = 0;
};

// "商品类别移动": the class under, after or before another class.
class TF_Spxxgl_Move : public GoodsToolDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Move(QWidget* parent = nullptr);
    QLabel* lblSource = nullptr;
    QLabel* lblTarget = nullptr;
    QRadioButton* rbChild = nullptr;
    QRadioButton* rbAfter = nullptr;
    QRadioButton* rbBefore = nullptr;
    GoodsClassTree* tree = nullptr;
    void prepare(int sourceKey);
    void confirm() override;

private:
    int m_source = 0;
    int m_target = 0;
};

extern TF_Spxxgl_Class* F_Spxxgl_Class;
extern TF_Spxxgl_Dele* F_Spxxgl_Dele;
extern TF_Spxxgl_Zdkc* F_Spxxgl_Zdkc;
extern TF_Spxxgl_Pfj* F_Spxxgl_Pfj;
extern TF_Spxxgl_JmModi* F_Spxxgl_JmModi;
extern TF_Spxxgl_Move* F_Spxxgl_Move;
