// The display formats of prices, amounts and quantities put on editors and
// grid columns.
#include "forms/applyformats.h"
#include "support/fixtures.h"

#include <QDoubleSpinBox>

using Formats = testing_support::OperatorFixture;

namespace {
// A grid column as the format routines see it.
struct FakeColumn {
    QString display, editor, footer;
    void setDisplayFormat(const QString& f) { display = f; }
    void setEditorKind(const QString& k) { editor = k; }
    void setFooterFormat(const QString& f) { footer = f; }
};
}  // namespace

TEST_F(Formats, ApplyToEditorsAndColumns) {
    LoadSystemSettings();  // seed: 2 price and quantity decimals, symbol ￥
    QDoubleSpinBox spin;
    ApplyPriceFormatToEdit(&spin);
    EXPECT_EQ(spin.decimals(), 2);
    FakeColumn col;
    ApplyPriceFormatToColumn(&col);
    EXPECT_EQ(col.display, QStringLiteral("￥,0.00;-￥,0.00"));
    EXPECT_EQ(col.editor, QStringLiteral("TcxCurrencyEditProperties"));
    ApplyQtyFormatToBandedColumn(&col);
    EXPECT_EQ(col.display, QStringLiteral("#0.00;-#.00"));
    ApplyAmountFormatToFooter(&col);
    EXPECT_EQ(col.footer, QStringLiteral("#,0.00;-#,0.00"));

    // Out-of-range decimals leave the display format as it was.
    QtyDecimals = 9;
    col.display = QStringLiteral("kept");
    ApplyQtyFormatToColumn(&col);
    EXPECT_EQ(col.display, QStringLiteral("kept"));
    // The banded amount footer takes the price decimals.
    PriceDecimals = 4;
    cs_jews = QStringLiteral("1");
    ApplyAmountFormatToBandedFooter(&col);
    EXPECT_EQ(col.footer, QStringLiteral("#,0.0000;-#,0.0000"));
    ApplyAmountFormatToFooter(&col);
    EXPECT_EQ(col.footer, QStringLiteral("#,0.0;-#,0.0"));
}

