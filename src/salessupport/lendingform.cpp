/*
 * Builds the pieces the lending dialogs have in common and gives them one way to handle dates. The
 * layout helpers return what they built for the caller to place and pass the value labels back
 * through pointers; ShowGoods() then fills such labels from the goods table.
 */
#include "salessupport/lendingform.h"

#include "data/dbo.h"
#include "documents/headerchange.h"
#include "platform/os/clock.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace lendingform {

QString Today() { return os::Clock::today().toString(QStringLiteral("yyyy-MM-dd")); }

QString ChosenDate(QDateEdit* picker) {
    const QString date = picker->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (documents::DocumentDateAccepted(date)) return date;
    // Without the blocker, setting the date would emit dateChanged and re-enter the handler that
    // is calling this function.
    const QSignalBlocker quiet(picker);
    picker->setDate(os::Clock::today());
    return Today();
}

QHBoxLayout* TitleRow(QWidget* parent, const QString& title, const QString& numberCaption, QLabel** number) {
    auto* head = new QHBoxLayout;
    auto* t = new QLabel(title, parent);
    QFont f = t->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    t->setFont(f);
    head->addWidget(t);
    head->addStretch();
    head->addWidget(new QLabel(numberCaption, parent));
    *number = new QLabel(parent);
    (*number)->setObjectName(QStringLiteral("lblNo"));
    (*number)->setStyleSheet(QStringLiteral("color: red;"));
    head->addWidget(*number);
    return head;
}

QGroupBox* GoodsInfoBox(QWidget* parent, std::initializer_list<std::pair<const char*, QLabel**>> rows, int valueWidth) {
    auto* box = new QGroupBox(QStringLiteral("商品信息"), parent);
    auto* g = new QGridLayout(box);
    int r = 0;
    for (const auto& [caption, label] : rows) {
        *label = new QLabel(box);
        // Two pairs a row: the fourth pair, r = 3, goes to row 1, columns 2 and 3.
        g->addWidget(new QLabel(QString::fromUtf8(caption), box), r / 2, (r % 2) * 2);
        g->addWidget(*label, r / 2, (r % 2) * 2 + 1);
        (*label)->setMinimumWidth(valueWidth);
        ++r;
    }
    return box;
}

void ShowGoods(const QString& goods, std::initializer_list<QLabel*> labels) {
    const db::ResultSet g = MainDb()->select(
        QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz from jxc_goods where g_sn=? "
                       "order by id limit 1"),
        {goods});
    const db::Row row = g.rows.value(0);
    int i = 0;
    // Labels pair with the selected columns by position, so a shorter list shows only the first
    // ones. Unknown goods give an empty row and every label is still rewritten.
    for (QLabel* l : labels) l->setText(db::valueText(row.value(i++)));
}

}  // namespace lendingform
