// The product's brand texts, set once when the splash is shown and read by
// captions, the about box, the help hub and the seed rows of a new database.
#pragma once

#include <QString>

extern QString HomePage;      // home-page address
extern QString ContactPhone;  // contact telephone
extern QString CompanyName;   // maker's full company name
extern QString CompanyShort;  // maker's short name
extern QString BrandWord;     // one-word brand
extern QString VersionLabel;  // version label

void InitBrandConstants();
// Sets the brand texts when nothing has set them yet (tools and tests that
// build a database without the splash).
void EnsureBrandConstants();
