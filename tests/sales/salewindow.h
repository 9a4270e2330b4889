// The shop the sales window tests work in: the posting settings and the
// sales settings the windows read, the shipped print templates, two goods
// with stock in the main warehouse ("6901" the capsules: 20 boxes in two
// batches, a carton of 10 boxes as an auxiliary unit "6901-BOX"; "6902" the
// tablets: 50 in one batch), a customer besides the default one, and an
// operator allowed to sell. Each window's test adds its own settings and rows.
#pragma once

#include "data/datamodule.h"
#include "documents/goodspicker.h"
#include "support/docwindow.h"

#include <QFile>
#include <QProcess>
#include <functional>
#include <tuple>

namespace sale_tests {

inline const QString G1 = QStringLiteral("10000001");
inline const QString G2 = QStringLiteral("10000002");
inline const QString WH = QStringLiteral("100001");
inline const QString KH = QStringLiteral("100002");  // 康复诊所, on credit

class SaleWindowTest : public testing_support::DocumentWindowFixture {
protected:
    void SetUp() override {
        testing_support::DocumentWindowFixture::SetUp();
        cs_xgdj = QStringLiteral("True");
        cs_tax = QStringLiteral("0");
        cs_zdzk = QStringLiteral("0");
        cs_xsje = QStringLiteral("0");
        cs_xsjgts = QStringLiteral("1");
        cs_xsdj = QStringLiteral("0");
        cs_possk = QStringLiteral("True");
        cs_activatets = QStringLiteral("0");
        MayViewSalePrice = true;
        SaleTemplateName = QStringLiteral("spxs.fr3");
        c_tele = QStringLiteral("0571-88886666");
        c_address = QStringLiteral("杭州市文三路 18 号");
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

    // The entry of a sales kind being written: its number, today, the main
    // warehouse and the customer.
    static documents::DocTarget entryOf(const QString& kind, const QString& number) {
        documents::DocTarget t;
        t.kind = kind;
        t.store = LineStore::Entry;
        t.number = number;
        t.date = QStringLiteral("2025-03-05");
        t.warehouse = WH;
        t.party = KH;
        return t;
    }
    // Opens a kind's line editor (its class `editor`) through the kind, as
    // its openers do, runs its opening steps and `drive`; whether a line was
    // written.
    template <class Editor>
    static bool editThrough(const documents::DocumentKind& kind, const QString& editor, documents::DocTarget& t,
                            documents::LineEditMode m, qint64 id, const QString& goods,
                            const std::function<void(Editor*)>& drive) {
        testing_support::ScriptedModals modals;
        modals.on(editor, [&](QDialog* d) {
            auto* e = static_cast<Editor*>(d);
            e->FormActivate();
            drive(e);
            return e->result();
        });
        return kind.editLine(t, m, id, goods);
    }
    // A window as its opener leaves it: created once, activated.
    template <class Form>
    static Form* activated(Form*& form) {
        Form* f = ui::ensureForm(form);
        f->FormActivate();
        return f;
    }
    // Shows the pending page on the document of that number.
    static void selectPending(documents::DocumentForm* f, const QString& no) {
        f->cxPage->setCurrentIndex(1);
        f->btnSearch2Click();
        ASSERT_TRUE(f->pendingList()->locate(QStringLiteral("gl_djh"), no));
        f->cxGrid2->setCurrentRow(f->pendingList()->recNo());
        f->setShspList();
    }
    // The operator in a role with every right but the one at `position`
    // (from 1) of `module`.
    static void roleWithout(const char* module, int position) {
        QString rights(40, QLatin1Char('1'));
        rights[position - 1] = QLatin1Char('0');
        const QString all(40, QLatin1Char('1'));
        exec("insert into jxc_role (r_sn, r_name, cggl, xsgl, kcgl, wlzk, tjgl, rcgl, gspgl, zsgl, qtcz) "
             "values ('100009', 'clerk', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {all, all, all, all, all, all, all, all, all});
        exec(QStringLiteral("update jxc_role set %1=? where r_sn='100009'").arg(QLatin1String(module)).toUtf8().constData(),
             {rights});
        CurrentRoleCode = QStringLiteral("100009");
    }
    // Makes the goods the current row of a picker's goods list; false when
    // it is not listed.
    static bool focusGoods(documents::GoodsPicker* p, const QString& goods) {
        const bool listed = p->goodsList()->locate(QStringLiteral("g_sn"), goods);
        p->cxGrid1->setCurrentRow(p->goodsList()->recNo());
        return listed;
    }
    // Types into a box as the user does.
    static void type(QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->textEdited(text);
    }
    static double n(const QLineEdit* e) { return e->text().toDouble(); }
    // A column of the newest staged row.
    static double staged(const char* column) {
        return num((QStringLiteral("select ") + QLatin1String(column) +
                    QStringLiteral(" from jxc_tempspxf2 order by id desc limit 1"))
                       .toUtf8()
                       .constData());
    }

    // Keeps a copy of a printed PDF in the folder STOCKARA_KEEP_PRINTS names, to be looked at.
    static void keepPrint(const QString& pdf) {
        if (const QByteArray keep = qgetenv("STOCKARA_KEEP_PRINTS"); !keep.isEmpty()) {
            const QString to = QDir(QString::fromLocal8Bit(keep)).filePath(QFileInfo(pdf).fileName());
            QFile::remove(to);
            QFile::copy(pdf, to);
        }
    }

    // What the last print handed over: the variables asked for, its rows and
    // their goods' names, its pages, its template's title, how many prints.
    struct Printed {
        QMap<QString, QString> vars;
        int rows = 0;
        QStringList names;
        int pages = 0;
        QString templateTitle;
        int prints = 0;
    };
    // Prints go to `file`.pdf (and a picture of its first page) in the
    // program folder, keeping the variables `vars`.
    Printed* capturePrints(const QString& file, const QStringList& vars) {
        m_printed = Printed{};
        const QString pdf = QDir(os::programDir()).filePath(file + QStringLiteral(".pdf"));
        documents::SetPrintSink([this, pdf, file, vars](report::Report& r) {
            Printed& p = m_printed;
            ++p.prints;
            for (const QString& v : vars) p.vars[v] = r.variable(v);
            db::Query* q = F_DataModule->Q_GoodsPrin();
            p.rows = q->recordCount();
            p.names.clear();
            for (int i = 0; i < q->recordCount(); ++i) p.names << q->value(i, QStringLiteral("g_name")).toString();
            p.templateTitle = r.tmpl().title;
            const bool ok = r.exportPdf(pdf);
            p.pages = r.prepared().pages.size();
            const QString png = QDir(os::programDir()).filePath(file);
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
            keepPrint(pdf);
            keepPrint(png + QStringLiteral(".png"));
            return ok;
        });
        return &m_printed;
    }
    Printed m_printed;
};

}  // namespace sale_tests
