// The till's ticket print settings "打印设置" of jxc_posprint. The opener
// passes its tag as the form's mode: "posxs" (the till) enables the
// after-checkout box, "hygl" (the member register) disables it, any other
// leaves it as it was. The hidden controls are loaded and saved with the
// shown ones.
#pragma once

#include "forms/editform.h"
#include "forms/formregistry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_PosPrinSet : public EditFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_PosPrinSet(QWidget* parent = nullptr);

    QComboBox* cbKd = nullptr;           // "纸张宽度："
    QCheckBox* chkZjdy = nullptr;        // "结账后打印销售单"
    QGroupBox* GroupTitle = nullptr;     // "POS小票标题、脚注设置"
    QLineEdit* tbt1 = nullptr;           // "销售单标题1："
    QLineEdit* tbt2 = nullptr;           // "销售单标题2："
    QLineEdit* tjz1 = nullptr;           // "销售单脚注1："
    QLineEdit* tjz2 = nullptr;           // "销售单脚注2："
    ui::NumberEdit* tfs = nullptr;       // "默认打印小票份数："
    QCheckBox* chkBzxx = nullptr;        // "小票打印之前先预览"
    // Hidden: stored, read by no printing yet.
    QGroupBox* GroupContent = nullptr;   // "POS小票打印内容设置"
    QCheckBox* chkXfjf = nullptr;        // "打印会员消费、积分信息"
    QCheckBox* chkJedx = nullptr;        // "打印消费金额大写"
    QCheckBox* chkFkfs = nullptr;        // "打印付款方式信息"
    QCheckBox* chkDkqx = nullptr;        // "自动打开钱箱"
    QCheckBox* chkZdqz = nullptr;        // "POS小票打印完毕后自动切纸"
    QComboBox* cbDyfs = nullptr;         // "打印方式："
    QComboBox* cbDyj = nullptr;          // "选择打印机："
    QLineEdit* tkhs = nullptr;           // "小票空行数："

    void setFormArgs(const forms::FormArgs& args) override { m_callerTag = args.mode; }

    // Save (F5): the one row replaced, "保存成功！".
    void btnSaveClick();

protected:
    void onActivate() override;
    void okPressed() override { btnSaveClick(); }

private:
    QString m_callerTag;
};

extern TF_PosPrinSet* F_PosPrinSet;

