// The shop the sales window tests work in: the posting settings and the
// sales settings the windows read, the shipped print templates, two goods
// with stock in the main warehouse ("6901" the capsules: 20 boxes in two
// batches, a carton of 10 boxes as an auxiliary unit "6901-BOX"; "6902" the
// tablets: 50 in one batch), a customer besides the default one, and an
// operator allowed to sell. Each window's test adds its own settings and rows.
#pragma once

#include "documents/barcodepanel.h"
#include "documents/docform.h"
#include "documents/docprint.h"
#include "forms/formregistry.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "services/core/comm.h"
#include "support/posting_settings.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <tuple>

namespace sale_tests {

inline const QString G1 = QStringLiteral("10000001");
inline const QString G2 = QStringLiteral("10000002");
inline const QString WH = QStringLiteral("100001");
inline const QString KH = QStringLiteral("100002");  // 康复诊所, on credit

class SaleWindowTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::usePostingSettings();
        cs_shdj = QStringLiteral("0");
        cs_fzdw = QStringLiteral("True");
        cs_djrq = QStringLiteral("0");
        cs_hs = QStringLiteral("True");
        cs_jhzk = QStringLiteral("True");
        cs_xgdj = QStringLiteral("True");
        cs_tax = QStringLiteral("0");
        cs_zdzk = QStringLiteral("0");
        cs_xsje = QStringLiteral("0");
        cs_xsjgts = QStringLiteral("1");
        cs_xsdj = QStringLiteral("0");
        cs_possk = QStringLiteral("True");
        cs_activatets = QStringLiteral("0");
        MayViewCostPrice = true;
        MayViewSalePrice = true;
        MayChangeDocDate = true;
        SaleTemplateName = QStringLiteral("spxs.fr3");
        c_name = QStringLiteral("康宁大药房");
        c_tele = QStringLiteral("0571-88886666");
        c_address = QStringLiteral("杭州市文三路 18 号");
        testing_support::installShippedTemplates();
        for (const auto& [code, name, barcode, cost, price] :
             {std::tuple{G1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("6901"), 5.0, 8.0},
              std::tuple{G2, QStringLiteral("维生素C片"), QStringLiteral("6902"), 3.0, 4.5}})
            testing_support::addGoods(code, name,
                                      {{"g_jm", QStringLiteral("AMXL")}, {"dw_name", QStringLiteral("盒")},
                                       {"g_sptm", barcode}, {"g_pjjj", cost}, {"g_jj", cost}, {"g_sj", price},
                                       {"g_lsj", price + 1}, {"g_kc", 0}, {"g_xspl", 0}, {"g_bzq", 24},
                                       {"gc_sn", QStringLiteral("1000")}, {"gg_name", QStringLiteral("0.25g*24粒")},
                                       {"g_sccs", QStringLiteral("华北制药")}});
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, '箱', '6901-BOX', 10, 75, 90)",
             {G1});
        testing_support::addCustomer(KH, QStringLiteral("康复诊所"),
                                     {{"kh_jm", QStringLiteral("KFZS")}, {"kh_forbid", 0}, {"kt_sn", QStringLiteral("1000")},
                                      {"kh_lxr", QStringLiteral("王医生")}, {"kh_tele", QStringLiteral("13900001111")},
                                      {"ck_sn", QStringLiteral("-1")}});
        stock(G1, QStringLiteral("A1"), QStringLiteral("2026-06"), 12, 5);
        stock(G1, QStringLiteral("A2"), QStringLiteral("2027-01"), 8, 5);
        stock(G2, QStringLiteral("B1"), QStringLiteral("2026-12"), 50, 3);
        RefreshDailyStockTotals(QStringLiteral("2025-03"));
    }
    void TearDown() override {
        documents::SetPrintSink({});
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        testing_support::ScriptedOperatorFixture::TearDown();
    }

    // A batch of the goods in the main warehouse, added to its stock row and
    // opening ledger row.
    static void stock(const QString& goods, const QString& batch, const QString& expiry, double qty, double cost) {
        exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?, ?, ?, ?, '2024-06-01', ?)",
             {goods, WH, batch, expiry, qty});
        if (exec("update jxc_kcsp set kc_sl=kc_sl+?, kc_zsl=kc_zsl+? where g_sn=? and ck_sn=?", {qty, qty, goods, WH}) == 0)
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)",
                 {goods, WH, qty, qty, cost});
        exec("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?", {qty, goods});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_kc, gl_pjjj, "
             "gl_kczje, t_ph, t_yxq) values ('qc', '', '2025-01-01', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {goods, WH, qty, cost, qty * cost, qty, cost, qty * cost, batch, expiry});
    }

    static int exec(const char* sql, const QVariantList& p = {}) { return testing_support::exec(QString::fromUtf8(sql), p); }
    static QString text(const char* sql, const QVariantList& p = {}) {
        return testing_support::scalar(QString::fromUtf8(sql), p);
    }
    static double num(const char* sql, const QVariantList& p = {}) { return text(sql, p).toDouble(); }

    // A code read into the window's barcode panel, as the scanner enters it.
    static void scan(documents::DocumentForm* f, const QString& code) {
        f->barcodePanel->tSptm->setText(code);
        f->barcodePanel->tSptmKeyDown();
    }

    // Sends prints to a PDF of this name in the program folder; its path.
    static QString printToPdf(const QString& fileName) {
        const QString pdf = QDir(os::programDir()).filePath(fileName);
        documents::SetPrintSink([pdf](report::Report& r) { return r.exportPdf(pdf); });
        return pdf;
    }
    // Keeps a copy of a printed PDF in the folder STOCKARA_KEEP_PRINTS names, to be looked at.
    static void keepPrint(const QString& pdf) {
        if (const QByteArray keep = qgetenv("STOCKARA_KEEP_PRINTS"); !keep.isEmpty()) {
            const QString to = QDir(QString::fromLocal8Bit(keep)).filePath(QFileInfo(pdf).fileName());
            QFile::remove(to);
            QFile::copy(pdf, to);
        }
    }
};

}  // namespace sale_tests
