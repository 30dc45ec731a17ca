#pragma once

#include <QString>

// An interface text by its name in the active language; the English default when the tables have
// none. The families' hosts answer with it until the window gives its own.
QString familyText(const char* name, const char* english);
