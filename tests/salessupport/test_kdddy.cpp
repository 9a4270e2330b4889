// Express waybills over the sales shop: one waybill a sales document
// (opened twice it is changed, not made twice), the receiver proposed from
// the sale, the required fields and numbers, the print of the waybill the
// save wrote while another operator adds one, the list and its summary
// (a deleted company's waybills stay), the companies with their codes,
// names and templates.
#include "sales/salewindow.h"

#include "data/dbo.h"
#include "forms/pickerpanel.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/reportdesigner.h"
#include "platform/ui/reportpreview.h"
#include "salessupport/kdddy.h"
#include "salessupport/kdgs.h"
#include "services/documents/printvars.h"
#include "services/posting/posting.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <optional>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

const QString kKdSale = QStringLiteral("XS25030310001");

class KdddyTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        c_address = QStringLiteral("杭州市文三路 18 号");
        exec("update jxc_khxx set kh_address='宁波市中山路 1 号', z_name='宁波' where kh_sn=?", {KH});
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yf, ls_status, a_name) "
             "values (?, ?, ?, '2025-03-03', 80, 80, 12, 1, 'admin')",
             {kKdSale, KH, WH});
    }
    // The waybill dialog opened as its openers do; `drive` works it.
    // `modals` (when given) answers the forms the dialog opens itself.
    static QVariant openWaybill(const forms::FormArgs& args, const std::function<void(TF_Kdddy_Sele*)>& drive,
                                ScriptedModals* given = nullptr) {
        std::optional<ScriptedModals> own;
        if (!given) own.emplace();
        ScriptedModals& modals = given ? *given : *own;
        modals.on("TF_Kdddy_Sele", [&](QDialog* d) {
            auto* s = static_cast<TF_Kdddy_Sele*>(d);
            s->FormActivate();
            drive(s);
            return s->result();
        });
        QVariant result;
        forms::OpenForm(QStringLiteral("TF_Kdddy_Sele"), {}, {}, args, &result);
        return result;
    }
    static void fillSender(TF_Kdddy_Sele* s) { s->tjjr->setText(QStringLiteral("张店长")); }
    static void fillReceiver(TF_Kdddy_Sele* s) {
        s->tsjr->setText(QStringLiteral("赵收"));
        s->taddress2->setText(QStringLiteral("温州市人民路 9 号"));
        s->ttele2->setText(QStringLiteral("0577-1234"));
    }
    static int waybillCount() { return int(num("select count(*) from jxc_kdd")); }
};

}  // namespace

// Opened for a sale: the receiver from the sale's customer, the freight from
// the sale, the shop as sender. Opened again for the same sale: the first
// waybill is changed.
TEST_F(KdddyTest, ASalesWaybillIsChangedNotMadeTwice) {
    const QVariant first = openWaybill({QStringLiteral("kdddy_add"), kKdSale}, [](TF_Kdddy_Sele* s) {
        EXPECT_FALSE(s->modifying());
        EXPECT_EQ(s->tsjr->text(), QStringLiteral("王医生"));
        EXPECT_EQ(s->tdwmc2->text(), QStringLiteral("康复诊所"));
        EXPECT_EQ(s->tdest->text(), QStringLiteral("宁波"));
        EXPECT_EQ(s->taddress2->text(), QStringLiteral("宁波市中山路 1 号"));
        EXPECT_EQ(s->ttele2->text(), QStringLiteral("13900001111"));
        EXPECT_EQ(s->tmobile2->text(), QStringLiteral("13900001111"));
        EXPECT_EQ(s->tje->text(), QStringLiteral("12"));
        EXPECT_EQ(s->tdwmc->text(), QStringLiteral("康宁大药房"));
        EXPECT_EQ(s->taddress->text(), QStringLiteral("杭州市文三路 18 号"));
        EXPECT_EQ(s->ttele->text(), QStringLiteral("0571-88886666"));
        EXPECT_EQ(s->comKdgs->currentText(), QStringLiteral("EMS"));
        EXPECT_EQ(s->comKdgs->itemText(s->comKdgs->count() - 1), QStringLiteral("增加新公司....."));
        fillSender(s);
        s->tdh->setText(QStringLiteral(" 1190001 "));
        EXPECT_TRUE(s->btnSaveClick()) << "saved";
    });
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(text("select kd_dh||'|'||gl_djh||'|'||kd_je||'|'||a_name from jxc_kdd"),
              QStringLiteral("1190001|") + kKdSale + QStringLiteral("|12|admin"));
    const QVariant second = openWaybill({QStringLiteral("kdddy_add"), kKdSale}, [](TF_Kdddy_Sele* s) {
        EXPECT_TRUE(s->modifying());
        EXPECT_EQ(s->tdh->text(), QStringLiteral("1190001"));
        EXPECT_EQ(s->tjjr->text(), QStringLiteral("张店长"));
        s->tnote->setText(QStringLiteral("易碎"));
        EXPECT_TRUE(s->btnSaveClick());
    });
    EXPECT_EQ(second, first);
    EXPECT_EQ(waybillCount(), 1);
    EXPECT_EQ(text("select kd_note from jxc_kdd"), QStringLiteral("易碎"));
    // Two saves for one document without the dialog reading it in between:
    // the service itself keeps one waybill.
    waybills::Waybill w;
    ASSERT_TRUE(waybills::ReadWaybill(first.toLongLong(), &w));
    qint64 again = 0;
    ASSERT_TRUE(waybills::SaveWaybill(w, 0, &again).ok());
    EXPECT_EQ(again, first.toLongLong());
    EXPECT_EQ(waybillCount(), 1);
}

