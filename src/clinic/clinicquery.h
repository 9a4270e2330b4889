// The base of the clinic's windows of tabs (the doctor's work list, the
// cash desk, the pharmacy, the statistics): each tab is a page of criteria
// (a period with its presets, a doctor box, a keyword box and "查询(F2)",
// each when asked for), a master list, optionally a lower panel of the
// current row's lines under its caption, and a row of buttons. F2 and a
// change of tab run the current page's search; the lower panels keep the
// height the clinic's layout rule gives them.
#pragma once

#include "forms/queryform.h"

#include <deque>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class ClinicQueryForm : public forms::QueryFormBase {
    Q_OBJECT
public:
    QTabWidget* PageControl1 = nullptr;

protected:
    ClinicQueryForm(QWidget* parent, const QString& objectName, const QString& title);

    // What a page's criteria row holds; an empty caption leaves its control out.
    struct Criteria {
        QString periodCaption = QStringLiteral("就诊日期：");
        QString fromName = QStringLiteral("date1");
        QString toName = QStringLiteral("date2");
        QString doctorCaption;   // "主治医生：", "医生："
        QString doctorName;
        QString keywordCaption;  // "患者："
        QString keywordName;
        QString keywordHint;
        QString searchName;      // "btnSearch1"
    };
    struct Page {
        QWidget* widget = nullptr;
        QVBoxLayout* layout = nullptr;
        QHBoxLayout* criteria = nullptr;  // a page adds its own controls here (none without criteria)
        Period period;
        QComboBox* doctor = nullptr;
        QLineEdit* keyword = nullptr;
        QPushButton* search = nullptr;
        forms::QueryView* master = nullptr;
        QWidget* lower = nullptr;
        QLabel* caption = nullptr;
        forms::QueryView* lines = nullptr;
        std::function<void()> run;
        bool runWhenShown = true;  // a change to the tab runs its search
    };
    // The criteria of the n-th tab (1, 2) that searches a period's patients:
    // "date<2n-1>" to "date<2n>", "患者：" in "tkey<n>", "btnSearch<n>", and a
    // doctor box "comYs<n>" under `doctorCaption` when one is given.
    static Criteria patientCriteria(int n, const QString& doctorCaption = {});
    // The columns of a visit's drug and item lines (their payment state last).
    static QVector<Column> visitLineColumns();
    // A new tab; `run` is its search (F2, "查询(F2)", the presets, a change to it).
    Page& addPage(const QString& objectName, const QString& tabCaption, const Criteria& c, std::function<void()> run);
    // The page's master list.
    forms::QueryView* addMaster(Page& p, const QString& gridName, const QVector<Column>& columns,
                                const QString& countField);
    // The lower panel: `heading` ("诊断信息：") with a caption line after it,
    // then the lines' list.
    forms::QueryView* addLines(Page& p, const QString& heading, const QString& gridName, const QVector<Column>& columns,
                               const QString& countField);
    // The page's row of buttons at its foot.
    void addButtons(Page& p, std::initializer_list<Tool> tools);
    // Runs the current page's search.
    void runCurrentPage();
    Page& page(int i) { return m_pages[std::size_t(i)]; }
    const Page& page(int i) const { return m_pages[std::size_t(i)]; }
    int currentPage() const;
    // The tab shown first, without running its search (activation runs it).
    void showFirstPage();
    // The lines of a master's current row under their caption: closed and
    // blank without a row.
    void followMaster(Page& p, const std::function<QString()>& caption);

    void resizeEvent(QResizeEvent* e) override;

private:
    std::deque<Page> m_pages;
};
