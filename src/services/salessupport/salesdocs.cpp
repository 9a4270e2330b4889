/*
 * Composes one list from two differently shaped header tables, sales and customer returns. Each
 * select renames its columns to a common set, SalesDocumentsOfPeriod joins them with union all as
 * d, and the names are looked up on the combined rows.
 */
#include "services/salessupport/salesdocs.h"

namespace salessupport {

QStringList SalesDocumentHeaders(const QString& kind) {
    QStringList parts;
    // Sales are left out only for "xt" and returns only for "xs". The open amount wfje treats
    // nulls as 0: 100 due, 60 paid, 5 in ls_yhje and 20 in ls_hkje leave 15.
    if (kind != QLatin1String("xt"))
        parts << QStringLiteral(
            "select h.id, h.gl_djh, h.kh_sn, h.ck_sn, h.u_sn, h.a_name, h.ls_xsrq rq, h.ls_yfje yfje, h.ls_sfje sfje, "
            "coalesce(h.ls_yfje,0)-coalesce(h.ls_sfje,0)-coalesce(h.ls_yhje,0)-coalesce(h.ls_hkje,0) wfje, "
            "h.ls_hkje hkje, h.ls_yhje yhje, '商品销售' gtype, h.ls_note dnote, h.gl_djh2, h.ls_th, h.ht_sn, '1' dsort, "
            "h.ls_checker checker, h.ls_chkrq chkrq, h.ls_yf, h.ls_bzf, h.ls_yffs "
            "from jxc_lsxsd h where h.ls_status=1");
    // Union all matches columns by position, so constants fill what returns lack. Change both
    // selects together.
    if (kind != QLatin1String("xs"))
        parts << QStringLiteral(
            "select h.id, h.gl_djh, h.kh_sn, h.ck_sn, h.u_sn, h.a_name, h.th_xsrq rq, h.th_yfje yfje, h.th_sfje sfje, "
            "coalesce(h.th_yfje,0)-coalesce(h.th_sfje,0)-coalesce(h.th_hkje,0) wfje, h.th_hkje hkje, 0 yhje, "
            "'顾客退货' gtype, h.th_note dnote, '' gl_djh2, '' ls_th, '' ht_sn, '2' dsort, h.th_checker checker, "
            "h.th_chkrq chkrq, 0 ls_yf, 0 ls_bzf, '' ls_yffs "
            "from jxc_xsthd h where h.th_status=1");
    return parts;
}

QString SalesDocumentCustomerJoin() { return QStringLiteral(" left join jxc_khxx k on k.kh_sn=d.kh_sn"); }

// Also needs aliases u and w, which the caller must join itself.
QString SalesDocumentColumns() { return QStringLiteral("k.kh_name, k.kh_jm, k.kh_tele, u.u_name, w.ck_name"); }

Statement SalesDocumentsOfPeriod(const QString& from, const QString& to) {
    return {QStringLiteral("select d.*, ") + SalesDocumentColumns() + QStringLiteral(" from (") +
                SalesDocumentHeaders().join(QStringLiteral(" union all ")) + QStringLiteral(") d") + SalesDocumentCustomerJoin() +
                QStringLiteral(" left join jxc_user u on u.u_sn=d.u_sn left join jxc_ckxx w on w.ck_sn=d.ck_sn where d.rq>=? and d.rq<=? order by d.rq desc, d.dsort, d.gl_djh desc"),
            {from, to}};
}

}  // namespace salessupport