// The six required fields, each with its message, and numbers that are
// none: nothing saved, the dialog stays. The print does nothing without
// the required fields.
TEST_F(KdddyTest, RequiredFieldsAndNumbers) {
    openWaybill({QStringLiteral("kdddy_add"), QString()}, [&](TF_Kdddy_Sele* s) {
        const struct {
            QLineEdit* field;
            const char* said;
        } required[] = {{s->tjjr, "寄件人必须填写！"},        {s->taddress, "寄件地址必须填写！"},
                        {s->ttele, "寄件人联系电话必须填写！"}, {s->tsjr, "收件人必须填写！"},
                        {s->taddress2, "收件人联系地址必须填写！"}, {s->ttele2, "收件人联系电话必须填写！"}};
        for (const auto& r : required) {
            SCOPED_TRACE(r.said);
            fillSender(s);
            s->taddress->setText(QStringLiteral("杭州"));
            s->ttele->setText(QStringLiteral("0571"));
            fillReceiver(s);
            r.field->setText(QStringLiteral("  "));
            EXPECT_FALSE(s->btnSaveClick());
            EXPECT_EQ(msgs->last(), QString::fromUtf8(r.said));
            msgs->clear();
            EXPECT_FALSE(s->btnPrinClick());
            EXPECT_TRUE(msgs->texts().isEmpty());
        }
        fillSender(s);
        s->taddress->setText(QStringLiteral("杭州"));
        s->ttele->setText(QStringLiteral("0571"));
        fillReceiver(s);
        for (const auto& [weight, freight, said] :
             {std::tuple{"1.5kg", "0", "“重量”必须是数字，请重新输入！"}, std::tuple{"1", "十元", "“运费”必须是数字，请重新输入！"},
              std::tuple{"-2", "0", "重量不能为负数！"}}) {
            s->tzl->setText(QString::fromUtf8(weight));
            s->tje->setText(QString::fromUtf8(freight));
            EXPECT_FALSE(s->btnSaveClick());
            EXPECT_EQ(msgs->last(), QString::fromUtf8(said));
        }
        EXPECT_EQ(s->result(), 0);
    });
    EXPECT_EQ(waybillCount(), 0);
}

// The child: another operator's program adds a waybill to the same file.
const testing_support::ChildRoutineRegistrar waybillChild(QStringLiteral("waybill-other-operator"), [](const QStringList& args) {
    os::setProgramDir(args.value(0));
    TF_DataModule dm(nullptr, true);
    if (!dm.ADOConn()->connected()) return 3;
    testing_support::loginAdministrator();
    CurrentOperatorName = QStringLiteral("clerk");
    waybills::Waybill w;
    w.company = QStringLiteral("1002");
    w.date = QStringLiteral("2025-03-05");
    w.sender = QStringLiteral("另一位");
    w.senderAddress = QStringLiteral("杭州");
    w.senderPhone = QStringLiteral("1");
    w.receiver = QStringLiteral("别人的收件人");
    w.receiverAddress = QStringLiteral("上海");
    w.receiverPhone = QStringLiteral("2");
    qint64 id = 0;
    const Outcome o = waybills::SaveWaybill(w, 0, &id);
    std::printf("%s %lld %s\n", o.ok() ? "saved" : "refused", static_cast<long long>(id), o.text().toUtf8().constData());
    std::fflush(stdout);
    return o.ok() ? 0 : 1;
});

