// The preview window of a prepared report: page navigation, zoom, print and
// PDF export.
#pragma once

#include "platform/report/report.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Prepared& pr, const QString& title, QWidget* parent = nullptr);

    int pageCount() const { return m_pr.pages.size(); }
    int currentPage() const { return m_page; }
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    const QImage& pageImage() const { return m_image; }
    const Prepared& prepared() const { return m_pr; }

    QPushButton* btnFirst = nullptr;
    QPushButton* btnPrior = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnLast = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPdf = nullptr;
    QPushButton* btnClose = nullptr;
    QComboBox* cbZoom = nullptr;
    QLabel* lPage = nullptr;

public slots:
    void btnPrintClick();
    // Asks for a file name (or takes `path`) and writes the PDF.
    bool btnPdfClick(const QString& path = {});

private:
    void refresh();
    Prepared m_pr;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_image;
    QLabel* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace report
