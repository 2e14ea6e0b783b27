#pragma once

// While no assistive technology listens (QAccessible::isActive() false), Qt
// still makes an accessible interface for a widget whenever the widget
// announces a change (a button's text set, the widget shown), keeps it in
// its cache and connects to the widget's destroyed() to drop it again: on a
// panel of thousands of elements an interface, a cache entry and a
// connection apiece, made at the open and undone at the close, which nobody
// reads. For the panel's own widgets (its elements and containers) Qt is
// handed a stand-in instead, which it keeps for nobody: invalid, bound to no
// object, and deleted when the next one is made. Once assistive technology
// listens, every widget gets its real interface, made when first asked for.
//
// Installed once, by the first element that sets its text; a no-op with a
// debug build of Qt, whose cache checks that every interface has an object.
void installDormantAccessibility();
