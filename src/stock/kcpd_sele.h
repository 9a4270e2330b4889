// The stocktake's line editor ("盘点商品设置"): one batch with its book
// quantity and the counted quantity the user gives, for a batch being
// picked (a new staging row), a staged row, a line of the stocktake being
// entered or a line of a pending stocktake. Only the count is edited; the
// batch fields are shown as they are.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/stock/stocktake.h"

#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TF_Kcpd_Sele : public ui::BaseDialog {
    Q_OBJECT
public:
    enum class Target { NewStaged, Staged, EntryLine, PendingLine };

    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *colorname = nullptr,
           *gsccs = nullptr, *tkcsl = nullptr, *gbz = nullptr, *tph = nullptr, *tyxq = nullptr, *tscrq = nullptr;
    ui::NumberEdit* tsl = nullptr;  // 盘点数量
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Opens the editor: for NewStaged the batch `b` of `warehouse`, otherwise
    // the staged row or line `id`. True when something was written.
    static bool Edit(Target what, const QString& warehouse, const stock::CountedBatch& b, qint64 id);
    bool load(Target what, const QString& warehouse, const stock::CountedBatch& b, qint64 id);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    Target m_what = Target::NewStaged;
    QString m_warehouse;
    stock::CountedBatch m_batch;
    qint64 m_id = 0;
};

extern TF_Kcpd_Sele* F_Kcpd_Sele;
