// The contract forms against a local FTPS server (an attachment uploaded by
// the dialog and opened from the viewer after its question; a refused login
// told and nothing recorded), and the overviews: audited documents only, the
// money figures, the contact log, and the figures hidden without the
// cost-price right.
#include "forms/formregistry.h"
#include "masterdata/htgl.h"
#include "masterdata/overview.h"
#include "services/core/context.h"
#include "services/masterdata/contracts.h"
#include "support/ftpserver.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Each test drives the real forms while scripted handlers stand in for the operator inside the
// modal dialogs. A handler is registered under the form's name before the click or call that opens
// it, and it does its typing and checking while that call is still running. What it learns gets
// out only through variables captured by reference.
class ContractOverviewTest : public ScriptedOperatorFixture {
protected:
    // Undoes the FTP login override and releases the forms before the base fixture goes down,
    // because forms obtained by name or through ensureForm would otherwise carry their state into
    // the next test. The list covers the whole class, so it also names forms that a given test
    // never opened.
    void TearDown() override {
        SetFtpLoginOverride(nullptr);
        for (const char* f : {"TF_Htgl", "TF_Htgl_Sele", "TF_Htgl_Chakan", "TF_GhsZhgl", "TF_Ywygl", "TF_Ghslx_Add"})
            forms::ReleaseForm(QString::fromLatin1(f));
        ScriptedOperatorFixture::TearDown();
    }

    // Writes a file into the fixture's directory and returns its path. The QFile closes as the
    // function returns, so the data is on disk before a dialog reads it. Calling again with the
    // same name overwrites the file, which the contract test does for its second attempt.
    QString source(const QString& name, const QByteArray& data) {
        const QString path = QDir(m_dir->path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }

    // Adds a supplier contract through the list's dialog; true when saved.
    bool addContract(TF_Htgl* list, const QString& file) {
        ScriptedModals modals;
        // Starts as Rejected so that a dialog that never opens counts as not saved.
        int result = QDialog::Rejected;
        modals.on(QStringLiteral("TF_Htgl_Sele"), [&](QDialog* d) {
            auto* f = static_cast<TF_Htgl_Sele*>(d);
            // Resets the result by hand, so that an Accepted left by an earlier opening of the
            // same dialog object cannot pass for a save when btnOK refuses.
            f->setResult(QDialog::Rejected);
            f->FormActivate();
            f->choseParty(QStringLiteral("200001"), QStringLiteral("康泰医药"));
            f->tname->setText(QStringLiteral("年度采购合同"));
            f->tpath->setText(file);
            f->btnOK->click();
            result = f->result();
            return result;
        });
        // The handler above runs inside this call, which is why result can be read on the next
        // line.
        list->btnAddClick();
        return result == QDialog::Accepted;
    }
};

TEST_F(ContractOverviewTest, ContractAttachmentTravelsThroughTheServerAndARefusedLoginRecordsNothing) {
    FtpTestServer server;
    ASSERT_TRUE(server.start({})) << server.error().toStdString();
    QDir(server.root()).mkpath(QStringLiteral("contracts"));
    addSupplier(QStringLiteral("200001"), QStringLiteral("康泰医药"));
    TF_Htgl* list = ui::ensureForm(F_Htgl);
    list->FormActivate();

    // A refused login: told, nothing recorded, nothing copied.
    testing_support::useFtpServer(server, QStringLiteral("wrong"));
    EXPECT_FALSE(addContract(list, source(QStringLiteral("合同.pdf"), "pdf-data")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("FTP连接失败！"))) << msgs->texts().join('|').toStdString();
    // The supplier and the contract name were filled in as for a good save, so the failed login
    // alone keeps the row out of the table.
    EXPECT_EQ(countRows("jxc_htgl"), 0);

    testing_support::useFtpServer(server, QStringLiteral("s3cret"));
    ASSERT_TRUE(addContract(list, source(QStringLiteral("合同.pdf"), "pdf-data")));
    const QString code = scalar("select ht_sn from jxc_htgl");
    // The row keeps the server location constant, not the local path typed into tpath.
    EXPECT_EQ(scalar("select ht_path from jxc_htgl"), kFtpLocation);
    EXPECT_EQ(list->listQuery()->recordCount(), 1);
    EXPECT_EQ(list->currentValue(QStringLiteral("dwname")), "康泰医药");

    // The viewer fetches the file and, after its question, hands it to the
    // desktop; "No" opens nothing.
    QFile::remove(programDir() + QStringLiteral("/ghsht/") + scalar("select ht_fujian from jxc_htgl"));
    RecordedUrls urls;
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Htgl_Chakan"), [&](QDialog* d) {
        auto* v = static_cast<TF_Htgl_Chakan*>(d);
        EXPECT_EQ(v->lParty->text(), "康泰医药");
        // The answer is set before openAttachment because the question is asked and answered
        // within that call.
        msgs->answer(ui::IDNO);
        v->openAttachment();
        EXPECT_TRUE(urls.opened().isEmpty());
        msgs->answer(ui::IDYES);
        v->openAttachment();
        return QDialog::Rejected;
    });
    list->btnViewClick();
    // Exactly one address for two calls of openAttachment: the No added nothing and the Yes added
    // one.
    ASSERT_EQ(urls.opened().size(), 1);
    const QString opened = urls.opened()[0].toLocalFile();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/ghsht/合同.pdf"))) << opened.toStdString();
    QFile f(opened);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The copy under ghsht was removed before the viewer opened, so matching bytes show that the
    // file came back from the server and was not left over from the upload.
    EXPECT_EQ(f.readAll(), QByteArray("pdf-data"));

    // A contract whose handler was deleted is still listed.
    exec("delete from jxc_user where u_sn=(select u_sn from jxc_htgl)");
    // Runs the list's query again. An inner join to jxc_user would lose the row here, so the count
    // stays 1 only if the query tolerates a missing handler.
    list->reopen();
    EXPECT_EQ(list->listQuery()->recordCount(), 1);
    Q_UNUSED(code);
}

