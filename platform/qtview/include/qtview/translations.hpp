#pragma once
// Qt's own texts (dialog buttons, context menus, scroll bar actions) in Spanish,
// as every other text of the suite.
#include "rt/export.hpp"

class QCoreApplication;

namespace qtview {

// Installs Qt's Spanish translations (qtbase_es, from Qt's translations folder)
// on app, which owns them; false when they are not installed.
KOVE_API bool loadQtTranslations(QCoreApplication& app);

}  // namespace qtview
