// The till's sales screen: the open ticket of the logged-in cashier, its
// look-up entry box, totals, key legend and member panel, the line and
// herbal-doses panels and the terminal menu. The ticket's lines are rows of
// jxc_lsxssp from the first scan on (services/terminal/till.h); the screen
// only shows them and calls the services that change them.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/terminal/devices.h"
#include "services/terminal/heldtickets.h"

#include <QMap>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

class TF_PosMainForm : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_PosMainForm(QWidget* parent = nullptr);
    ~TF_PosMainForm() override;

    // ------------------------------------------------------------ header
    QPushButton* btnMenu;
    QMenu* menuPos;
    QLabel* compName;
    QLabel* gldjh;
    QLabel* pos_Name;
    QComboBox* comUser;
    QComboBox* comCk;
    QComboBox* comShr;
    // ------------------------------------------------------------ grids
    ui::DataGrid* cxGrid2;  // the ticket
    ui::DataGrid* cxGrid1;  // the look-up's candidates
    db::Query* qryTicket;
    db::Query* qryGoods;
    // ------------------------------------------------------------ entry strip
    QLineEdit* tbh;
    QLabel* hjje;
    QToolButton* imgHide;
    QToolButton* imgShow;
    // ------------------------------------------------------------ bottom panel
    QWidget* RzPanel_Bottom;
    QWidget* RzPanel_Bottom1;  // member panel
    QWidget* RzPanel_Bottom2;  // key legend
    QMap<QString, QLabel*> legend;  // function label -> key name shown
    QLabel* hy_bh;
    QLabel* hy_name;
    QLabel* hl_name;
    QLabel* hl_zk;
    QLabel* hy_jf;
    QLabel* hy_zhye;
    QPushButton* btnHideMember;
    // ------------------------------------------------------------ status bar
    QStatusBar* statusBar;
    QLabel* brandLabel;
    QLabel* pos_Status;
    QLabel* clockLabel;
    // ------------------------------------------------------------ line panel
    QFrame* pnlLine;
    QLabel* g_name;
    QLabel* ls_sl;
    QLineEdit* xsl;
    QLineEdit* spyj;
    QLineEdit* dzl;
    QLineEdit* spdj;
    QCheckBox* chkDj;
    QCheckBox* chkZdzk;
    QPushButton* btnSave;
    QPushButton* btnExit;
    // ------------------------------------------------------------ herbal doses
    QFrame* pnlFs;
    QLineEdit* tfs;
    QPushButton* btnFsOk;
    QPushButton* btnFsExit;

    // ------------------------------------------------------------ state
    QString ShiftStartTime;
    till::Registration reg;  // the ticket's buyer registration
    QString LinePanelMode;   // "1" quantity, "2" price and discount
    QString memberBalance;   // the member's stored value ("" no member)
    bool CheckoutBusy = false;
    till::PosSettings poscs;
    std::unique_ptr<till::TillDevices> devices;

    // ------------------------------------------------------------ operations
    // The start-up sequence; false when the operator may not use the till
    // (the program ends).
    bool FormActivate();
    void setInitValue(const QString& ticket);
    void openGridViewData(const QString& ticket);
    void updateBottomHjje();
    void updateBottomJe();
    void posFk();
    void btnHuanbanClick();
    void suoJi();
    // The closing questions; true when the program ends.
    bool FormClose();
    void setPoscs();
    // The customer display and the cash drawer the settings name.
    void ComKxInit();
    void setMoneyValue(const QString& amount);
    void openQx();
    // The member key: the member dialog, then the member panel or the key
    // legend and the re-priced ticket.
    void posHy();
    void loadKey();
    int getKeyValue(const QString& label) const;
    // Dispatch of a virtual-key code as the screen previews every key; true
    // when the key was used.
    bool FormKeyDown(int key);

    void setFilterGoods(const QString& text);
    void selectGoods();
    void setJzjssp(const QString& warehouse, const QString& code);
    void posYxsp();
    void btnSaveClick();
    void btnExitClick();
    void dzlKeyUp();
    void spdjKeyUp();
    void setZp();
    void delCurrRec();
    void delAllRec();
    void showDoses();
    void btnFsOkClick();
    void btnFsExitClick();
    void posGD();
    void posJG();
    void btnRhyxfClick();
    void menuFontClick();
    void hideMemberPanel();
    void setBottomVisible(bool on);

    // What the member dialogs show on the screen.
    void showMember(const till::MemberRecord& m);
    void clearMember();

    QString ticketNo() const;
    QString warehouseCode() const;
    int lineCount() const;
    till::MemberShown memberShown() const;
    // The current line's id; 0 when none.
    qint64 currentLineId() const;

    bool ended() const { return m_ended; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void okPressed() override {}
    void cancelPressed() override;
    bool enterMovesFocus(QWidget* focused) const override;
    // Seams for the customer display and the cash drawer.
    virtual void sendToDisplay(const QString& total);
    virtual void openDrawer();
    void drawerKey();  // the drawer key: opens it, or says once that none is set

private:
    void buildHeader(QWidget* top);
    void buildGrids();
    void buildEntry();
    void buildBottom();
    void buildPanels();
    void buildMenu();
    void placePanels();
    void applyFormats();
    void tbhReturn();
    bool runSupervisor(const QString& caption, QString* name);
    void afterLineChange(bool keepCurrent);
    // The entry box takes the keys again (after a dialog, a menu action, a message).
    void backToEntry();
    void gotoLast();
    int ticketFontSize() const;
    void applyTicketFont(int size);

    QMap<QString, int> m_baseWidths;

    QMap<QString, int> m_keys;
    bool m_started = false;
    bool m_toldNoDrawer = false;  // the drawer key told once that no drawer is set
    bool m_ended = false;
    bool m_closing = false;
    bool m_startFailed = false;
    QTimer* m_clock = nullptr;
};

extern TF_PosMainForm* F_PosMainForm;
