// The shop the document window tests work in: the scripted operator, the
// posting settings and the document settings every window reads, the
// shipped print templates, the shop's name; prints are sent where a test
// says and every form is released after the test. The purchase and sales
// window fixtures add their goods, parties and settings.
#pragma once

#include "documents/barcodepanel.h"
#include "documents/docform.h"
#include "documents/docprint.h"
#include "forms/formregistry.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "services/core/comm.h"
#include "support/posting_settings.h"
#include "support/scanner.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

namespace testing_support {

// The windows' side of a document window's test over the fixture `Base`
// that builds its shop: message boxes scripted from before its SetUp on,
// the prints sent nowhere and every form released after each test, the
// document settings every window reads (useWindowSettings), a scanned code
// and prints to a PDF.
template <class Base>
class DocumentWindowOver : public Scripted<Base> {
protected:
    void TearDown() override {
        documents::SetPrintSink({});
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        Scripted<Base>::TearDown();
    }

    // Documents saved unaudited, auxiliary units, cost and document date
    // rights, the shop's name and the shipped print templates.
    static void useWindowSettings() {
        cs_shdj = QStringLiteral("0");
        cs_fzdw = QStringLiteral("True");
        MayViewCostPrice = true;
        MayChangeDocDate = true;
        c_name = QStringLiteral("康宁大药房");
        installShippedTemplates();
    }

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

    // Prints the stored document `no` of `kind` to `name`.pdf in the
    // program folder (its path in *pdf) and, where pdftoppm runs, its first
    // page to the picture `name`.png beside it.
    static void printStoredWithPicture(const documents::DocumentKind& kind, const QString& no, const QString& name,
                                       QString* pdf) {
        *pdf = printToPdf(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(documents::PrintDocument(kind, no, documents::PrintOutput::Printer));
        ASSERT_TRUE(QFile::exists(*pdf));
        const QString png = QDir(os::programDir()).filePath(name);
        if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                           QStringLiteral("-singlefile"), *pdf, png}) == 0)
            EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
    }
};

class DocumentWindowFixture : public DocumentWindowOver<OperatorFixture> {
protected:
    void SetUp() override {
        DocumentWindowOver<OperatorFixture>::SetUp();
        usePostingSettings();
        useWindowSettings();
        cs_djrq = QStringLiteral("0");
        cs_hs = QStringLiteral("True");
        cs_jhzk = QStringLiteral("True");
    }

    static int exec(const char* sql, const QVariantList& p = {}) { return testing_support::exec(QString::fromUtf8(sql), p); }
    static QString text(const char* sql, const QVariantList& p = {}) {
        return testing_support::scalar(QString::fromUtf8(sql), p);
    }
    static double num(const char* sql, const QVariantList& p = {}) { return text(sql, p).toDouble(); }
};

}  // namespace testing_support
