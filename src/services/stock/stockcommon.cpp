#include "services/stock/stockcommon.h"

#include "services/core/context.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "data/dbo.h"
#include "platform/db/db.h"

#include <QElapsedTimer>
#include <memory>

namespace stock {

RunEnd detail::runPerGoods(const QStringList& goods, const RunControl& control,
                           const std::function<void(const QString&)>& one, const std::function<void()>& committed,
                           const std::function<void()>& dropped) {
    RunEnd end;
    end.goodsTotal = goods.size();
    db::SqlConnection* conn = MainDb();
    std::unique_ptr<db::Transaction> slice;
    int inSlice = 0;
    QElapsedTimer clock;

    // Lands the open slice; false when the commit itself failed.
    // The warehouses whose stock rows a slice changed get their newest
    // month totals rewritten from the stock rows as it lands.
    auto land = [&]() -> bool {
        if (!slice) return true;
        try {
            SettleNotedMonthTotals();
            slice->commit();
        } catch (const db::Error& e) {
            slice.reset();
            ForgetStockRowNotes();
            dropped();
            end.error = e.message();
            return false;
        }
        slice.reset();
        end.goodsDone += inSlice;
        inSlice = 0;
        committed();
        return true;
    };
    auto tell = [&]() -> bool {
        if (control.progress) control.progress(end.goodsDone, end.goodsTotal);
        if (control.cancel && *control.cancel) {
            end.cancelled = true;
            return false;
        }
        return true;
    };

    if (!tell()) return end;
    for (const QString& g : goods) {
        if (!slice) {
            try {
                slice = std::make_unique<db::Transaction>(conn);
                ForgetStockRowNotes();
            } catch (const db::Error& e) {
                end.error = e.message();
                return end;
            }
            clock.start();
        }
        try {
            db::Transaction mine(conn);  // a savepoint inside the slice
            one(g);
            mine.commit();
            ++inSlice;
        } catch (const db::Error& e) {
            // This goods item is rolled back by its savepoint; the ones
            // before it in the slice are whole and land.
            end.error = e.message();
            land();
            return end;
        } catch (const std::exception& e) {
            end.error = QString::fromUtf8(e.what());
            land();
            return end;
        }
        if (clock.elapsed() >= control.sliceMs) {
            if (!land()) return end;
            if (!tell()) return end;
        }
    }
    if (!land()) return end;
    tell();
    end.cancelled = false;  // everything was done: a late cancel changes nothing
    return end;
}

int SetGoodsStockFromRows(const QString& goods) {
    const QString total = QStringLiteral("(select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=?)");
    return posting::Exec(QStringLiteral("update jxc_goods set g_kc=") + total +
                             QStringLiteral(" where g_sn=? and abs(coalesce(g_kc,0) - ") + total +
                             QStringLiteral(") > ?"),
                         {goods, goods, goods, kQtyTolerance});
}

}  // namespace stock
