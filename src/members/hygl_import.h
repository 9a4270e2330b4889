// The member import "导入会员信息": the level and scheme every imported
// member gets, then the workbook's columns mapped to member columns
// ("自动编号" for the card numbers), then the list of its rows to tick and
// import, each marked with its outcome. The rules are the services'
// (memberimport.h).
#pragma once

#include "masterdata/importforms.h"

class QComboBox;

class TF_Hygl_Import : public MappedImportForm {
    Q_OBJECT
public:
    explicit TF_Hygl_Import(QWidget* parent = nullptr);
    QComboBox* comHyfl = nullptr;          // "会员等级："
    QComboBox* comHyyh = nullptr;          // "优惠方式："
    QCheckBox* chkAutoNumber = nullptr;    // "自动编号"
    QCheckBox* chkUniqueNames = nullptr;   // "会员名称不允许重复"
    QPushButton* btnNext3 = nullptr;       // page 1 "下一步"

protected:
    void showEvent(QShowEvent* e) override;
    QVector<QPair<int, QString>> listEntries(const imports::MappedSheet& sheet) override;
    imports::RunResult runRows(const imports::MappedSheet& sheet, const QVector<imports::ListedRow>& rows,
                               const imports::Progress& progress) override;
    bool withCancelled() const override { return true; }
    Outcome mappingRefusal() const override;
    QVector<QPair<QString, QString>> fieldsLeftOut() const override;
};

extern TF_Hygl_Import* F_Hygl_Import;
