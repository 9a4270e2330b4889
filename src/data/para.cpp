/*
 * Holds the brand texts as globals that stay empty until initialised.
 */
#include "data/para.h"

QString HomePage;
QString ContactPhone;
QString CompanyName;
QString CompanyShort;
QString BrandWord;
QString VersionLabel;

void InitBrandConstants() {
    HomePage = QStringLiteral("https://stockara.example.org");
    ContactPhone = QStringLiteral("000-0000-0000");
    CompanyName = QStringLiteral("青禾软件工作室");
    CompanyShort = QStringLiteral("青禾软件");
    BrandWord = QStringLiteral("青禾");
    VersionLabel = QStringLiteral("V1.0");
}

// Tests BrandWord alone, as all six are assigned together; a later call changes nothing.
void EnsureBrandConstants() {
    if (BrandWord.isEmpty()) InitBrandConstants();
}
