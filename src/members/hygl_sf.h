// The charge window "收费窗口": the money a member pays in for stored value,
// split over cash, bank card, WeChat and Alipay, with the change, refusing
// too little. For a new card's opening deposit it runs the caller's save
// once the cashier confirmed (member, movement, journal and points land
// together then, or not at all) and prints the ticket (hyxf.fr3) without a
// dialog; for a top-up it only takes the tenders.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/members/cards.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TF_Hygl_Sf : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Hygl_Sf(QWidget* parent = nullptr);

    QLabel* yfje = nullptr;           // "应收金额："
    ui::NumberEdit* tfkje = nullptr;  // "现金金额："
    ui::NumberEdit* tyhk = nullptr;   // "信用卡："
    ui::NumberEdit* twx = nullptr;    // "微信："
    ui::NumberEdit* tzfb = nullptr;   // "支付宝："
    QLabel* zlje = nullptr;           // "找零金额："
    QCheckBox* chkXp = nullptr;       // "打印小票(F4)"
    ui::NumberEdit* txp = nullptr;    // copies
    QLabel* lblFen = nullptr;         // "份"
    QPushButton* btnSave = nullptr;   // "确定(F5)"
    QPushButton* btnExit = nullptr;   // "取消(Esc)"

    // The save of an opening deposit: given the tenders, stores everything
    // and names the movement; a refusal is shown and the window closes
    // unconfirmed.
    using DepositSave = std::function<Outcome(const members::Tenders& pay, QString* movement)>;

    // An opening deposit of `due`: the cashier confirms, `save` runs, the
    // ticket is printed when asked. True when it was stored.
    bool takeDeposit(double due, const DepositSave& save);
    // A top-up's tenders (no ticket controls): true when confirmed; the
    // tenders in *pay.
    bool takeTenders(double due, members::Tenders* pay);

    // The tenders as entered.
    members::Tenders tenders() const;
    // Recomputes the change.
    void tyhkPropertiesChange();
    // Confirms: refuses too little, runs the save, prints.
    void btnSaveClick();
    // Prints the movement's ticket `copies` times (at least once).
    static void prinXf(const QString& number, int copies);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void okPressed() override { btnSaveClick(); }
    void keyPressEvent(QKeyEvent* e) override;

private:
    void prepare(double due, bool ticket);
    double m_due = 0;
    bool m_resetting = false;
    DepositSave m_save;
    bool m_confirmed = false;
};

extern TF_Hygl_Sf* F_Hygl_Sf;