TEST_F(ContractOverviewTest, DocumentsOpenTheContractDialogsByCode) {
    addSupplier(QStringLiteral("200001"), QStringLiteral("康泰医药"));
    ScriptedModals modals;
    QString viewed;
    // One handler serves both openings. The call with "cgddadd" takes the else branch and has to
    // choose the supplier; the call with "modi" must find the supplier already filled in and
    // changes only the name.
    modals.on(QStringLiteral("TF_Htgl_Sele"), [&](QDialog* d) {
        auto* f = static_cast<TF_Htgl_Sele*>(d);
        f->setResult(QDialog::Rejected);
        f->FormActivate();
        if (f->isModi()) {
            EXPECT_EQ(f->tghsname->text(), "康泰医药");
            f->tname->setText(QStringLiteral("采购合同(续)"));
        } else {
            f->choseParty(QStringLiteral("200001"), QStringLiteral("康泰医药"));
            f->tname->setText(QStringLiteral("采购合同"));
        }
        f->btnOK->click();
        return f->result();
    });
    modals.on(QStringLiteral("TF_Htgl_Chakan"), [&](QDialog* d) {
        viewed = static_cast<TF_Htgl_Chakan*>(d)->lName->text();
        return QDialog::Rejected;
    });
    // A purchase receipt's new contract, then the same contract changed.
    QVariant made;
    // The dialog hands the new contract's code back through made; the later calls pass that code
    // in as the second argument to reach the same contract.
    forms::OpenForm(QStringLiteral("TF_Htgl_Sele"), QStringLiteral("合同"), {}, {QStringLiteral("cgddadd"), {}}, &made);
    const QString code = made.toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(scalar("select ht_type||'|'||ghs_sn from jxc_htgl where ht_sn=?", {code}), "ghs|200001");
    forms::OpenForm(QStringLiteral("TF_Htgl_Sele"), QStringLiteral("合同"), {}, {QStringLiteral("modi"), code}, &made);
    EXPECT_EQ(made.toString(), code);
    // Still one row, so the change was written to the existing contract and not added as a second
    // one.
    EXPECT_EQ(countRows("jxc_htgl"), 1);
    forms::OpenForm(QStringLiteral("TF_Htgl_Chakan"), QStringLiteral("合同"), {}, {QString(), code});
    EXPECT_EQ(viewed, "采购合同(续)");
}

