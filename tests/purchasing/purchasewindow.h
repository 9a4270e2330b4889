// The shop the purchase window tests work in: the posting settings and the
// document settings the windows read, the shipped print templates, two goods
// with their barcodes ("6901" the capsules, "6902" the tablets) and an
// operator allowed to buy. Each window's test adds its own settings and rows.
#pragma once

#include "documents/docprint.h"
#include "forms/formregistry.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "services/core/comm.h"
#include "support/posting_settings.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <tuple>

namespace purchase_tests {

inline const QString G1 = QStringLiteral("10000001");
inline const QString G2 = QStringLiteral("10000002");

class PurchaseWindowTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::usePostingSettings();
        cs_shdj = QStringLiteral("0");
        cs_fzdw = QStringLiteral("True");
        cs_cgdj = QStringLiteral("0");
        cs_djrq = QStringLiteral("0");
        cs_hs = QStringLiteral("True");
        cs_jhzk = QStringLiteral("True");
        MayViewCostPrice = true;
        MayChangeDocDate = true;
        c_name = QStringLiteral("康宁大药房");
        testing_support::installShippedTemplates();
        for (const auto& [code, name, barcode, cost] :
             {std::tuple{G1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("6901"), 5.0},
              std::tuple{G2, QStringLiteral("维生素C片"), QStringLiteral("6902"), 3.0}})
            testing_support::addGoods(code, name,
                                      {{"g_jm", QStringLiteral("AMXL")}, {"dw_name", QStringLiteral("盒")},
                                       {"g_sptm", barcode}, {"g_pjjj", cost}, {"g_jj", cost}, {"g_kc", 0},
                                       {"g_cgpl", 0}, {"g_bzq", 24}, {"gc_sn", QStringLiteral("1000")}});
        exec("update jxc_user set u_cg=1");
    }
    void TearDown() override {
        documents::SetPrintSink({});
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    static int exec(const char* sql, const QVariantList& p = {}) { return testing_support::exec(QString::fromUtf8(sql), p); }
    static QString text(const char* sql, const QVariantList& p = {}) {
        return testing_support::scalar(QString::fromUtf8(sql), p);
    }
    static double num(const char* sql, const QVariantList& p = {}) { return text(sql, p).toDouble(); }

    // Sends prints to a PDF of this name in the program folder; its path.
    static QString printToPdf(const QString& fileName) {
        const QString pdf = QDir(os::programDir()).filePath(fileName);
        documents::SetPrintSink([pdf](report::Report& r) { return r.exportPdf(pdf); });
        return pdf;
    }
    // Keeps a copy of the printed PDF where STOCKARA_KEEP_PRINT names, to be looked at.
    static void keepPrint(const QString& pdf) {
        if (const QByteArray keep = qgetenv("STOCKARA_KEEP_PRINT"); !keep.isEmpty()) {
            QFile::remove(QString::fromLocal8Bit(keep));
            QFile::copy(pdf, QString::fromLocal8Bit(keep));
        }
    }
};

}  // namespace purchase_tests
