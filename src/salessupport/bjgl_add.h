// The batch entry of quotes "添加报价商品": the kit's goods picker (every goods
// in use, or a class's goods, searched as typed) beside the goods staged so
// far with their prices, and the partner, note and (customer quotes) the
// quoting employee of the batch. Picking a goods asks its price
// (TF_Bjgl_Sele); "修改(F9)" changes a staged price (TF_Bjgl_Modi);
// "确定(F5)" saves the batch as quotes of the partner picked and closes. A
// refused save (no partner, a partner typed but not picked) keeps the
// dialog open with its staged goods.
//
// TF_Bjgl_Sele and TF_Bjgl_Modi ("报价商品信息") show a goods with its preset
// purchase and sale price and take one price.
#pragma once

#include "documents/goodspicker.h"
#include "platform/ui/basedialog.h"
#include "services/salessupport/quotes.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
namespace masterdata {
class PartyPicker;
}

class QuotePicker : public documents::GoodsPicker {
    Q_OBJECT
public:
    // Enters a batch; true when quotes were saved.
    bool enter();

    QLineEdit* tPartner = nullptr;  // 客户名称 / 供货商名称
    QPushButton* btnPartner = nullptr;
    masterdata::PartyPicker* partnerPicker = nullptr;
    QComboBox* comUser = nullptr;   // 报价人 (customer quotes)
    QLineEdit* tnote = nullptr;
    // The partner picked from the list, while the box shows its name.
    QString partnerCode() const;

    void btnSeleClick() override;

protected:
    QuotePicker(QWidget* parent, quotes::Side side, const QString& objectName);
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    QString pickedStatement(QVariantList& params) const override;
    bool copyPicked(documents::DocTarget& target) override;
    void activated() override;
    void editPicked(qint64 id, const QString& goods) override;
    Outcome deletePicked(qint64 id) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString priceCaption() const;
    quotes::Side m_side;
    QString m_partnerCode;
    QString m_partnerName;
    bool m_saved = false;
};

class TF_Bjgl_Add : public QuotePicker {
    Q_OBJECT
public:
    explicit TF_Bjgl_Add(QWidget* parent = nullptr);
};
class TF_Bjgl_Add2 : public QuotePicker {
    Q_OBJECT
public:
    explicit TF_Bjgl_Add2(QWidget* parent = nullptr);
};

// One goods and its price.
class QuotePriceDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    // Shows the goods with `price` in the edit under the caption
    // ("我方报价：" / "供货商报价："); "确定(F5)" hands the typed price to
    // `apply`, which writes it: refused, the dialog stays with the message.
    // True when the price was written.
    bool run(const QString& goods, const QString& caption, double price,
             const std::function<Outcome(const QString& price)>& apply);

    QLabel* lblCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblJj = nullptr;
    QLabel* lblSj = nullptr;
    QLabel* lblPrice = nullptr;
    QLineEdit* tbj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    void btnOKClick();

protected:
    QuotePriceDialog(QWidget* parent, const QString& objectName);
    void okPressed() override { btnOKClick(); }

private:
    std::function<Outcome(const QString&)> m_apply;
};

class TF_Bjgl_Sele : public QuotePriceDialog {
    Q_OBJECT
public:
    explicit TF_Bjgl_Sele(QWidget* parent = nullptr);
};
class TF_Bjgl_Modi : public QuotePriceDialog {
    Q_OBJECT
public:
    explicit TF_Bjgl_Modi(QWidget* parent = nullptr);
};

extern TF_Bjgl_Add* F_Bjgl_Add;
extern TF_Bjgl_Add2* F_Bjgl_Add2;
extern TF_Bjgl_Sele* F_Bjgl_Sele;
extern TF_Bjgl_Modi* F_Bjgl_Modi;
