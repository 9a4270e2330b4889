#include "shell/mainform.h"

#include "shell/loading.h"
#include "shell/para.h"

TF_MainForm* F_MainForm = nullptr;

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("F_MainForm"));
    setWindowTitle(BrandWord + TF_Loading::productTitle());
    resize(1024, 700);
}
