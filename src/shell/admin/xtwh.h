// The maintenance hub "系统维护": one button per administration tool, each
// guarded by a right or by the administrator role.
#pragma once

#include "shell/hub.h"

class QMenu;

class TF_Xtwh : public shell::HubFormBase {
    Q_OBJECT
public:
    explicit TF_Xtwh(QWidget* parent = nullptr);

    QMenu* PopupMenu_Fd;  // the branch button's items
};

extern TF_Xtwh* F_Xtwh;
