// Where the programs find their folders: data/, report/, Layout/, picture/,
// skinfiles/ all sit beside the program file.
#pragma once

#include <QString>

namespace os {

// The program folder, with a trailing slash. Tests point it at a scratch folder.
QString programDir();
void setProgramDir(const QString& dir);
// programDir() + relative path.
QString programPath(const QString& relative);

}  // namespace os
