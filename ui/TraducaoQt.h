#pragma once
// Qt's own texts (standard buttons, context menus) in the language of the
// module's locale.
namespace quodrel {

// Installs Qt's translation for the default locale (again when it changed), unless
// the host already translates Qt's texts or the locale is English. Needs the
// application object.
void InstalarTraducaoQt();

}  // namespace quodrel
