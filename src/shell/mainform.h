// The back office's main window.
#pragma once

#include <QMainWindow>

class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget* parent = nullptr);
};

extern TF_MainForm* F_MainForm;
