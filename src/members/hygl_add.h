// The member dialogs: adding a member ("增加会员信息", with the opening
// deposit taken in the charge window), changing one ("修改会员信息"), its card
// password ("修改会员密码"), and the two level dialogs ("增加会员等级",
// "修改会员等级"). The rules and the writes are the services' (cards.h);
// the dialogs collect, check, show and handle the picture file.
#pragma once

#include "forms/editform.h"
#include "forms/formregistry.h"
#include "services/members/cards.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;

namespace ui {
class NumberEdit;
}

// What both member dialogs show.
class MemberEditor : public EditFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    QLineEdit* hy_bh = nullptr;        // "会员卡号："
    QLineEdit* hy_name = nullptr;      // "会员姓名："
    QComboBox* comHyyh = nullptr;      // "优惠方式："
    QComboBox* comHyfl = nullptr;      // "会员等级："
    QLineEdit* hy_mm = nullptr;        // "会员密码："
    QLineEdit* hy_mm1 = nullptr;       // "确认密码："
    ui::NumberEdit* hy_jf = nullptr;   // "会员积分："
    ui::NumberEdit* hy_zhje = nullptr; // "储值金额："
    QCheckBox* chkStatus = nullptr;    // "启用该会员卡"
    QCheckBox* chkQx = nullptr;        // "该会员有失效日期"
    QDateEdit* hy_dqrq = nullptr;      // "失效日期："
    QCheckBox* chkSj = nullptr;        // "该会员卡按积分自动升级"
    QComboBox* comSex = nullptr;       // "会员性别："
    QDateEdit* hy_sr = nullptr;        // "会员生日："
    QDateEdit* hy_jrrq = nullptr;      // "加入日期："
    QLineEdit* hy_tele = nullptr;
    QLineEdit* hy_mobile = nullptr;
    QLineEdit* hy_email = nullptr;
    QLineEdit* hy_zjlx = nullptr;
    QLineEdit* hy_zjhm = nullptr;
    QLineEdit* hy_dwzy = nullptr;
    QLineEdit* hy_address = nullptr;
    QLineEdit* hy_qtxx = nullptr;
    QLineEdit* hy_note = nullptr;
    QLineEdit* tpic = nullptr;         // "会员照片：" the chosen file
    QPushButton* btnPic = nullptr;     // "操作"
    QLabel* imgPic = nullptr;          // the preview
    QMenu* picMenu = nullptr;

    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_result; }

    // The entries as the services take them.
    members::MemberEntry entry() const;
    // Level follows the points (auto-upgrade ticked, not while filling).
    void hy_jfPropertiesEditValueChanged();
    void chkSjClick();
    void chkQxClick();
    void btnSaveClick() { okPressed(); }
    // The picture menu.
    virtual void btnRPzClick() = 0;
    void btnRLlClick();
    virtual void btnRQcClick() = 0;

protected:
    MemberEditor(QWidget* parent, const QString& objectName, const QString& title);
    // Fills the scheme and level lists.
    void fillLists();
    void showPicture(const QImage& image);
    // A chosen picture file reads as an image (told when not).
    bool checkPicture();
    bool m_filling = false;
    QString m_code;      // the member worked on (modify)
    QVariant m_result;   // "ok" once a member was stored
};

class TF_Hygl_Add : public MemberEditor {
    Q_OBJECT
public:
    explicit TF_Hygl_Add(QWidget* parent = nullptr);
    // Points from the chosen level (auto-upgrade ticked).
    void setHyflValue();
    void btnRPzClick() override;
    void btnRQcClick() override;
    // The code of the member stored last.
    QString savedCode() const { return m_saved; }

protected:
    void onActivate() override;
    void okPressed() override;

private:
    bool m_photoPending = false;
    QString m_saved;
};

class TF_Hygl_Modi : public MemberEditor {
    Q_OBJECT
public:
    explicit TF_Hygl_Modi(QWidget* parent = nullptr);
    void btnRPzClick() override;
    void btnRQcClick() override;

protected:
    void onActivate() override;
    void okPressed() override;
};

// "修改会员密码": the member by its code (the form's key).
class TF_Hygl_Pwd : public EditFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Hygl_Pwd(QWidget* parent = nullptr);
    QLabel* lblInfo = nullptr;
    QLineEdit* tpwd = nullptr;   // "新  密  码："
    QLineEdit* tpwd2 = nullptr;  // "确认密码："
    void setFormArgs(const forms::FormArgs& args) override { m_code = args.key.toString(); }
    QVariant formResult() const override { return m_result; }
    void btnSaveClick() { okPressed(); }

protected:
    void onActivate() override;
    void okPressed() override;

private:
    QString m_code;
    QVariant m_result;
};

// The level dialogs: a new level, or the level whose id is the key.
class MemberLevelEditor : public EditFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    QLineEdit* tname = nullptr;         // "级别名称："
    ui::NumberEdit* tzk = nullptr;      // "级别折扣："
    ui::NumberEdit* tjfxx = nullptr;    // "积分区间："
    ui::NumberEdit* tjfsx = nullptr;    // "至"
    void setFormArgs(const forms::FormArgs& args) override { m_id = args.key.toLongLong(); }
    QVariant formResult() const override { return m_result; }
    void btnSaveClick() { okPressed(); }

protected:
    MemberLevelEditor(QWidget* parent, const QString& objectName, const QString& title, bool adding);
    void onActivate() override;
    void okPressed() override;

private:
    bool m_adding;
    qint64 m_id = 0;
    QVariant m_result;
};

class TF_Hyfl_Add : public MemberLevelEditor {
    Q_OBJECT
public:
    explicit TF_Hyfl_Add(QWidget* parent = nullptr);
};
class TF_Hyfl_Modi : public MemberLevelEditor {
    Q_OBJECT
public:
    explicit TF_Hyfl_Modi(QWidget* parent = nullptr);
};

extern TF_Hygl_Add* F_Hygl_Add;
extern TF_Hygl_Modi* F_Hygl_Modi;
extern TF_Hygl_Pwd* F_Hygl_Pwd;
extern TF_Hyfl_Add* F_Hyfl_Add;
extern TF_Hyfl_Modi* F_Hyfl_Modi;
