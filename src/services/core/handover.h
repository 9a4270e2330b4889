// The values forms still hand over through globals. A form opens another
// with its mode and key as arguments and gets the result back as a return
// value or signal (EditFormBase::openEditor, forms::OpenForm with FormArgs
// and a result); a global stays here only while a reader of another layer or
// subsystem still needs it.
#pragma once

#include <QString>

// The main window's operator switch opens the login in its switch mode
// ("hb"); the mail routines answer "ok" when a mail went out (read by the
// settings form's test mail and the main window's timer).
extern QString CallerTag;
// Set to "0" by the main window before it opens a form of a business
// subsystem that asks for it (the menu entry says so).
extern QString FormParamB;
// "PosLogin": the terminal program opens the login in terminal mode.
extern QString FormParamC;
// The source document a return is made from; the main window clears it
// before opening the return forms of the business subsystems.
extern QString ReturnSourceDocNo;
// The goods a new goods reminder is for, set by the goods forms before they
// open the reminder editor of the main window's events (TF_Sjtxgl_Add).
extern QString SelectedGoodsCode;
