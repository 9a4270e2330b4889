// "拆分/捆绑查询": the warehouse and the handler the query pages of the split
// and bundle window narrow to ("-1": all). Both buttons only close it; what
// it shows applies either way.
#pragma once

#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;

class TF_Cfkb_Cx : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Cfkb_Cx(QWidget* parent = nullptr);
    QLabel* lblCk = nullptr;
    QComboBox *comCk = nullptr, *comUser = nullptr;
    QPushButton *btnOK = nullptr, *btnExit = nullptr;
    // Shows it with the warehouse caption; the chosen codes afterwards.
    static void Ask(const QString& warehouseCaption, QString* warehouse, QString* handler);

protected:
    void cancelPressed() override { accept(); }
};
extern TF_Cfkb_Cx* F_Cfkb_Cx;
