#pragma once

#include <QPainter>

namespace tovalin::qt::SymbolDrawings {

// Symbols the icon theme has no picture of, drawn in black on the 16-unit square the theme's
// symbolic icons are drawn on; `SymbolImages` scales and tints them.

/// Siri's waveform: seven rounded bars of varying height about the middle.
void waveform(QPainter& painter);
/// An antenna on its mast sending waves to both sides.
void antenna(QPainter& painter);
/// Two switches, one on and one off.
void switches(QPainter& painter);
/// A filled disc with a downward chevron cut out of it.
void chevronDownInDisc(QPainter& painter);
/// A filled disc with a rightward chevron cut out of it.
void chevronRightInDisc(QPainter& painter);
/// A filled disc with an "i" cut out of it.
void infoInDisc(QPainter& painter);
/// A filled disc with a tick cut out of it.
void checkInDisc(QPainter& painter);
/// A filled disc with a cross cut out of it.
void crossInDisc(QPainter& painter);
/// A ring round a question mark.
void questionInRing(QPainter& painter);
/// The command key's looped square.
void commandKey(QPainter& painter);
/// A lightning bolt.
void bolt(QPainter& painter);
/// A globe: its outline, a meridian and three parallels.
void globe(QPainter& painter);
/// A compass: a ring round a needle pointing north-east.
void compass(QPainter& painter);
/// A window with its title bar standing on another behind it.
void windowOnWindow(QPainter& painter);
/// An empty in-tray.
void tray(QPainter& painter);

} // namespace tovalin::qt::SymbolDrawings
