// The shop the purchase window tests work in: the posting settings and the
// document settings the windows read, the shipped print templates, two goods
// with their barcodes ("6901" the capsules, "6902" the tablets) and an
// operator allowed to buy. Each window's test adds its own settings and rows.
#pragma once

#include "support/docwindow.h"

#include <QFile>
#include <tuple>

namespace purchase_tests {

inline const QString G1 = QStringLiteral("10000001");
inline const QString G2 = QStringLiteral("10000002");

class PurchaseWindowTest : public testing_support::DocumentWindowFixture {
protected:
    void SetUp() override {
        testing_support::DocumentWindowFixture::SetUp();
        cs_cgdj = QStringLiteral("0");
        for (const auto& [code, name, barcode, cost] :
             {std::tuple{G1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("6901"), 5.0},
              std::tuple{G2, QStringLiteral("维生素C片"), QStringLiteral("6902"), 3.0}})
            testing_support::addGoods(code, name,
                                      {{"g_jm", QStringLiteral("AMXL")}, {"dw_name", QStringLiteral("盒")},
                                       {"g_sptm", barcode}, {"g_pjjj", cost}, {"g_jj", cost}, {"g_kc", 0},
                                       {"g_cgpl", 0}, {"g_bzq", 24}, {"gc_sn", QStringLiteral("1000")}});
        exec("update jxc_user set u_cg=1");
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
