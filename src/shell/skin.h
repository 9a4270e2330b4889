// The skin choice. A skin is a Qt style sheet in skinfiles/<name>.qss beside
// the program; each operator's choice is kept in jxc_skin and applied when he
// logs in.
#pragma once

#include "platform/ui/basedialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>

struct SkinInfo {
    QString name;     // file name without ".qss", stored in jxc_skin.skin_name
    QString caption;  // shown in the list
};

class TF_Skin : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* comSkin;
    QPushButton* btnOK;

    // The skins offered, in list order, and the one used when nothing else is set.
    static const QVector<SkinInfo>& Skins();
    static QString DefaultSkinName();
    // The name that is really applied for a stored name: names that are not
    // among ours (kept by older databases) give the default skin.
    static QString EffectiveSkinName(const QString& stored);
    // The skin applied last ("" before the first).
    static QString CurrentSkinName();

    // Loads skinfiles/<name>.qss as the application's style sheet. A missing
    // or unreadable file of one of our skins throws; the previous skin stays.
    // Needs no dialog: the start-up applies the stored skin without making one.
    static void ChangeSkin(const QString& skinName);
    // Applies the current operator's skin, giving him a row with the default
    // skin when he has none.
    void setAdminSkin();
    // The skin stored for an operator (inserting the default row when missing).
    static QString OperatorSkin(const QString& operatorName);
    // The skin of the first jxc_skin row (applied before anyone logs in).
    static QString FirstStoredSkin();

    void FormActivate();
    void comSkinChange();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }

private:
    bool m_filling = false;
};

extern TF_Skin* F_Skin;
