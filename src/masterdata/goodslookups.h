// The lookup lists the goods dialogs pick from: units, dosage forms,
// generic names, storage locations and GSP drug types, each a lookup list
// (forms/lookuplist.h) with its own add dialog.
#pragma once

#include "forms/lookuplist.h"

// "单位管理": jxc_dw, newest first, placeholder "增加新单位...".
class TF_Dwgl_Add : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Dwgl_Add(QWidget* parent = nullptr);
};
class TF_Dwgl : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Dwgl(QWidget* parent = nullptr);
    static const LookupSpec& Spec();
    TF_Dwgl_Add* addDialog() const { return static_cast<TF_Dwgl_Add*>(addForm()); }
};
extern TF_Dwgl* F_Dwgl;

// "药剂类型": jxc_yjlx, newest first, placeholder "增加新剂型...".
class TF_Yjlx_Add : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Yjlx_Add(QWidget* parent = nullptr);
};
class TF_Yjlx : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Yjlx(QWidget* parent = nullptr);
    static const LookupSpec& Spec();
    TF_Yjlx_Add* addDialog() const { return static_cast<TF_Yjlx_Add*>(addForm()); }
};
extern TF_Yjlx* F_Yjlx;

// "通用名": jxc_tym, newest first, placeholder "增加通用名...".
class TF_Tym_Add : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Tym_Add(QWidget* parent = nullptr);
};
class TF_Tym : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Tym(QWidget* parent = nullptr);
    static const LookupSpec& Spec();
    TF_Tym_Add* addDialog() const { return static_cast<TF_Tym_Add*>(addForm()); }
};
extern TF_Tym* F_Tym;

// "库位信息": jxc_hjxx by id; the default location "1001" is kept.
class TF_Hjxx_Add : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Hjxx_Add(QWidget* parent = nullptr);
};
class TF_HJxx : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_HJxx(QWidget* parent = nullptr);
    static const LookupSpec& Spec();
    TF_Hjxx_Add* addDialog() const { return static_cast<TF_Hjxx_Add*>(addForm()); }
};
extern TF_HJxx* F_HJxx;

// "GSP参数管理": jxc_gspcs by id, with modify, search, export and a count;
// the parameter "1001" is kept.
class TF_Gspcs_Sele : public LookupAddForm {
    Q_OBJECT
public:
    explicit TF_Gspcs_Sele(QWidget* parent = nullptr);
};
class TF_Gspcs : public LookupListForm {
    Q_OBJECT
public:
    explicit TF_Gspcs(QWidget* parent = nullptr);
    static const LookupSpec& Spec();
    TF_Gspcs_Sele* addDialog() const { return static_cast<TF_Gspcs_Sele*>(addForm()); }
};
extern TF_Gspcs* F_Gspcs;
