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
#include "support/scripted.h"

#include <QDir>
#include <QLineEdit>

namespace testing_support {

class DocumentWindowFixture : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        usePostingSettings();
        cs_shdj = QStringLiteral("0");
        cs_fzdw = QStringLiteral("True");
        cs_djrq = QStringLiteral("0");
        cs_hs = QStringLiteral("True");
        cs_jhzk = QStringLiteral("True");
        MayViewCostPrice = true;
        MayChangeDocDate = true;
        c_name = QStringLiteral("康宁大药房");
        installShippedTemplates();
    }
    void TearDown() override {
        documents::SetPrintSink({});
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        ScriptedOperatorFixture::TearDown();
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
};

}  // namespace testing_support
