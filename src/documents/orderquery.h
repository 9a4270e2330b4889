// The query page of audited orders (purchase orders, sales orders), a page
// of the order window: the kit's query page without a goods summary, an
// un-audit of every listed order or printing, with the warehouse choice in
// its own row (a new choice searches again), the price columns shown by the
// price right, and the un-audit of the current order by its id after a
// question. A kind's page gives the views, its statements over `orderWhere`
// and the description below.
#pragma once

#include "documents/docquery.h"
#include "services/core/outcome.h"

#include <functional>

class QComboBox;

namespace documents {

class OrderQueryForm : public DocumentQueryForm {
    Q_OBJECT
public:
    QComboBox* comCk = nullptr;  // the warehouse

    struct Description {
        QString objectName, title;
        QString warehouseCaption;
        // The header's status and date columns (alias h).
        QString status, date;
        // The price columns of the documents, their lines and the detail.
        std::function<bool()> mayViewPrices;
        QStringList priceFields;
        // The un-audit: its right, its question and the write by header id.
        std::function<bool()> mayUnaudit;
        QString unauditQuestion;
        std::function<Outcome(qint64)> unaudit;
    };

protected:
    OrderQueryForm(QWidget* parent, const Views& views, const Description& d);

    // " where ...": audited, in the period, of the chosen warehouse (the
    // header h), every value bound.
    QString orderWhere(const Criteria& c, QVariantList& p) const;
    forms::QuerySource summaryStatement(const Criteria& c) const override;
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override;
    bool unauditDocument(const QString& no) override;
    void onActivate() override;

private:
    Description m_d;
    bool m_filling = false;
};

}  // namespace documents