// "打印" saves and prints the waybill this save wrote, on its company's
// template, at once (or after the printer dialog with "显示打印设置"). While
// it prints, another operator's program has added a newer waybill: the
// print is still the operator's own (the newest row would be the other's).
TEST_F(KdddyTest, ThePrintIsTheWaybillThisSaveWrote) {
    QStringList printed;
    QString printedTemplate;
    const QString pdf = QDir(os::programDir()).filePath(QStringLiteral("kd-waybill.pdf"));
    documents::SetPrintSink([&](report::Report& r) {
        db::Query* q = r.dataset(QStringLiteral("frxDBDataset1"));
        for (q->first(); !q->eof(); q->next()) printed << q->field(QStringLiteral("kd_sjr")).asString();
        printedTemplate = QFileInfo(r.fileName()).fileName();
        r.exportPdf(pdf);
        if (const QByteArray shots = qgetenv("STOCKARA_SHOTS"); !shots.isEmpty())
            r.renderPage(0, 110).save(QString::fromLocal8Bit(shots) + QStringLiteral("/kdddy-print.png"));
        return true;
    });
    // The other program adds its waybill as the print reads the row.
    bool otherAdded = false;
    QString newestAtPrint;
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (otherAdded || !sql.contains(QLatin1String("from jxc_kdd d left join jxc_kdgs g")) ||
            !sql.contains(QLatin1String("d.id=?")))
            return;
        otherAdded = true;
        testing_support::ChildProcess child(QStringLiteral("waybill-other-operator"), {os::programDir()});
        const QString said = child.readLine();
        EXPECT_TRUE(said.startsWith(QLatin1String("saved"))) << said.toStdString();
        EXPECT_EQ(child.finish(), 0);
        newestAtPrint = testing_support::scalar(QStringLiteral("select kd_sjr from jxc_kdd order by id desc limit 1"));
    });
    openWaybill({QStringLiteral("kdddy_add"), kKdSale}, [&](TF_Kdddy_Sele* s) {
        fillSender(s);
        s->comKdgs->setCurrentIndex(s->comKdgs->findText(QStringLiteral("顺丰快递")));
        EXPECT_TRUE(s->btnPrinClick());
        EXPECT_EQ(s->result(), QDialog::Accepted);
    });
    MainDb()->setStatementObserver({});
    ASSERT_TRUE(otherAdded);
    EXPECT_EQ(newestAtPrint, QStringLiteral("别人的收件人"));  // what "the newest row" would have printed
    EXPECT_EQ(printed, QStringList{QStringLiteral("王医生")});
    EXPECT_EQ(printedTemplate, QStringLiteral("kd1002.fr3"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(waybillCount(), 2);

    // A waybill opened for a change prints itself, not the newest one.
    printed.clear();
    const QString mine = text("select id from jxc_kdd where gl_djh=?", {kKdSale});
    openWaybill({QStringLiteral("kdddy_modi"), mine.toLongLong()}, [&](TF_Kdddy_Sele* s) {
        EXPECT_TRUE(s->modifying());
        EXPECT_TRUE(s->btnPrinClick());
    });
    EXPECT_EQ(printed, QStringList{QStringLiteral("王医生")});

    // A company without its template: told, nothing saved.
    exec("insert into jxc_kdgs (kg_sn, kg_name) values ('1024', '本地快递')");
    openWaybill({QStringLiteral("kdddy_add"), QString()}, [&](TF_Kdddy_Sele* s) {
        fillSender(s);
        fillReceiver(s);
        s->comKdgs->setCurrentIndex(s->comKdgs->findText(QStringLiteral("本地快递")));
        msgs->clear();
        EXPECT_FALSE(s->btnPrinClick());
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("kd1024.fr3"))) << msgs->last().toStdString();
    });
    EXPECT_EQ(waybillCount(), 2);
    documents::SetPrintSink({});
}

