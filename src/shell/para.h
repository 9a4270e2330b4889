// The product's brand texts, set once when the splash is shown and read by
// captions, the about box and the help hub.
#pragma once

#include <QString>

extern QString HomePage;      // home-page address
extern QString ContactPhone;  // contact telephone
extern QString CompanyName;   // maker's full company name
extern QString CompanyShort;  // maker's short name
extern QString BrandWord;     // one-word brand
extern QString VersionLabel;  // version label

void InitBrandConstants();
