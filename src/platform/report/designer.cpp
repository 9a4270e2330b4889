/*
 * Opens no window: Report::design() ignores its widget argument and returns 0.
 */
#include "platform/report/report.h"
namespace report {
int Report::design(QWidget*) { return 0; }
}
