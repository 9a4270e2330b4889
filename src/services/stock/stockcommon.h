// Pieces every stock tool shares: statements handed to the forms, the run of
// a long tool goods by goods with progress and cancel, the warehouses an
// operator may see, and the small condition builders of the stock lists.
//
// Nothing here opens a dialog; the tools return what they did or why they
// refused, and the forms show it.
#pragma once

#include "services/core/liststatement.h"
#include "services/core/sqlconditions.h"
#include "services/core/warehousechoice.h"
#include "platform/db/condition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace stock {

// A statement composed in code with its values bound in order. Forms open
// it on their own query.
using Statement = ListStatement;

// How a long run reports and stops. `progress` is called with the goods done
// and the goods in the run, only between write transactions (never while a
// transaction is open), so a form may let its progress dialog process events
// there. `cancel` is read right after each call; once it reads true the run
// stops, every goods item either fully done or untouched.
struct RunControl {
    std::function<void(int done, int total)> progress;
    const bool* cancel = nullptr;
    int sliceMs = 150;  // how long one write transaction may run on
};

// What a long run ended with, beside its own figures.
struct RunEnd {
    int goodsTotal = 0;  // goods items the run would have worked on
    int goodsDone = 0;   // goods items whose changes were committed
    bool cancelled = false;
    QString error;     // the database error that stopped the run, "" when none
    QString refusal;   // why the run did not start, "" when it ran
    bool ok() const { return error.isEmpty() && refusal.isEmpty() && !cancelled; }
};

namespace detail {
// The run behind RunPerGoods: `one` works on one goods item and answers
// normally or throws; `committed` is told after each slice landed, `dropped`
// after one was rolled back.
RunEnd runPerGoods(const QStringList& goods, const RunControl& control, const std::function<void(const QString&)>& one,
                   const std::function<void()>& committed, const std::function<void()>& dropped);
}  // namespace detail

// Runs `one(goods, figures)` for every goods code in order. Each goods item
// runs in a savepoint of its own; goods items are committed together in
// slices of about `control.sliceMs` milliseconds, so the file's write lock is never
// held long and a database failure or a cancel leaves every goods item done
// or untouched. The figures a goods item adds count into `total` only once
// its slice is committed. Figures must be default-constructible and offer +=.
template <class Figures, class One>
RunEnd RunPerGoods(const QStringList& goods, const RunControl& control, Figures& total, One&& one) {
    Figures slice{};
    return detail::runPerGoods(
        goods, control,
        [&](const QString& g) {
            Figures mine{};
            one(g, mine);
            slice += mine;
        },
        [&] {
            total += slice;
            slice = Figures{};
        },
        [&] { slice = Figures{}; });
}

// The warehouses an operator may see and the condition of a warehouse
// choice (WarehousesScoped, VisibleWarehouses, IsAllWarehouses,
// WarehouseCondition): warehousechoice.h.

// The condition builders (ContainsAny, EqualsAny, MatchesAny, BeginsWith,
// AllOf, the comparison operators): sqlconditions.h.


// g_kc of the goods item := the sum of its kc_sl over all warehouses, when
// they differ; the number of goods rows changed.
int SetGoodsStockFromRows(const QString& goods);

// A quantity difference below this is none (binary noise of sums).
inline constexpr double kQtyTolerance = 0.0000001;

}  // namespace stock