TEST_F(ContractOverviewTest, SupplierOverviewListsAuditedDocumentsWithTheirFiguresAndKeepsALog) {
    addSupplier(QStringLiteral("200001"), QStringLiteral("康泰医药"), {{"ghs_lxr", QStringLiteral("王经理")}});
    exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status) values "
         "('CJ001', '200001', '100001', '100001', 100, 60, 1), ('CJ002', '200001', '100001', '100001', 50, 0, 0)");
    exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) values "
         "('CT001', '200001', '100001', '100001', -20, 0, 1)");
    // The ledger rows match the two audited documents, and CJ002 has none. k_ljje runs on from row
    // to row: 100 - 60 gives 40, then the return's -20 brings it to 20.
    exec("insert into jxc_ysyfk (gl_djh, k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_djtxt) values "
         "('CJ001', '200001', 'ghs', '2025-03-01', 100, 60, 0, 40, '进货单'), "
         "('CT001', '200001', 'ghs', '2025-03-02', -20, 0, 0, 20, '退货单')");
    MayViewCostPrice = true;
    TF_GhsZhgl* f = ui::ensureForm(F_GhsZhgl);
    f->FormActivate();
    // It starts on the first supplier, the built-in one, which has nothing.
    EXPECT_EQ(f->info[4]->text(), "0");
    f->chooseParty(QStringLiteral("200001"));
    EXPECT_EQ(f->info[0]->text(), "康泰医药");
    EXPECT_EQ(f->info[1]->text(), "王经理");
    EXPECT_EQ(f->listQuery()->recordCount(), 2);  // the unaudited receipt is not listed
    EXPECT_EQ(f->currentValue(QStringLiteral("djh")), "CJ001");
    // The three figures are 100 - 20 = 80, 60 + 0 = 60 and 80 - 60 = 20. Had the unaudited CJ002
    // been counted, the first would read 130.
    EXPECT_EQ(f->info[4]->text(), "80");
    EXPECT_EQ(f->info[5]->text(), "60");
    EXPECT_EQ(f->info[6]->text(), "20");

    // A contact logged, then deleted after the question.
    ScriptedModals modals;
    // A single opening covers both cases: the refused first click must leave the dialog usable, so
    // that the second click can save.
    modals.on(QStringLiteral("TF_Ghslx_Add"), [&](QDialog* d) {
        auto* e = static_cast<TF_Ghslx_Add*>(d);
        e->setResult(QDialog::Rejected);
        e->FormActivate();
        e->btnOK->click();  // an empty note is refused
        e->tnote->setPlainText(QStringLiteral("谈了返利"));
        e->btnOK->click();
        return e->result();
    });
    f->PageControl1->setCurrentIndex(1);
    f->btnLogAddClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("联系内容必须填写！"))) << msgs->texts().join('|').toStdString();
    // The test types no date, so the expected day depends on the working date the program runs
    // under.
    EXPECT_EQ(scalar("select lx_note||'|'||ghs_sn||'|'||lx_rq from jxc_ghslx"), "谈了返利|200001|2025-03-05");
    EXPECT_EQ(f->logQuery()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    f->btnLogDelClick();
    EXPECT_EQ(countRows("jxc_ghslx"), 0);

    // The remark is saved on the supplier's row.
    f->tnote->setPlainText(QStringLiteral("  月结30天 "));
    f->btnSaveNoteClick();
    // The blanks typed around the remark are trimmed before it is stored.
    EXPECT_EQ(scalar("select ghs_note from jxc_ghsxx where ghs_sn='200001'"), "月结30天");

    // Without the cost-price right the amounts are hidden.
    MayViewCostPrice = false;
    // Activating the form and choosing the supplier again refills the labels under the changed
    // right; these are the fields that read 80 and 20 before.
    f->FormActivate();
    f->chooseParty(QStringLiteral("200001"));
    EXPECT_EQ(f->info[4]->text(), "***");
    EXPECT_EQ(f->info[6]->text(), "***");
}

TEST_F(ContractOverviewTest, SalesmanFiguresCountEveryDocumentHeHandled) {
    // A separate user keeps the figures down to the four documents inserted below, two audited and
    // two not.
    exec("insert into jxc_user (u_sn, u_name) values ('100002', '小李')");
    exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_status) values "
         "('CJ001', '100001', '100001', '100002', 100, 1), ('CJ002', '100001', '100001', '100002', 30.5, 0)");
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_yfje, ls_status) values "
         "('XS001', '100001', '100001', '100002', 80, 0)");
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_yfje, th_status) values "
         "('XT001', '100001', '100001', '100002', -10, 1)");
    MayViewCostPrice = true;
    TF_Ywygl* f = ui::ensureForm(F_Ywygl);
    f->FormActivate();
    f->chooseParty(QStringLiteral("100002"));
    EXPECT_EQ(f->info[0]->text(), "小李");
    EXPECT_EQ(f->listQuery()->recordCount(), 2);  // the audited receipt and return
    // Receipts give 100 + 30.5 = 130.5, and sales less returns give 80 - 10 = 70. Counting audited
    // documents only would give 100 and -10, so the figures deliberately cover more than the two
    // rows listed.
    EXPECT_EQ(f->info[4]->text(), "130.5");       // audited or not
    EXPECT_EQ(f->info[5]->text(), "70");
}

}  // namespace