// The list: the keyword finds waybills by their own fields, not by the
// sales document; one company; the summary counts per company and
// receiver's company. A deleted company's waybills stay in both, without
// its name.
TEST_F(KdddyTest, ListSummaryAndADeletedCompany) {
    const struct {
        const char* company;
        const char* receiverCompany;
        const char* receiver;
        double freight;
    } rows[] = {{"1001", "康复诊所", "王医生", 12}, {"1001", "康复诊所", "李护士", 8}, {"1002", "仁和诊所", "赵收", 20}};
    for (const auto& r : rows)
        exec("insert into jxc_kdd (kg_sn, kd_rq, kd_dwmc2, kd_sjr, kd_je, kd_jjr, kd_dh, gl_djh) "
             "values (?, '2025-03-04', ?, ?, ?, '张店长', 'EMS001', ?)",
             {QString::fromLatin1(r.company), QString::fromUtf8(r.receiverCompany), QString::fromUtf8(r.receiver),
              r.freight, kKdSale});
    TF_Kdddy f;
    f.FormActivate();
    EXPECT_EQ(f.period.from->date(), QDate(2025, 2, 5));
    EXPECT_EQ(f.waybills->query()->recordCount(), 3);
    for (const auto& [key, count] : {std::pair{"王医生", 1}, std::pair{"EMS001", 3}, std::pair{"XS250303", 0},
                                     std::pair{"张店长", 3}}) {
        f.tkey->setText(QString::fromUtf8(key));
        f.btnSearch2Click();
        EXPECT_EQ(f.waybills->query()->recordCount(), count) << key;
    }
    f.tkey->clear();
    f.comKdgs->setCurrentIndex(f.comKdgs->findText(QStringLiteral("顺丰快递")));
    EXPECT_EQ(f.waybills->query()->recordCount(), 1);
    f.comKdgs->setCurrentIndex(0);
    f.rHzb->setChecked(true);
    ASSERT_EQ(f.summary->query()->recordCount(), 2);
    f.summary->query()->first();
    EXPECT_EQ(f.summary->value(QStringLiteral("kg_name")), QStringLiteral("EMS"));
    EXPECT_EQ(f.summary->value(QStringLiteral("djsl")), QStringLiteral("2"));
    EXPECT_EQ(f.summary->value(QStringLiteral("yfje")), QStringLiteral("20"));

    // EMS deleted from the companies' list.
    ScriptedModals modals;
    modals.on("TF_Kdgs", [this](QDialog* d) {
        auto* k = static_cast<TF_Kdgs*>(d);
        k->FormActivate();
        k->grid()->setCurrentRow(0);
        msgs->answer(ui::IDYES);
        k->btnDelClick();
        return int(QDialog::Rejected);
    });
    f.btnDesignClick();
    f.btnSearch2Click();
    EXPECT_EQ(f.summary->query()->recordCount(), 2);
    f.summary->query()->first();
    EXPECT_EQ(f.summary->value(QStringLiteral("kg_name")), QString());
    EXPECT_EQ(f.summary->value(QStringLiteral("djsl")), QStringLiteral("2"));
    f.rDjb->setChecked(true);
    EXPECT_EQ(f.waybills->query()->recordCount(), 3);
}

