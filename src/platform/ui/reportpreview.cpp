/*
 * Shows a prepared report on screen and sends it to a printer or a PDF file. Report prepares its
 * pages and hands them to a modal PreviewDialog or straight to printPrepared, which the dialog's
 * print button also uses. In the dialog, page and zoom changes store a clamped value and then call
 * refresh, which draws the current page anew and sets the navigation buttons. Printing paints page
 * by page through one QPainter, with the paper layout set before each new page is begun.
 */
#include "platform/ui/reportpreview.h"

#include "platform/ui/basedialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {

bool havePrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// True means the pages were painted to the printer. False covers no pages, a copy count of zero or
// less, no printer, a cancelled dialog and a painter that could not begin.
bool printPrepared(const Prepared& pr, bool showDialog, int copies, const QString& printerName, QWidget* parent) {
    if (pr.pages.isEmpty() || copies <= 0) return false;
    if (!havePrinter()) {
        ui::Warn(QStringLiteral("没有安装打印机，无法打印！\n请先安装打印机，或在预览窗口中导出 PDF 文件。"));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) printer.setPrinterName(printerName);
    // Full page mode puts the painter's origin at the corner of the paper instead of the printable
    // area, so positions count from the paper's edge.
    printer.setFullPage(true);
    auto layoutFor = [](const Page& pg) {
        // The size is taken in millimetres as it stands. Portrait keeps width and height from
        // being swapped, so a page wider than high stays wide.
        return QPageLayout(QPageSize(pg.size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    printer.setPageLayout(layoutFor(pr.pages.first()));
    printer.setFromTo(1, pr.pages.size());
    if (showDialog) {
        QPrintDialog dlg(&printer, parent);
        dlg.setWindowTitle(QStringLiteral("打印"));
        if (ui::showModal(&dlg) != QDialog::Accepted) return false;
    }
    int from = 1, to = pr.pages.size();
    // The range from the dialog counts from 1 and is cut to the pages there are: 2 to 9 of a 5
    // page report gives from 2 and to 5, so the loop below runs i from 1 to 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min<int>(pr.pages.size(), printer.toPage() > 0 ? printer.toPage() : pr.pages.size());
    }
    // Copies are made by the loop below, so the printer's own count goes back to 1; otherwise 3
    // copies asked for in the dialog would be painted 3 times and each multiplied again.
    const int n = std::max(copies, printer.copyCount());
    printer.setCopyCount(1);
    QPainter p;
    if (!p.begin(&printer)) {
        ui::Warn(QStringLiteral("打印机无法开始打印：%1").arg(printer.printerName()));
        return false;
    }
    bool firstPage = true;
    // The outer loop is the copy, so each copy comes out as a complete run of pages.
    for (int c = 0; c < n; ++c)
        for (int i = from - 1; i < to; ++i) {
            // begin() has already opened the first sheet, so newPage() there would put out a blank
            // one. For later sheets the layout must be set first, because it takes effect with the
            // new page.
            if (!firstPage) {
                printer.setPageLayout(layoutFor(pr.pages[i]));
                printer.newPage();
            }
            firstPage = false;
            // Dots per millimetre: a 600 dpi printer gives about 23.6.
            paintPage(p, pr.pages[i], printer.resolution() / 25.4);
        }
    p.end();
    return true;
}

PreviewDialog::PreviewDialog(const Prepared& pr, const QString& title, QWidget* parent) : QDialog(parent), m_pr(pr) {
    setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - %1").arg(title));
    // 1000x760 where the screen has room; a 1024x768 screen's work area
    // takes it whole with its buttons in sight.
    ui::fitToScreen(this, QSize(1000, 760));
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnFirst = new QPushButton(QStringLiteral("首页"), this);
    btnPrior = new QPushButton(QStringLiteral("上一页"), this);
    lPage = new QLabel(this);
    btnNext = new QPushButton(QStringLiteral("下一页"), this);
    btnLast = new QPushButton(QStringLiteral("末页"), this);
    cbZoom = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200}) cbZoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, matching the initial m_zoom of 1.0. It is set before the signal is
    // connected, so it does not trigger a redraw.
    cbZoom->setCurrentIndex(2);
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPdf = new QPushButton(QStringLiteral("导出PDF"), this);
    btnClose = new QPushButton(QStringLiteral("关闭(Esc)"), this);
    for (QWidget* w : {static_cast<QWidget*>(btnFirst), static_cast<QWidget*>(btnPrior), static_cast<QWidget*>(lPage),
                       static_cast<QWidget*>(btnNext), static_cast<QWidget*>(btnLast), static_cast<QWidget*>(cbZoom)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(btnPrint);
    bar->addWidget(btnPdf);
    bar->addWidget(btnClose);
    v->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    // The label keeps the size refresh() gives it, and scroll bars appear once the page outgrows
    // the window.
    m_scroll->setWidgetResizable(false);
    v->addWidget(m_scroll, 1);
    connect(btnFirst, &QPushButton::clicked, this, [this] { setPage(0); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(btnLast, &QPushButton::clicked, this, [this] { setPage(pageCount() - 1); });
    connect(cbZoom, &QComboBox::currentIndexChanged, this, [this](int) { setZoom(cbZoom->currentData().toDouble()); });
    connect(btnPrint, &QPushButton::clicked, this, &PreviewDialog::btnPrintClick);
    // Called without a path, so the user is asked for a file name.
    connect(btnPdf, &QPushButton::clicked, this, [this] { btnPdfClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

// Out of range pages are clamped, so callers may pass m_page - 1 or m_page + 1 unchecked.
void PreviewDialog::setPage(int page) {
    if (pageCount() == 0) return;
    m_page = std::clamp(page, 0, pageCount() - 1);
    refresh();
}

void PreviewDialog::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    refresh();
}

void PreviewDialog::refresh() {
    lPage->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(pageCount() ? m_page + 1 : 0).arg(pageCount()));
    btnFirst->setEnabled(m_page > 0);
    btnPrior->setEnabled(m_page > 0);
    btnNext->setEnabled(m_page + 1 < pageCount());
    btnLast->setEnabled(m_page + 1 < pageCount());
    if (pageCount() == 0) return;
    const double ratio = devicePixelRatioF();
    // The image is rendered in device pixels and shown in logical ones to stay sharp on scaled
    // screens: zoom 1.5 at ratio 2 renders with 288, and the label is sized for 144.
    m_image = renderPageImage(m_pr.pages[m_page], 96.0 * m_zoom * ratio);
    QPixmap pm = QPixmap::fromImage(m_image);
    pm.setDevicePixelRatio(ratio);
    m_view->setPixmap(pm);
    m_view->resize(pm.deviceIndependentSize().toSize());
}

void PreviewDialog::btnPrintClick() { printPrepared(m_pr, true, 1, QString(), this); }

bool PreviewDialog::btnPdfClick(const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        file = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF 文件 (*.pdf)"));
        if (file.isEmpty()) return false;
        // Only a name chosen in the dialog gets the suffix; a path passed in is used unchanged.
        if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    }
    QString err;
    if (!writePdf(m_pr, file, &err)) {
        ui::Warn(QStringLiteral("导出PDF失败！\n%1").arg(err));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ report output

int Report::showPreview(QWidget* parent) {
    const Prepared pr = prepare();
    PreviewDialog dlg(pr, m_tmpl.title, parent);
    return ui::showModal(&dlg);
}

bool Report::print(bool showDialog, int copies, const QString& printerName) {
    const Prepared pr = prepare();
    // Checked here ahead of printPrepared, so that the user gets the preview as a way out instead
    // of only its warning. The result is still false, as nothing was printed.
    if (!havePrinter()) {
        ui::Warn(QStringLiteral("没有安装打印机，无法打印！\n将显示打印预览，可在预览窗口中导出 PDF 文件。"));
        PreviewDialog dlg(pr, m_tmpl.title);
        ui::showModal(&dlg);
        return false;
    }
    return printPrepared(pr, showDialog, copies, printerName, nullptr);
}

}  // namespace report

#include "moc_reportpreview.cpp"
