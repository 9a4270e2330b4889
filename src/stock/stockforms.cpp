// The dialogs the stock forms open themselves, registered so that every form
// of the subsystem is known to the registry (and checked to fit a small
// screen with the others).
#include "forms/formregistry.h"
#include "stock/jxctj_tb.h"
#include "stock/kcbj_modi.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_dphd.h"
#include "stock/kccx_hd.h"
#include "stock/kccx_jj.h"
#include "stock/kccx_js.h"
#include "stock/kccx_pc.h"
#include "stock/kccx_tb.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_import.h"
#include "stock/kcpd_sele.h"
#include "stock/sptj.h"
#include "stock/spjjxg.h"
#include "stock/tmdy.h"

REGISTER_FORM(TF_Kccx_Cx, F_Kccx_Cx);
REGISTER_FORM(TF_Kccx_Js, F_Kccx_Js);
REGISTER_FORM(TF_kccx_Hd, F_kccx_Hd);
REGISTER_FORM(TF_Kccx_Tb, F_Kccx_Tb);
REGISTER_FORM(TF_Kccx_Dphd, F_Kccx_Dphd);
REGISTER_FORM(TF_Kcbj_Modi, F_Kcbj_Modi);
REGISTER_FORM(TF_Kccx_Pc, F_Kccx_Pc);
REGISTER_FORM(TF_Kccx_Jj, F_Kccx_Jj);
REGISTER_FORM(TF_Jxctj_Tb, F_Jxctj_Tb);
REGISTER_FORM(TF_Spjjxg_Modi, F_Spjjxg_Modi);
REGISTER_FORM(TF_Tmdy_Modi, F_Tmdy_Modi);
REGISTER_FORM(TF_Spxxgl_Tj, F_Spxxgl_Tj);
REGISTER_FORM(TF_Kcpd_Add, F_Kcpd_Add);
REGISTER_FORM(TF_Kcpd_Sele, F_Kcpd_Sele);
REGISTER_FORM(TF_Kcpd_Import, F_Kcpd_Import);