// A company added after the 23 seeds gets the code 1024 and designs the
// template kd1024.fr3 (a new empty one); names are required and unique.
TEST_F(KdddyTest, CompaniesTheirCodesAndTemplates) {
    auto* k = ui::ensureForm(F_Kdgs);
    k->FormActivate();
    EXPECT_EQ(k->listQuery()->recordCount(), 23);
    auto add = [&](const QString& name, bool modify = false) {
        ScriptedModals modals;
        modals.on("TF_Kdgs_Add", [&](QDialog* d) {
            auto* a = static_cast<TF_Kdgs_Add*>(d);
            a->FormActivate();
            a->tname->setText(name);
            a->btnSave->click();
            return a->result();
        });
        msgs->clear();
        if (modify) k->btnModiClick();
        else k->btnAddClick();
        return msgs->last();
    };
    EXPECT_EQ(add(QStringLiteral("  ")), QStringLiteral("公司名称必须填写！"));
    EXPECT_EQ(add(QStringLiteral("顺丰快递")), QStringLiteral("公司名称已经存在！"));
    EXPECT_TRUE(add(QStringLiteral("本地快递")).isEmpty());
    EXPECT_EQ(text("select kg_sn from jxc_kdgs where kg_name='本地快递'"), QStringLiteral("1024"));
    EXPECT_EQ(waybills::TemplateFileOf(QStringLiteral("1024")), QStringLiteral("kd1024.fr3"));
    for (const char* bad : {"", "10 24", "../x", "1024'", "abc"})
        EXPECT_TRUE(waybills::TemplateFileOf(QString::fromLatin1(bad)).isEmpty()) << bad;
    ASSERT_TRUE(k->listQuery()->locate(QStringLiteral("kg_sn"), QStringLiteral("1024")));
    k->grid()->setCurrentRow(k->listQuery()->recNo());
    EXPECT_EQ(add(QStringLiteral("EMS"), true), QStringLiteral("公司名称不能重复！"));
    EXPECT_TRUE(add(QStringLiteral("本地快递"), true).isEmpty());  // its own name again

    // "表单设计": the designer on the company's template, a new one when missing.
    const QString path = ReportTemplatePath(QStringLiteral("kd1024.fr3"));
    ASSERT_FALSE(QFile::exists(path));
    ScriptedModals modals;
    QString designed;
    QStringList fields;
    modals.on("report::DesignerDialog", [&](QDialog* d) {
        auto* dd = static_cast<report::DesignerDialog*>(d);
        designed = dd->currentTemplate().title;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(k->listQuery()->locate(QStringLiteral("kg_sn"), QStringLiteral("1024")));
    k->grid()->setCurrentRow(k->listQuery()->recNo());
    k->btnDesignClick();
    EXPECT_EQ(designed, QStringLiteral("本地快递"));
    EXPECT_EQ(modals.opened(), QStringList{"report::DesignerDialog"});
}

// The waybill dialog's "增加新公司.....": the companies' list opens and the
// company chosen there is taken.
TEST_F(KdddyTest, ANewCompanyFromTheWaybill) {
    ScriptedModals outer;
    outer.on("TF_Kdgs", [](QDialog* d) {
        auto* k = static_cast<TF_Kdgs*>(d);
        k->FormActivate();
        exec("insert into jxc_kdgs (kg_sn, kg_name) values ('1024', '本地快递')");
        k->reopen();
        EXPECT_TRUE(k->listQuery()->locate(QStringLiteral("kg_sn"), QStringLiteral("1024")));
        k->grid()->setCurrentRow(k->listQuery()->recNo());
        k->btnOKClick();
        return k->result();
    });
    openWaybill({QStringLiteral("kdddy_add"), QString()}, [](TF_Kdddy_Sele* s) {
        s->comKdgs->setCurrentIndex(s->comKdgs->count() - 1);
        EXPECT_EQ(s->comKdgs->currentText(), QStringLiteral("本地快递"));
    }, &outer);
    EXPECT_TRUE(outer.opened().contains(QStringLiteral("TF_Kdgs")));
}

// Pictures of the waybill dialog and the list as a user sees them.
TEST_F(KdddyTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("kdddy"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    for (int i = 0; i < 8; ++i)
        exec("insert into jxc_kdd (kg_sn, kd_rq, kd_dwmc2, kd_sjr, kd_je, kd_jjr, kd_dh, kd_address2, kd_tele2) "
             "values ('1002', '2025-03-04', '康复诊所', '王医生', 12, '张店长', ?, '宁波市中山路 1 号', '13900001111')",
             {QStringLiteral("SF%1").arg(1190001 + i)});
    TF_Kdddy f;
    f.resize(f.size().boundedTo(shots.screen()->availableGeometry().size()));
    f.show();
    f.FormActivate();
    shots.take(QStringLiteral("list"));
    f.rHzb->setChecked(true);
    shots.take(QStringLiteral("summary"));
    f.hide();
    openWaybill({QStringLiteral("kdddy_add"), kKdSale}, [&](TF_Kdddy_Sele* s) {
        s->show();
        fillSender(s);
        shots.take(QStringLiteral("waybill"));
        s->btnKh->click();
        shots.take(QStringLiteral("waybill-customers"));
        s->customers->hidePanel();
        s->hide();
    });
}
