// The shop the statistics benchmarks read: 100,000 goods in two
// warehouses with their stock, 2,000,000 ledger rows over 2024 and 2025
// (purchases, sales, customer returns, with batches), the documents behind
// them (purchase receipts and returns, sales, customer returns, transfers,
// losses, overflows, terminal tickets), 300,000 receivable and payable
// rows, 100,000 cash and bank rows, income and expenses, fixed assets and
// the month totals. Generated once into the temporary folder and reused.
#pragma once

#include "services/core/liststatement.h"

#include <benchmark/benchmark.h>
#include <functional>

class TF_DataModule;

namespace bench {

TF_DataModule* StatsShop();

// How a window reads a list: in pages (the first page, then its count), read
// whole in one pass, or its first page shown before its count.
enum class Reading { Paged, Whole, CountAfter };

// A list as a window opens it over the statistics shop: the statement's
// first page painted in a grid, its count and footer sums asked of SQL
// (with CountAfter: the first page alone, what the window shows before it
// idles).
void OpenStatementView(benchmark::State& state, const std::function<ListStatement()>& make,
                       Reading reading = Reading::Paged);

}  // namespace bench
