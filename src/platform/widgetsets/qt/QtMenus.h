// Menus as Qt shows them: a popup menu of the model pops up as a QMenu (the
// widgetset answers TPopupMenu::Popup), a form's main menu is a menu bar on
// its window, and a chosen item is the model item's Click. Menus are built
// from the model's items each time they open, so they always show its state.
#pragma once
#include "platform/vcl/Menus.h"
#include <QMenu>
#include <QMenuBar>

namespace kv::qt {

// Answers popups while the Qt widgetset is the active one; other popups go
// to the responder that was installed before.
void InstallPopupResponder(const TWidgetset* ws);
// Fills menu with the visible sub-items of item.
void FillMenu(QMenu& menu, const TMenuItem& item, const TCustomImageList* images);
// A menu bar for a main menu; its menus are filled when they open.
void FillMenuBar(QMenuBar& bar, const TMenu& menu);

} // namespace kv::qt
