// The brand texts live with the data layer, which seeds them into a new
// database; the shell keeps reaching them under this name.
#pragma once

#include "data/para.h"
